// The matcher: the run-time's element-by-element repetition rules, evaluated as a set
// of remembered states instead of by nested calls.
//
// States (a Node) and what they mean, for an element e, a position q and a context c
// (the repetition counters of the bounded groups around e; see Contexts):
//   Match(e, q)      the list from e matched from q: where the list ended, or failure.
//   Repeat(g, n, q)  group g, n occurrences done, testing the next one at q: where its
//                    repetition ended and the last (lazy: first) position from which
//                    the rest of the pattern could go on, or failure.
//   Chain(g, n, q)   group g, n occurrences done (the last one ending at q): where its
//                    repetition ends when nothing is probed, and whether that end
//                    could be kept (the count there reaches the minimum). A greedy
//                    repetition whose rest can go on from there keeps all of it, which
//                    spares asking at every occurrence.
//   Continue(g, q)   the probe past the last element of g's list: the element after
//                    g, or else another occurrence of g, from q.
//   LastProbe(e, q)  for a character element: the highest position from q to the end
//                    of the run of characters matching e from which the rest could go
//                    on; FirstProbe the lowest.
//   Jump(e, k, q)    from such a position q, the 2^k-th next one in the run: a bounded
//                    repetition that stops inside a run finds its last position below
//                    the bound by binary lifting.
//   RunEnd(e, q)     where the run of characters matching e that starts at q ends.
// Probing the rest from a position depends on nothing but these, so every state is
// computed once. A character element finds its last (or first) position in a run in
// constant or logarithmic time, so scanning a long run from every start position does
// not cost the square of its length. Elements with a small upper bound simply look at
// their few positions.
//
// No state depends on a state at a smaller position, or on the same position further
// left in the pattern, so there are no cycles. That is why the probes of an element
// starting at p only ever look at positions after p: a state that looked back at p
// could lead, through a group's continuation, to the very state asking for it.
//
// Evaluation is demand-driven: the state on top of the work stack is computed from the
// states it depends on; a dependency not yet known is pushed and the state is computed
// again once it is. A state has few dependencies, so recomputing is cheap, and chains
// as long as the text live on the heap-allocated stack, not the native one.
#include "text/regex_matcher.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "core/limits.h"
#include "text/ansi_case.h"
#include "text/regex_state_memo.h"

namespace zarnik {

bool elementMatchesCharacter(const PatternElement& element, unsigned char c) {
  const char ch = static_cast<char>(c);
  switch (element.kind) {
    case ElementKind::CharacterSet:
      if (element.setIsEmpty()) return false;
      return element.hasMember(c) != element.negated;
    case ElementKind::Any: return true;
    case ElementKind::Newline: return c == '\n' || c == '\r';
    case ElementKind::Tab: return c == '\t';
    case ElementKind::Space: return ansi::isSpace(ch);
    case ElementKind::Digit: return ansi::isDigit(ch);
    case ElementKind::HexDigit: return ansi::isHexDigit(ch);
    case ElementKind::Upper: return ansi::isUpper(ch);
    case ElementKind::Lower: return ansi::isLower(ch);
    case ElementKind::Alpha: return ansi::isAlpha(ch);
    case ElementKind::AlphaNumeric: return ansi::isAlphaNumeric(ch);
    case ElementKind::Word: return ansi::isAlpha(ch) || c == '_';
    case ElementKind::Punctuation:
      return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
             (c >= 123 && c <= 126);
    case ElementKind::Position:
    case ElementKind::Group: return false;
  }
  return false;
}

namespace {

enum class NodeType : uint8_t { Match, Repeat, Chain, Continue, LastProbe, FirstProbe, Jump, RunEnd };

struct Node {
  NodeType type;
  int32_t element;
  int32_t count;  // Repeat: occurrences done (normalised, see countKey); Jump: k
  int32_t context;
  int32_t position;
};

// Remembered values. 0 and 1 mark unknown and in-progress states; everything else
// encodes a result: a failure, a position, or for Repeat two positions.
constexpr int64_t Unknown = 0;
constexpr int64_t InProgress = 1;
constexpr int64_t Failed = 2;
constexpr int64_t True = 3;  // Continue succeeded
constexpr int32_t None = -1;

int64_t encodePosition(int32_t position) { return int64_t{3} + position; }
int32_t decodePosition(int64_t value) { return static_cast<int32_t>(value - 3); }
int64_t encodeRepeat(int32_t final, int32_t best) {
  return int64_t{3} + final + (static_cast<int64_t>(best + 1) << 32);
}
int32_t repeatFinal(int64_t value) { return static_cast<int32_t>((value - 3) & 0xffffffff); }
int32_t repeatBest(int64_t value) { return static_cast<int32_t>((value - 3) >> 32) - 1; }

// Character elements with an upper bound up to this look at their positions directly.
constexpr int32_t SmallMaximum = 16;

RegexTableKey tableKey(const Node& node) {
  return {static_cast<uint64_t>(node.type) << 32 | static_cast<uint32_t>(node.element),
          static_cast<uint64_t>(static_cast<uint32_t>(node.count)) << 32 |
              static_cast<uint32_t>(node.context)};
}

// Occurrence counts only matter up to the point where they stop changing the outcome:
// for a group without an upper bound, once the minimum is reached.
int32_t countKey(const PatternElement& group, int32_t count) {
  return group.unbounded() ? std::min(count, group.minimum) : count;
}


size_t memoLimit(const MatchLimits& limits, size_t textLength) {
  const uint64_t bytes = limits.baseMemoBytes + uint64_t{limits.memoBytesPerCharacter} * textLength;
  return static_cast<size_t>(std::min<uint64_t>(bytes, SIZE_MAX / 2));
}

class Matcher {
 public:
  Matcher(const CompiledPattern& pattern, std::string_view text, const MatchLimits& limits)
      : pattern_(pattern),
        elements_(pattern.elements),
        text_(text),
        length_(static_cast<int32_t>(text.size())),
        maxSteps_(limits.baseSteps + limits.stepsPerCharacter * text.size()),
        memo_(memoLimit(limits, text.size()),
              std::clamp<size_t>(std::bit_ceil(pattern.elements.size() * 16), 64, 4096)),
        firstFinder_(pattern.plan.first) {
    contexts_.push_back({None, 0});
    findCountedGroups();
  }

  RegexMatch run(bool anchored);

 private:
  // Contexts: the counters of the bounded groups enclosing an element, interned as a
  // tree (parent context, this group's counter) so that a context is one number.
  struct Context {
    int32_t parent;
    int32_t value;
  };

  enum class Status { Ready, Need, Fail };

  int32_t childContext(int32_t parent, int32_t value);
  int64_t lookup(const Node& node);
  bool store(const Node& node, int64_t value);
  int64_t evaluate(const Node& root);
  bool compute(const Node& node, int64_t& result, Node& need);
  bool depend(const Node& dependency, int64_t& value, Node& need);
  Status probe(int32_t element, int32_t position, int32_t context, bool& ok, Node& need);
  Status characterEnd(int32_t element, int32_t start, int32_t context, int32_t& end, Node& need);
  Status shortCharacterEnd(int32_t element, int32_t start, int32_t context, int32_t& end,
                           Node& need);
  Status lastWithin(int32_t element, int32_t context, int32_t low, int32_t high, int32_t& last,
                    Node& need);
  int32_t computeRunEnd(int32_t element, int32_t start);
  bool probeNow(int32_t element, int32_t position, int32_t context);
  int32_t characterEndNow(int32_t element, int32_t start, int32_t context);
  void collectCaptures(int32_t start, std::vector<RegexCapture>& captures);
  bool roomFor(const std::vector<RegexCapture>& captures);
  bool trailingEmptyOccurrence(int32_t group, int32_t position, int32_t count, int32_t context);
  void findCountedGroups();
  int32_t counterValue(int32_t group, int32_t count) const;
  int32_t innerContext(int32_t group, int32_t context, int32_t count);
  bool tailAlwaysMatches(int32_t index) const {
    return index == NoElement || alwaysMatches_[static_cast<size_t>(index)];
  }
  bool detached(int32_t group) const { return tailAlwaysMatches(el(group).next); }
  int32_t nextStart(int32_t start, int32_t last, int32_t& literalAt) const;

  bool charAt(int32_t element, int32_t position) const {
    return position < length_ &&
           elementMatchesCharacter(elements_[static_cast<size_t>(element)],
                                   static_cast<unsigned char>(text_[static_cast<size_t>(position)]));
  }
  const PatternElement& el(int32_t index) const { return elements_[static_cast<size_t>(index)]; }

  const CompiledPattern& pattern_;
  const std::vector<PatternElement>& elements_;
  std::string_view text_;
  int32_t length_;
  uint64_t maxSteps_;
  // Per element: whether the list from it matches at every position. A group followed
  // by such a list is "detached": nothing inside it depends on anything outside.
  std::vector<bool> alwaysMatches_;
  std::vector<bool> counted_;  // per group: whether its occurrence count can change an answer

  std::vector<Context> contexts_;
  std::unordered_map<uint64_t, int32_t> contextIds_;
  RegexStateMemo memo_;
  bytes::ByteSetFinder firstFinder_;
  std::vector<Node> stack_;
  uint64_t steps_ = 0;
  bool abandoned_ = false;
};

int32_t Matcher::childContext(int32_t parent, int32_t value) {
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(parent)) << 32) |
                       static_cast<uint32_t>(value);
  auto [it, inserted] = contextIds_.try_emplace(key, static_cast<int32_t>(contexts_.size()));
  if (inserted) contexts_.push_back({parent, value});
  return it->second;
}

int64_t Matcher::lookup(const Node& node) {
  const int32_t table = memo_.findTable(tableKey(node));
  return table < 0 ? Unknown : memo_.get(table, node.position);
}

bool Matcher::store(const Node& node, int64_t value) {
  if (!memo_.set(memo_.table(tableKey(node)), node.position, value)) {
    abandoned_ = true;
    return false;
  }
  return true;
}

int64_t Matcher::evaluate(const Node& root) {
  const int64_t known = lookup(root);
  if (known >= Failed) return known;
  if (abandoned_ || !store(root, InProgress)) return Failed;
  stack_.clear();
  stack_.push_back(root);
  while (!stack_.empty()) {
    if (++steps_ > maxSteps_) {
      abandoned_ = true;
      return Failed;
    }
    const Node top = stack_.back();
    int64_t result = Unknown;
    Node need{};
    if (compute(top, result, need)) {
      if (!store(top, result)) return Failed;
      stack_.pop_back();
    } else {
      if (!store(need, InProgress)) return Failed;
      stack_.push_back(need);
    }
  }
  return lookup(root);
}

// Reads a dependency; false (with `need` set) when it is not known yet. A state that is
// still in progress would be a cycle; the rules never produce one (see the top of the
// file), and reading it as a failure keeps the evaluation finite anyway.
bool Matcher::depend(const Node& dependency, int64_t& value, Node& need) {
  value = lookup(dependency);
  if (value == Unknown) {
    need = dependency;
    return false;
  }
  if (value == InProgress) value = Failed;
  return true;
}

// Whether the rest of the pattern could go on after `element` from `position`: the next
// element of the list, or past the end of a group's list that group's continuation.
Matcher::Status Matcher::probe(int32_t element, int32_t position, int32_t context, bool& ok,
                               Node& need) {
  const PatternElement& e = el(element);
  int64_t value;
  if (e.next != NoElement) {
    if (!depend({NodeType::Match, e.next, 0, context, position}, value, need)) return Status::Need;
    ok = value != Failed;
  } else if (e.enclosingGroup != NoElement) {
    if (!depend({NodeType::Continue, e.enclosingGroup, 0, context, position}, value, need)) {
      return Status::Need;
    }
    ok = value == True;
  } else {
    ok = true;
  }
  return Status::Ready;
}

// Where a character element leaves off when it starts at `start`: it repeats over the
// run of matching characters (up to its maximum) and then goes back to the last
// position, at or after its minimum, from which the rest could go on; a lazy element
// stops at the first such position.
Matcher::Status Matcher::characterEnd(int32_t element, int32_t start, int32_t context, int32_t& end,
                                      Node& need) {
  const PatternElement& e = el(element);
  if (!e.unbounded() && e.maximum <= SmallMaximum) {
    return shortCharacterEnd(element, start, context, end, need);
  }
  int64_t value;
  if (!depend({NodeType::RunEnd, element, 0, 0, start}, value, need)) return Status::Need;
  const int32_t available = decodePosition(value) - start;
  const int32_t count = e.unbounded() ? available : std::min(available, e.maximum);
  if (count < e.minimum) return Status::Fail;
  const int32_t high = start + count;
  const int32_t low = start + std::max(e.minimum, 1);
  end = high;
  if (low > high) return Status::Ready;
  if (!e.lazy) {
    // A greedy element most often ends where its run (or its maximum) does: asking that
    // one position first spares building the chains below.
    bool ok = false;
    if (probe(element, high, context, ok, need) == Status::Need) return Status::Need;
    if (ok) return Status::Ready;
  }
  if (e.lazy || count < available) {
    if (!depend({NodeType::FirstProbe, element, 0, context, low}, value, need)) return Status::Need;
    if (value == Failed || decodePosition(value) > high) return Status::Ready;
    if (e.lazy) {
      end = decodePosition(value);
      return Status::Ready;
    }
    // The run goes on past the maximum: climb from the first position that could go on
    // to the last one still within it.
    return lastWithin(element, context, decodePosition(value), high, end, need);
  }
  if (!depend({NodeType::LastProbe, element, 0, context, low}, value, need)) return Status::Need;
  if (value != Failed) end = decodePosition(value);
  return Status::Ready;
}

// `from` is a position from which the rest could go on; finds the last such position up
// to `high` by jumps of decreasing powers of two along FirstProbe's chain.
Matcher::Status Matcher::lastWithin(int32_t element, int32_t context, int32_t from, int32_t high,
                                    int32_t& last, Node& need) {
  int32_t at = from;
  for (int k = std::bit_width(static_cast<uint32_t>(high - from)); k-- > 0;) {
    int64_t value;
    if (!depend({NodeType::Jump, element, k, context, at}, value, need)) return Status::Need;
    if (value != Failed && decodePosition(value) <= high) at = decodePosition(value);
  }
  last = at;
  return Status::Ready;
}

// A character element with a small upper bound: its few positions are looked at
// directly, the highest first (the lowest first when lazy).
Matcher::Status Matcher::shortCharacterEnd(int32_t element, int32_t start, int32_t context,
                                           int32_t& end, Node& need) {
  const PatternElement& e = el(element);
  int32_t count = 0;
  while (count < e.maximum && charAt(element, start + count)) ++count;
  if (count < e.minimum) return Status::Fail;
  const int32_t high = start + count;
  const int32_t low = start + std::max(e.minimum, 1);
  end = high;
  for (int32_t i = 0; i <= high - low; ++i) {
    const int32_t q = e.lazy ? low + i : high - i;
    bool ok = false;
    if (probe(element, q, context, ok, need) == Status::Need) return Status::Need;
    if (ok) {
      end = q;
      break;
    }
  }
  return Status::Ready;
}

// Runs are scanned directly rather than through the stack: one pass fills the run end
// of every position it crosses, so each character is looked at once per element.
int32_t Matcher::computeRunEnd(int32_t element, int32_t start) {
  int32_t end = start;
  while (charAt(element, end)) {
    ++end;
    const int64_t known = lookup({NodeType::RunEnd, element, 0, 0, end});
    if (known >= Failed) {
      end = decodePosition(known);
      break;
    }
  }
  for (int32_t q = start + 1; q < end; ++q) {
    if (lookup({NodeType::RunEnd, element, 0, 0, q}) >= Failed) break;
    if (!store({NodeType::RunEnd, element, 0, 0, q}, encodePosition(end))) break;
  }
  return end;
}

bool Matcher::compute(const Node& node, int64_t& result, Node& need) {
  const PatternElement& e = el(node.element);
  const int32_t q = node.position;
  int64_t value;
  bool ok = false;
  switch (node.type) {
    case NodeType::Match: {
      if (e.startAnchor && q != 0) {
        result = Failed;
        return true;
      }
      int32_t end = q;
      if (e.kind == ElementKind::Group) {
        if (!depend({NodeType::Repeat, node.element, countKey(e, 0), node.context, q}, value, need)) {
          return false;
        }
        if (value == Failed) {
          result = Failed;
          return true;
        }
        const int32_t final = repeatFinal(value);
        const int32_t best = repeatBest(value);
        end = (best != None && best < final) ? best : final;
      } else if (e.kind != ElementKind::Position) {
        const Status status = characterEnd(node.element, q, node.context, end, need);
        if (status == Status::Need) return false;
        if (status == Status::Fail) {
          result = Failed;
          return true;
        }
      }
      if (e.endAnchor && end < length_) {
        result = Failed;
        return true;
      }
      if (e.next == NoElement) {
        result = encodePosition(end);
        return true;
      }
      if (!depend({NodeType::Match, e.next, 0, node.context, end}, value, need)) return false;
      result = value;
      return true;
    }

    case NodeType::Repeat: {
      const int32_t done = node.count;
      const int32_t inner = innerContext(node.element, node.context, done);
      if (!depend({NodeType::Match, e.groupList, 0, inner, q}, value, need)) return false;
      if (value == Failed) {
        result = done < e.minimum ? Failed : encodeRepeat(q, None);
        return true;
      }
      const int32_t landed = decodePosition(value);
      if (landed == q) {  // an occurrence that consumed nothing ends the repetition
        result = encodeRepeat(q, None);
        return true;
      }
      const int32_t count = done + 1;
      if (!e.lazy && (e.unbounded() || count < e.maximum)) {
        // Where the repetition ends; when the rest can go on from there, that is the
        // last such position and nothing between needs asking.
        const int32_t outside = detached(node.element) ? 0 : node.context;
        if (!depend({NodeType::Chain, node.element, countKey(e, count), outside, landed}, value, need)) {
          return false;
        }
        if (value == Failed) {
          result = Failed;
          return true;
        }
        const int32_t final = repeatFinal(value);
        if (repeatBest(value) == final) {
          bool ok = false;
          if (probe(node.element, final, node.context, ok, need) == Status::Need) return false;
          if (ok) {
            result = encodeRepeat(final, final);
            return true;
          }
        }
      }
      bool canGoOn = false;
      if (count >= e.minimum) {
        if (probe(node.element, landed, node.context, canGoOn, need) == Status::Need) return false;
        if (canGoOn && e.lazy) {
          result = encodeRepeat(landed, landed);
          return true;
        }
      }
      // The occurrence that reaches the maximum was probed like the others, so a greedy
      // bounded repetition keeps it when the rest can go on from there.
      if (!e.unbounded() && count >= e.maximum) {
        result = encodeRepeat(landed, canGoOn ? landed : None);
        return true;
      }
      if (!depend({NodeType::Repeat, node.element, countKey(e, count), node.context, landed}, value,
                  need)) {
        return false;
      }
      if (value == Failed) {
        result = Failed;
        return true;
      }
      int32_t best = repeatBest(value);
      if (best == None && canGoOn) best = landed;
      result = encodeRepeat(repeatFinal(value), best);
      return true;
    }

    case NodeType::Chain: {
      // node.count occurrences (at least one) are done, the last ending at q; eligible
      // ends are those where the count has reached the minimum.
      const int32_t done = node.count;
      if (!depend({NodeType::Match, e.groupList, 0, innerContext(node.element, node.context, done), q}, value,
                  need)) {
        return false;
      }
      if (value == Failed) {
        result = done < e.minimum ? Failed : encodeRepeat(q, q);
        return true;
      }
      const int32_t landed = decodePosition(value);
      if (landed == q) {
        result = encodeRepeat(q, done >= e.minimum ? q : None);
        return true;
      }
      const int32_t count = done + 1;
      if (!e.unbounded() && count >= e.maximum) {
        result = encodeRepeat(landed, count >= e.minimum ? landed : None);
        return true;
      }
      if (!depend({NodeType::Chain, node.element, countKey(e, count), node.context, landed}, value, need)) {
        return false;
      }
      result = value;
      return true;
    }

    case NodeType::Continue: {
      // Either another occurrence of the group or the element after it may go on; the
      // answer is the same whichever is asked first. The element after the group comes
      // first: it does not depend on how often the group occurred, so its states are
      // shared by all the group's counts, and when it can go on the count never matters.
      // The context is that of the group's list: its parent holds the groups outside,
      // its value the occurrences of this group before the current one.
      const Context here = contexts_[static_cast<size_t>(node.context)];
      if (tailAlwaysMatches(e.next)) {
        result = True;
        return true;
      }
      if (!depend({NodeType::Match, e.next, 0, here.parent, q}, value, need)) return false;
      if (value != Failed) {
        result = True;
        return true;
      }
      const int32_t occurrences = here.value + 1;
      if (e.unbounded() || e.maximum > occurrences) {
        const int32_t again = innerContext(node.element, here.parent, occurrences);
        if (!depend({NodeType::Match, e.groupList, 0, again, q}, value, need)) return false;
        result = value != Failed ? True : Failed;
        return true;
      }
      result = Failed;
      return true;
    }

    case NodeType::LastProbe: {
      // q is reached after a matching character; so is q + 1 if the one at q matches.
      if (charAt(node.element, q)) {
        if (!depend({NodeType::LastProbe, node.element, 0, node.context, q + 1}, value, need)) {
          return false;
        }
        if (value != Failed) {
          result = value;
          return true;
        }
      }
      if (probe(node.element, q, node.context, ok, need) == Status::Need) return false;
      result = ok ? encodePosition(q) : Failed;
      return true;
    }

    case NodeType::FirstProbe: {
      if (probe(node.element, q, node.context, ok, need) == Status::Need) return false;
      if (ok) {
        result = encodePosition(q);
        return true;
      }
      if (charAt(node.element, q)) {
        if (!depend({NodeType::FirstProbe, node.element, 0, node.context, q + 1}, value, need)) {
          return false;
        }
        result = value;
        return true;
      }
      result = Failed;
      return true;
    }

    case NodeType::Jump: {
      // Jump 0 is the next position after q that could go on; jump k is jump k-1 twice.
      if (node.count == 0) {
        if (!charAt(node.element, q)) {
          result = Failed;
          return true;
        }
        if (!depend({NodeType::FirstProbe, node.element, 0, node.context, q + 1}, value, need)) {
          return false;
        }
        result = value;
        return true;
      }
      if (!depend({NodeType::Jump, node.element, node.count - 1, node.context, q}, value, need)) {
        return false;
      }
      if (value == Failed) {
        result = Failed;
        return true;
      }
      if (!depend({NodeType::Jump, node.element, node.count - 1, node.context, decodePosition(value)},
                  value, need)) {
        return false;
      }
      result = value;
      return true;
    }

    case NodeType::RunEnd:
      result = encodePosition(computeRunEnd(node.element, q));
      return true;
  }
  result = Failed;
  return true;
}

// The capture walk below runs after a start position has been found to match; every
// state it asks for is known or is evaluated on the spot.
bool Matcher::probeNow(int32_t element, int32_t position, int32_t context) {
  bool ok = false;
  Node need{};
  while (probe(element, position, context, ok, need) == Status::Need) {
    evaluate(need);
    if (abandoned_) return false;
  }
  return ok;
}

int32_t Matcher::characterEndNow(int32_t element, int32_t start, int32_t context) {
  int32_t end = start;
  Node need{};
  while (characterEnd(element, start, context, end, need) == Status::Need) {
    evaluate(need);
    if (abandoned_) return start;
  }
  return end;
}

// After a group's kept occurrences, one more occurrence happened if the repetition was
// still going on and that occurrence matched without consuming anything: its inner
// captures belong to the match.
bool Matcher::trailingEmptyOccurrence(int32_t group, int32_t position, int32_t count,
                                      int32_t context) {
  const PatternElement& g = el(group);
  if (count >= 1 && !g.unbounded() && count >= g.maximum) return false;
  if (count >= 1 && g.lazy && count >= g.minimum && probeNow(group, position, context)) return false;
  const int64_t value = evaluate(
      {NodeType::Match, g.groupList, 0, innerContext(group, context, count), position});
  return value != Failed && decodePosition(value) == position;
}

// Replays the successful match from `start`, this time recording captures. Only the
// occurrences a group keeps are replayed, so occurrences it gave back (and whatever
// was captured inside them) leave nothing behind.
// The captures become the elements of an array: more than an array can hold cannot be
// delivered, so the search is abandoned like one that ran out of work.
bool Matcher::roomFor(const std::vector<RegexCapture>& captures) {
  if (captures.size() < static_cast<size_t>(MaxElements)) return true;
  abandoned_ = true;
  return false;
}

void Matcher::collectCaptures(int32_t start, std::vector<RegexCapture>& captures) {
  struct Walker {
    int32_t element;
    int32_t position;
    int32_t context;
    bool inGroup = false;  // replaying the occurrences of the group `element`
    int32_t at = 0;        // position of the next occurrence
    int32_t count = 0;     // occurrences replayed
    int32_t kept = 0;      // where the group's kept occurrences end
    bool gaveBack = false;
    bool trailingChecked = false;
    int32_t occurrenceStart = 0;
  };
  std::vector<Walker> walkers;
  walkers.push_back({0, start, 0});
  while (!walkers.empty() && !abandoned_) {
    Walker& w = walkers.back();
    if (w.element == NoElement) {  // a list is done: it was one occurrence of a group
      const int32_t end = w.position;
      walkers.pop_back();
      if (walkers.empty()) break;
      Walker& g = walkers.back();
      if (end > g.occurrenceStart) {
        if (!roomFor(captures)) break;
        captures.push_back({false, g.occurrenceStart, end});
      } else {
        g.kept = end;  // an occurrence that consumed nothing ends the repetition
        g.trailingChecked = true;
      }
      g.at = end;
      ++g.count;
      continue;
    }
    const PatternElement& e = el(w.element);
    if (!w.inGroup) {
      if (e.kind == ElementKind::Position) {
        if (!roomFor(captures)) break;
        captures.push_back({true, w.position, w.position});
      } else if (e.kind == ElementKind::Group) {
        const int64_t value =
            evaluate({NodeType::Repeat, w.element, countKey(e, 0), w.context, w.position});
        const int32_t final = repeatFinal(value);
        const int32_t best = repeatBest(value);
        w.inGroup = true;
        w.at = w.position;
        w.count = 0;
        w.gaveBack = best != None && best < final;
        w.kept = w.gaveBack ? best : final;
        w.trailingChecked = false;
        continue;
      } else {
        w.position = characterEndNow(w.element, w.position, w.context);
      }
      w.element = e.next;
      continue;
    }
    bool another = w.at < w.kept;
    if (!another && !w.gaveBack && !w.trailingChecked) {
      w.trailingChecked = true;
      another = trailingEmptyOccurrence(w.element, w.at, w.count, w.context);
    }
    if (another) {
      w.occurrenceStart = w.at;
      const Walker occurrence{e.groupList, w.at, innerContext(w.element, w.context, w.count)};
      walkers.push_back(occurrence);
      continue;
    }
    w.position = w.kept;
    w.inGroup = false;
    w.element = e.next;
  }
}

// A group's count is read only by its continuation, and only when the element after the
// group cannot go on: if the rest of the list after it matches whatever comes (each
// element may occur zero times, no anchors), the continuation succeeds whatever the
// count, and without looking outside the group. Such a group is detached: its list
// gets one context of its own, whatever the groups around it have counted, and like
// groups without an upper limit it gives all its occurrences that one context.
void Matcher::findCountedGroups() {
  alwaysMatches_.assign(elements_.size(), false);
  // A list's elements follow each other in the vector, so the next one is known first.
  for (size_t i = elements_.size(); i-- > 0;) {
    const PatternElement& e = elements_[i];
    const bool optional = e.kind == ElementKind::Position || e.minimum == 0;
    alwaysMatches_[i] = optional && !e.startAnchor && !e.endAnchor && tailAlwaysMatches(e.next);
  }
  counted_.assign(elements_.size(), false);
  for (size_t i = 0; i < elements_.size(); ++i) {
    const PatternElement& e = elements_[i];
    counted_[i] = e.kind == ElementKind::Group && !e.unbounded() && !tailAlwaysMatches(e.next);
  }
}

// The counter a group's list sees: its occurrences so far, up to the maximum (beyond
// it the answer to "may it repeat again" does not change), or 0 for a group whose
// count changes nothing.
int32_t Matcher::counterValue(int32_t group, int32_t count) const {
  if (!counted_[static_cast<size_t>(group)]) return 0;
  return std::min(count, el(group).maximum);
}

// The context of a group's list during an occurrence after `count` others, the group
// itself being in `context`.
int32_t Matcher::innerContext(int32_t group, int32_t context, int32_t count) {
  return childContext(detached(group) ? 0 : context, counterValue(group, count));
}

// The first start position from `start` to `last` that the search plan does not rule
// out, or None. literalAt remembers the last place the plan's text was found.
int32_t Matcher::nextStart(int32_t start, int32_t last, int32_t& literalAt) const {
  const SearchPlan& plan = pattern_.plan;
  int64_t s = start;
  while (s <= last) {
    if (!plan.literal.empty()) {
      const int64_t from = s + plan.literalMinOffset;
      if (literalAt < from) {
        const size_t found = from > length_ ? bytes::npos
                                            : bytes::find(text_, plan.literal, static_cast<size_t>(from));
        if (found == bytes::npos) return None;
        literalAt = static_cast<int32_t>(found);
      }
      // A match from s has the text within [s + min, s + max]; the first place it
      // occurs from s + min on must not lie beyond.
      if (plan.literalMaxOffset != Unbounded && literalAt - plan.literalMaxOffset > s) {
        s = literalAt - plan.literalMaxOffset;
        continue;
      }
    }
    if (plan.firstUseful) {
      const size_t found = firstFinder_.find(text_, static_cast<size_t>(s));
      if (found == bytes::npos) return None;
      if (static_cast<int64_t>(found) != s) {
        s = static_cast<int64_t>(found);
        continue;
      }
    }
    size_t offset = 1;
    while (offset < plan.prefix.size() && s + static_cast<int64_t>(offset) < length_ &&
           plan.prefix[offset].has(static_cast<unsigned char>(text_[static_cast<size_t>(s) + offset]))) {
      ++offset;
    }
    if (offset < plan.prefix.size()) {
      ++s;
      continue;
    }
    return static_cast<int32_t>(s);
  }
  return None;
}

RegexMatch Matcher::run(bool anchored) {
  RegexMatch match;
  const SearchPlan& plan = pattern_.plan;
  // A match from `start` takes between minWidth and maxWidth characters; with the end
  // anchor it takes all the rest of the text.
  const int64_t lastStart = std::min<int64_t>(anchored ? 0 : length_ - 1, length_ - plan.minWidth);
  int64_t firstStart = 0;
  if (plan.endAnchored && plan.maxWidth != Unbounded) firstStart = std::max<int64_t>(0, length_ - plan.maxWidth);
  int32_t literalAt = -1;
  // When the pattern starts with a greedy character element without an upper limit, an
  // attempt inside a run of its characters can only end at later positions of the same
  // run, and greedy repetition takes the last of them from which the rest can go on:
  // if the attempt at the run's first character failed, none of those can, and the rest
  // of the run fails too.
  const PatternElement& head = el(0);
  const bool skipRuns = head.kind != ElementKind::Group && head.kind != ElementKind::Position &&
                        head.unbounded() && !head.lazy;
  for (int64_t candidate = firstStart; candidate <= lastStart; ++candidate) {
    const int32_t start = nextStart(static_cast<int32_t>(candidate), static_cast<int32_t>(lastStart), literalAt);
    if (start == None) break;
    candidate = start;
    memo_.forgetBefore(start);
    const int64_t value = evaluate({NodeType::Match, 0, 0, 0, start});
    if (abandoned_) break;
    if (value != Failed) {
      collectCaptures(start, match.captures);
      if (abandoned_) break;
      match.outcome = MatchOutcome::Matched;
      match.steps = steps_;
      return match;
    }
    if (skipRuns && charAt(0, start)) candidate = computeRunEnd(0, start) - 1;
  }
  match.captures.clear();
  match.outcome = abandoned_ ? MatchOutcome::WorkLimitReached : MatchOutcome::NoMatch;
  match.steps = steps_;
  return match;
}

}  // namespace

RegexMatch matchPattern(const CompiledPattern& pattern, std::string_view text,
                        const MatchLimits& limits) {
  if (!pattern.compiled()) return {};
  // Positions are 32-bit; a text this long cannot come from a script value anyway.
  if (text.size() >= static_cast<size_t>(INT32_MAX) / 2) {
    RegexMatch match;
    match.outcome = MatchOutcome::WorkLimitReached;
    return match;
  }
  const bool anchored = pattern.elements.front().startAnchor;
  Matcher matcher(pattern, text, limits);
  return matcher.run(anchored);
}

}  // namespace zarnik
