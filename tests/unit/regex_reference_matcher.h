// A second, deliberately naive matcher for the tests: the repetition rules written as
// the nested calls they describe, with no remembering. It takes exponential time and
// native stack, so it is only run on short texts and small patterns, where the fast
// matcher must agree with it on every outcome and every capture.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/regex_matcher.h"
#include "text/regex_pattern.h"

namespace zarnik::testing {

class ReferenceMatcher {
 public:
  ReferenceMatcher(const CompiledPattern& pattern, std::string_view text, uint64_t stepLimit)
      : elements_(pattern.elements),
        text_(text),
        length_(static_cast<int32_t>(text.size())),
        counters_(pattern.elements.size(), 0),
        stepLimit_(stepLimit) {}

  // Empty when the step limit ran out.
  std::optional<RegexMatch> run() {
    RegexMatch result;
    if (elements_.empty()) return result;
    const int32_t lastStart = elements_[0].startAnchor ? 0 : length_ - 1;
    for (int32_t start = 0; start <= lastStart; ++start) {
      std::vector<RegexCapture> captures;
      const bool matched = matchAt(0, start, &captures);
      if (steps_ > stepLimit_) return std::nullopt;
      if (matched) {
        result.outcome = MatchOutcome::Matched;
        result.captures = std::move(captures);
        return result;
      }
    }
    return result;
  }

 private:
  const PatternElement& el(int32_t i) const { return elements_[static_cast<size_t>(i)]; }

  bool matchAt(int32_t index, int32_t position, std::vector<RegexCapture>* captures) {
    if (++steps_ > stepLimit_) return false;
    const PatternElement& e = el(index);
    if (e.startAnchor && position != 0) return false;
    int32_t count = 0;
    int32_t best = -1;
    size_t capturesAtBest = 0;
    for (;;) {
      bool matched = false;
      bool lastOccurrence = false;
      if (e.kind == ElementKind::Position) {
        if (captures) captures->push_back({true, position, position});
        matched = true;
        lastOccurrence = true;
      } else if (e.kind == ElementKind::Group) {
        const size_t before = captures ? captures->size() : 0;
        const int32_t saved = counters_[static_cast<size_t>(index)];
        counters_[static_cast<size_t>(index)] = count;
        const bool ok = matchAt(e.groupList, position, captures);
        counters_[static_cast<size_t>(index)] = saved;
        if (ok) {
          matched = true;
          if (endPosition_ > position) {
            if (captures) captures->push_back({false, position, endPosition_});
            position = endPosition_;
          } else {
            lastOccurrence = true;
          }
        } else if (captures) {
          captures->resize(before);
        }
      } else if (position < length_ &&
                 elementMatchesCharacter(e, static_cast<unsigned char>(text_[static_cast<size_t>(position)]))) {
        ++position;
        matched = true;
      }
      if (!matched) {
        if (count < e.minimum) return false;
        break;
      }
      ++count;
      if (lastOccurrence) break;
      // The occurrence that reaches the maximum is probed like any other, so a greedy
      // bounded repetition keeps it when the rest can go on from there.
      if (count >= e.minimum && probe(index, position)) {
        best = position;
        capturesAtBest = captures ? captures->size() : 0;
        if (e.lazy) break;
      }
      if (!e.unbounded() && count >= e.maximum) break;
    }
    if (best >= 0 && best < position) {
      position = best;
      if (captures) captures->resize(capturesAtBest);
    }
    if (e.endAnchor && position < length_) return false;
    if (e.next != NoElement) return matchAt(e.next, position, captures);
    endPosition_ = position;
    return true;
  }

  bool probe(int32_t index, int32_t position) {
    const PatternElement& e = el(index);
    if (e.next != NoElement) return matchAt(e.next, position, nullptr);
    if (e.enclosingGroup == NoElement) return true;
    const int32_t g = e.enclosingGroup;
    const PatternElement& group = el(g);
    const int32_t saved = counters_[static_cast<size_t>(g)];
    const int32_t occurrences = saved + 1;
    bool again = false;
    if (group.unbounded() || group.maximum > occurrences) {
      counters_[static_cast<size_t>(g)] = occurrences;
      again = matchAt(group.groupList, position, nullptr);
      counters_[static_cast<size_t>(g)] = saved;
    }
    if (again) return true;
    return group.next == NoElement || matchAt(group.next, position, nullptr);
  }

  const std::vector<PatternElement>& elements_;
  std::string_view text_;
  int32_t length_;
  std::vector<int32_t> counters_;
  int32_t endPosition_ = 0;
  uint64_t steps_ = 0;
  uint64_t stepLimit_;
};

}  // namespace zarnik::testing
