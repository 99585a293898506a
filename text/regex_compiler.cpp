// The pattern compiler. Patterns come from script strings of any length and nesting,
// so nothing here recurses: group contents are queued as jobs and compiled one after
// the other, and the closing parenthesis of every group is found in one linear pass
// beforehand instead of by a scan per group.
#include "text/regex_compiler.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "text/regex_search_plan.h"

namespace zarnik {
namespace {

// A list still to be compiled: the text [begin, end) and the group that owns it.
struct ListJob {
  int32_t owner;
  size_t begin;
  size_t end;
};

class PatternCompiler {
 public:
  PatternCompiler(std::string_view pattern, std::vector<PatternElement>& elements)
      : pattern_(pattern), elements_(elements) {}

  bool run(int32_t& captureSlots);

 private:
  void findGroupEnds();
  bool compileList(const ListJob& job);
  bool readElement(size_t& i, size_t end, PatternElement& element);
  void readSet(size_t& i, size_t end, PatternElement& element);
  bool readQuantifier(size_t& i, size_t end, PatternElement& element);
  bool readBraces(size_t& i, size_t end, PatternElement& element);
  bool readNumber(size_t& i, size_t end, int32_t& value);
  void skipBlanks(size_t& i, size_t end);

  std::string_view pattern_;
  std::vector<PatternElement>& elements_;
  std::vector<size_t> groupEnd_;  // for each position: where a group opened there closes
  std::vector<ListJob> jobs_;
  int32_t captureSlots_ = 0;
  int32_t outerLast_ = NoElement;
};

// A group's content runs from after its "(" to the first position where the count of
// parentheses (those not written as "\(" or "\)") falls below the count at the "(".
// That is the next-smaller-element of the running count, found for every position in
// one right-to-left pass. The "(" itself may be preceded by a backslash (after an
// escaped backslash, "\\(") and still open a group; the rule holds for it too, since
// its own count simply did not rise.
void PatternCompiler::findGroupEnds() {
  const size_t length = pattern_.size();
  std::vector<int32_t> depth(length);
  int32_t running = 0;
  for (size_t k = 0; k < length; ++k) {
    const bool escaped = k > 0 && pattern_[k - 1] == '\\';
    if (!escaped && pattern_[k] == '(') ++running;
    if (!escaped && pattern_[k] == ')') --running;
    depth[k] = running;
  }
  groupEnd_.assign(length, length);
  std::vector<size_t> rising;
  for (size_t k = length; k-- > 0;) {
    while (!rising.empty() && depth[rising.back()] >= depth[k]) rising.pop_back();
    groupEnd_[k] = rising.empty() ? length : rising.back();
    rising.push_back(k);
  }
}

bool PatternCompiler::run(int32_t& captureSlots) {
  findGroupEnds();
  jobs_.push_back({NoElement, 0, pattern_.size()});
  // Jobs are taken in the order they were queued, so the outer list is compiled first
  // and its first element is elements_[0].
  for (size_t j = 0; j < jobs_.size(); ++j) {
    const ListJob job = jobs_[j];
    if (!compileList(job)) return false;
  }
  if (elements_.empty()) return false;
  if (pattern_.back() == '$') elements_[static_cast<size_t>(outerLast_)].endAnchor = true;
  captureSlots = captureSlots_;
  return true;
}

bool PatternCompiler::compileList(const ListJob& job) {
  const bool outer = job.owner == NoElement;
  size_t i = job.begin;
  bool startAnchor = false;
  if (outer && i < job.end && pattern_[i] == '^') {
    startAnchor = true;
    ++i;
  }
  int32_t previous = NoElement;
  while (i < job.end) {
    PatternElement element;
    element.enclosingGroup = job.owner;
    if (pattern_[i] == '(') {
      const size_t close = std::min(groupEnd_[i], job.end);
      const size_t contentBegin = i + 1;
      if (close <= contentBegin) return false;  // "()" or a "(" with nothing after it
      element.kind = ElementKind::Group;
      ++captureSlots_;
      jobs_.push_back({static_cast<int32_t>(elements_.size()), contentBegin, close});
      i = close < job.end ? close + 1 : job.end;
    } else if (!readElement(i, job.end, element)) {
      return false;
    }
    if (!readQuantifier(i, job.end, element)) return false;
    if (i + 1 == job.end && pattern_[i] == '$') {
      element.endAnchor = true;
      i = job.end;
    }
    const auto index = static_cast<int32_t>(elements_.size());
    if (previous == NoElement) {
      element.startAnchor = startAnchor;
      if (!outer) elements_[static_cast<size_t>(job.owner)].groupList = index;
    } else {
      elements_[static_cast<size_t>(previous)].next = index;
    }
    elements_.push_back(element);
    previous = index;
  }
  if (outer) outerLast_ = previous;
  return previous != NoElement;  // a pattern of nothing but "^" never matches
}

bool PatternCompiler::readElement(size_t& i, size_t end, PatternElement& element) {
  const char c = pattern_[i];
  if (c == '.') {
    element.kind = ElementKind::Any;
    ++i;
    return true;
  }
  if (c == '[') {
    readSet(i, end, element);
    return true;
  }
  if (c != '\\') {
    element.addMember(static_cast<unsigned char>(c));
    ++i;
    return true;
  }
  if (i + 1 >= end) return false;  // a backslash with nothing to escape
  const char escaped = pattern_[i + 1];
  i += 2;
  switch (escaped) {
    case 'n': element.kind = ElementKind::Newline; return true;
    case 't': element.kind = ElementKind::Tab; return true;
    case 's': element.kind = ElementKind::Space; return true;
    case 'd': element.kind = ElementKind::Digit; return true;
    case 'x': element.kind = ElementKind::HexDigit; return true;
    case 'u': element.kind = ElementKind::Upper; return true;
    case 'l': element.kind = ElementKind::Lower; return true;
    case 'a': element.kind = ElementKind::Alpha; return true;
    case 'A': element.kind = ElementKind::AlphaNumeric; return true;
    case 'w': element.kind = ElementKind::Word; return true;
    case 'p': element.kind = ElementKind::Punctuation; return true;
    case '#':
      element.kind = ElementKind::Position;
      ++captureSlots_;
      return true;
    case '$': case '(': case ')': case '*': case '+': case '.': case '?':
    case '[': case '\\': case ']': case '^': case '{': case '}':
      element.addMember(static_cast<unsigned char>(escaped));
      return true;
    default:
      return false;
  }
}

// A bracketed set. "]" closes it only once it has members, so "[]a]" and "[^]a]"
// hold "]"; a set left without members matches nothing, negated or not.
void PatternCompiler::readSet(size_t& i, size_t end, PatternElement& element) {
  ++i;
  if (i < end && pattern_[i] == '^') {
    element.negated = true;
    ++i;
  }
  while (i < end) {
    char c = pattern_[i];
    if (c == '\\' && i + 1 < end) {
      c = pattern_[i + 1] == 'n' ? '\n' : pattern_[i + 1];
      i += 2;
    } else {
      ++i;
    }
    if (c == ']' && !element.setIsEmpty()) return;
    if (i + 1 < end && pattern_[i] == '-') {
      if (pattern_[i + 1] == ']') {  // "-" right before the closing "]" is a member
        element.addMember(static_cast<unsigned char>(c));
        element.addMember('-');
        i += 2;
        return;
      }
      char last = pattern_[i + 1];
      if (last == '\\' && i + 2 < end) {
        last = pattern_[i + 2];
        i += 3;
      } else {
        i += 2;
      }
      // Ranges compare signed bytes, so one from an accented letter down to "a"
      // spans the upper half and the ASCII range below "a".
      for (int v = static_cast<signed char>(c); v <= static_cast<signed char>(last); ++v) {
        element.addMember(static_cast<unsigned char>(v));
      }
      continue;
    }
    element.addMember(static_cast<unsigned char>(c));
  }
}

bool PatternCompiler::readQuantifier(size_t& i, size_t end, PatternElement& element) {
  if (i >= end) return true;
  switch (pattern_[i]) {
    case '*':
      element.minimum = 0;
      element.maximum = NoUpperLimit;
      ++i;
      break;
    case '+':
      element.minimum = 1;
      element.maximum = NoUpperLimit;
      ++i;
      break;
    case '?':
      element.minimum = 0;
      element.maximum = 1;
      ++i;
      break;
    case '{':
      if (!readBraces(i, end, element)) return false;
      break;
    default:
      return true;
  }
  if (i < end && pattern_[i] == '?') {
    element.lazy = true;
    ++i;
  }
  return true;
}

// The brace forms: "{" and blanks, then a lower bound that is either a number or a
// "," standing for "none" (read as 0); then "}" alone, or a "," with blanks and then
// "}" (no upper limit) or a number and "}". So {n}, {n,}, {n,m}, {,} and {,,m} (the
// second "," is the separator after the missing lower bound); {,m} is no brace form.
// A single number must be 1 or more; {0} and negative counts are refused rather than
// read as an unlimited repetition, which is what bounds of zero would mean.
bool PatternCompiler::readBraces(size_t& i, size_t end, PatternElement& element) {
  size_t k = i + 1;
  skipBlanks(k, end);
  int32_t lower = -1;
  const bool lowerGiven = !(k < end && pattern_[k] == ',');
  if (lowerGiven) {
    if (!readNumber(k, end, lower)) return false;
  } else {
    ++k;
  }
  if (k >= end) return false;
  int32_t upper;
  if (pattern_[k] == '}' && lowerGiven) {
    if (lower < 1) return false;
    upper = lower;
    ++k;
  } else if (pattern_[k] == '}') {
    upper = NoUpperLimit;  // {,}: a "}" right after the ","
    ++k;
  } else if (pattern_[k] == ',') {
    ++k;
    skipBlanks(k, end);
    if (k < end && pattern_[k] == '}') {
      upper = NoUpperLimit;
      ++k;
    } else {
      if (!readNumber(k, end, upper)) return false;
      if (k >= end || pattern_[k] != '}') return false;
      ++k;
      if (upper < lower) return false;
    }
  } else {
    return false;
  }
  element.minimum = std::max(lower, 0);
  element.maximum = upper >= 1 ? upper : NoUpperLimit;
  i = k;
  return true;
}

bool PatternCompiler::readNumber(size_t& i, size_t end, int32_t& value) {
  bool negative = false;
  if (i < end && (pattern_[i] == '+' || pattern_[i] == '-')) {
    negative = pattern_[i] == '-';
    ++i;
  }
  if (i >= end || pattern_[i] < '0' || pattern_[i] > '9') return false;
  int64_t magnitude = 0;
  while (i < end && pattern_[i] >= '0' && pattern_[i] <= '9') {
    magnitude = std::min<int64_t>(magnitude * 10 + (pattern_[i] - '0'), INT32_MAX);
    ++i;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

void PatternCompiler::skipBlanks(size_t& i, size_t end) {
  while (i < end && (pattern_[i] == ' ' || pattern_[i] == '\t')) ++i;
}

}  // namespace

bool compilePattern(std::string_view pattern, CompiledPattern& out) {
  out.elements.clear();
  out.captureSlots = 0;
  out.plan = SearchPlan{};
  if (pattern.empty()) return false;
  std::vector<PatternElement> elements;
  int32_t captureSlots = 0;
  PatternCompiler compiler(pattern, elements);
  if (!compiler.run(captureSlots)) return false;
  out.elements = std::move(elements);
  out.captureSlots = captureSlots;
  planSearch(out);
  return true;
}

}  // namespace zarnik
