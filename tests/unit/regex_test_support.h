// Helpers shared by the regular-expression tests: compile-and-match in one call, and a
// compact text form of a match result that reads well in tables of cases.
#pragma once

#include <string>
#include <string_view>

#include "text/regex_compiler.h"
#include "text/regex_matcher.h"

namespace zarnik::testing {

// "-" for no match, "limit" for an abandoned search, otherwise the captures in braces:
// texts as they are, positions as @N, separated by commas ("{}" for none).
inline std::string describeMatch(const RegexMatch& match, std::string_view text) {
  if (match.outcome == MatchOutcome::NoMatch) return "-";
  if (match.outcome == MatchOutcome::WorkLimitReached) return "limit";
  std::string out = "{";
  for (size_t i = 0; i < match.captures.size(); ++i) {
    if (i > 0) out += ',';
    const RegexCapture& c = match.captures[i];
    if (c.isPosition) {
      out += '@' + std::to_string(c.start);
    } else {
      out += text.substr(static_cast<size_t>(c.start), static_cast<size_t>(c.end - c.start));
    }
  }
  return out + "}";
}

inline std::string matchText(std::string_view pattern, std::string_view text) {
  CompiledPattern compiled;
  if (!compilePattern(pattern, compiled)) return "invalid";
  return describeMatch(matchPattern(compiled, text), text);
}

}  // namespace zarnik::testing
