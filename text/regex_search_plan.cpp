// The search plan of a compiled pattern. Patterns may nest groups thousands deep, so
// nothing here recurses: a group's list always lies at higher indices than the group
// and the elements of a list follow each other, so one pass from the last element to
// the first sees every list before the element that holds it.
#include "text/regex_search_plan.h"

#include <algorithm>
#include <vector>

#include "text/regex_matcher.h"

namespace zarnik {
namespace {

// Widths saturate here; a pattern cannot ask for more characters than a text can hold.
constexpr int64_t WidthCap = int64_t{1} << 40;
// Longer literals rule out no more start positions than this many characters do.
constexpr size_t LiteralCap = 64;
constexpr size_t PrefixCap = 16;

int64_t addWidth(int64_t a, int64_t b) {
  if (a == Unbounded || b == Unbounded) return Unbounded;
  return std::min(a + b, WidthCap);
}

int64_t multiplyWidth(int64_t a, int64_t count) {
  if (a == Unbounded || count == Unbounded) return Unbounded;
  if (a == 0 || count == 0) return 0;
  return a > WidthCap / count ? WidthCap : std::min(a * count, WidthCap);
}

struct Facts {
  int64_t low = 0;    // the element's own width
  int64_t high = 0;
  int64_t listLow = 0;  // the width of its list from it to the end
  int64_t listHigh = 0;
  bytes::ByteSet first;      // bytes its own match can start with
  bytes::ByteSet listFirst;  // bytes the list from it can start with
};

bytes::ByteSet accepted(const PatternElement& e) {
  bytes::ByteSet set;
  for (int c = 0; c < 256; ++c) {
    if (elementMatchesCharacter(e, static_cast<unsigned char>(c))) set.add(static_cast<unsigned char>(c));
  }
  return set;
}

void unite(bytes::ByteSet& into, const bytes::ByteSet& from) {
  for (size_t i = 0; i < into.bits.size(); ++i) into.bits[i] |= from.bits[i];
}

// The character of a plain character repeated an exact number of times, or -1.
int literalCharacter(const PatternElement& e) {
  if (e.kind != ElementKind::CharacterSet || e.negated || e.minimum < 1 || e.maximum != e.minimum) return -1;
  const bytes::ByteSet set = accepted(e);
  if (set.count() != 1) return -1;
  int member = 0;
  while (!set.has(static_cast<unsigned char>(member))) ++member;
  return member;
}

}  // namespace

void planSearch(CompiledPattern& pattern) {
  SearchPlan plan;
  const std::vector<PatternElement>& elements = pattern.elements;
  if (elements.empty()) {
    pattern.plan = plan;
    return;
  }
  std::vector<Facts> facts(elements.size());
  for (size_t i = elements.size(); i-- > 0;) {
    const PatternElement& e = elements[i];
    Facts& f = facts[i];
    const int64_t maximum = e.unbounded() ? Unbounded : e.maximum;
    if (e.kind == ElementKind::Position) {
      f.low = f.high = 0;
    } else if (e.kind == ElementKind::Group) {
      const Facts& list = facts[static_cast<size_t>(e.groupList)];
      // An occurrence that consumes nothing ends the repetition, whatever the minimum.
      f.low = list.listLow >= 1 ? multiplyWidth(list.listLow, e.minimum) : 0;
      f.high = list.listHigh == 0 ? 0 : multiplyWidth(list.listHigh, maximum);
      f.first = list.listFirst;
    } else {
      f.low = e.minimum;
      f.high = maximum;
      f.first = accepted(e);
    }
    f.listLow = f.low;
    f.listHigh = f.high;
    f.listFirst = f.first;
    if (e.next != NoElement) {
      const Facts& rest = facts[static_cast<size_t>(e.next)];
      f.listLow = addWidth(f.listLow, rest.listLow);
      f.listHigh = addWidth(f.listHigh, rest.listHigh);
      if (f.low == 0) unite(f.listFirst, rest.listFirst);
    }
  }

  // The fixed offsets from the start: character elements that must occur, each taken
  // an exact number of times, and the start of a group that must occur at least once.
  for (int32_t i = 0; i != NoElement && plan.prefix.size() < PrefixCap;) {
    const PatternElement& e = elements[static_cast<size_t>(i)];
    if (e.kind == ElementKind::Position) {
      i = e.next;
    } else if (e.kind == ElementKind::Group) {
      if (e.minimum < 1) break;
      i = e.groupList;  // its first occurrence starts here
    } else {
      if (e.minimum < 1) break;
      const bytes::ByteSet set = accepted(e);
      for (int32_t k = 0; k < e.minimum && plan.prefix.size() < PrefixCap; ++k) plan.prefix.push_back(set);
      // Past a repetition of varying length, or past the end of a group's list (the
      // group may occur again or not), the offsets are no longer fixed.
      if (e.maximum != e.minimum) break;
      if (e.next == NoElement && e.enclosingGroup != NoElement) break;
      i = e.next;
    }
  }

  plan.minWidth = facts[0].listLow;
  plan.maxWidth = facts[0].listHigh;
  plan.first = facts[0].listFirst;
  plan.firstUseful = plan.minWidth > 0 && !plan.first.full();

  // The outer list: its end anchor, and its best run of plain characters.
  int64_t offsetLow = 0, offsetHigh = 0;
  std::string run;
  int64_t runLow = 0, runHigh = 0;
  auto closeRun = [&]() {
    if (run.empty()) return;
    const bool fixed = runLow == runHigh;
    const bool planFixed = plan.literalMinOffset == plan.literalMaxOffset;
    const size_t score = 2 * run.size() + (fixed ? 1 : 0);
    const size_t planScore = 2 * plan.literal.size() + (planFixed ? 1 : 0);
    if (plan.literal.empty() || score > planScore) {
      plan.literal = run;
      plan.literalMinOffset = runLow;
      plan.literalMaxOffset = runHigh;
    }
    run.clear();
  };
  for (int32_t i = 0; i != NoElement; i = elements[static_cast<size_t>(i)].next) {
    const PatternElement& e = elements[static_cast<size_t>(i)];
    const Facts& f = facts[static_cast<size_t>(i)];
    if (const int c = literalCharacter(e); c >= 0) {
      if (run.empty()) {
        runLow = offsetLow;
        runHigh = offsetHigh;
      }
      const size_t room = LiteralCap - run.size();
      const size_t copies = std::min(static_cast<size_t>(e.minimum), room);
      run.append(copies, static_cast<char>(c));
      if (run.size() == LiteralCap) closeRun();
    } else if (e.kind != ElementKind::Position) {
      closeRun();
    }
    offsetLow = addWidth(offsetLow, f.low);
    offsetHigh = addWidth(offsetHigh, f.high);
    if (e.next == NoElement) plan.endAnchored = e.endAnchor;
  }
  closeRun();
  pattern.plan = plan;
}

}  // namespace zarnik
