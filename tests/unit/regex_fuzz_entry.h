// The regular-expression fuzz entry, shared by the libFuzzer target and the unit test
// that replays the saved corpus. An input is a pattern, a line feed and a text (no line
// feed: all pattern, empty text). Every input is compiled and matched; when pattern and
// text are short, the result must equal the naive reference matcher's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/unit/regex_reference_matcher.h"
#include "tests/unit/regex_test_support.h"

namespace zarnik::testing {

// False when the matcher and the reference disagree.
inline bool regexFuzzOne(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  CompiledPattern compiled;
  if (!compilePattern(pattern, compiled)) return true;
  MatchLimits limits;
  limits.baseSteps = 4'000'000;
  limits.baseMemoBytes = size_t{64} << 20;
  const RegexMatch match = matchPattern(compiled, text, limits);
  if (match.outcome == MatchOutcome::WorkLimitReached) return true;
  if (match.outcome == MatchOutcome::Matched) {
    for (const RegexCapture& c : match.captures) {
      if (c.start < 0 || c.end < c.start || static_cast<size_t>(c.end) > text.size()) return false;
    }
  }
  if (pattern.size() > 40 || text.size() > 24 || compiled.elements.size() > 16) return true;
  const auto reference = ReferenceMatcher(compiled, text, 300'000).run();
  if (!reference) return true;
  return describeMatch(*reference, text) == describeMatch(match, text);
}

}  // namespace zarnik::testing
