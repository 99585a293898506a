// The work a search does grows in proportion to the text for patterns whose naive
// backtracking would explode: doubling the text may about double the steps, where a
// quadratic or exponential matcher would do far more.
#include <doctest/doctest.h>

#include <string>

#include "tests/unit/regex_test_support.h"

using namespace zarnik;

namespace {

RegexMatch run(const std::string& pattern, const std::string& unit, int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length) text += unit;
  text.resize(static_cast<size_t>(length));
  CompiledPattern compiled;
  REQUIRE(compilePattern(pattern, compiled));
  return matchPattern(compiled, text);
}

}  // namespace

TEST_CASE("regex: work grows linearly with the text on explosive patterns") {
  struct Case {
    const char* pattern;
    const char* unit;  // the text is this repeated
    MatchOutcome outcome;
  };
  static const Case cases[] = {
      {"a*a*a*a*a*a*b", "a", MatchOutcome::NoMatch},
      {"(a*)*b", "a", MatchOutcome::NoMatch},
      {"((a+)+)+b", "a", MatchOutcome::NoMatch},
      {"(a*?)*?b", "a", MatchOutcome::NoMatch},
      {"(x+x+)+y", "x", MatchOutcome::NoMatch},
      {"(.*)(.*)(.*)x", "y", MatchOutcome::NoMatch},
      {".*?x", "y", MatchOutcome::NoMatch},
      {"a{1,500}b", "a", MatchOutcome::NoMatch},
      {"a{1,500}$", "a", MatchOutcome::Matched},
      {"(\\w+\\s?)*;", "ab cd ", MatchOutcome::NoMatch},
      {"(\\#a)*\\#b", "a", MatchOutcome::NoMatch},
      {"((a*){2,5}){2,5}b", "a", MatchOutcome::NoMatch},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.pattern));
    const RegexMatch small = run(c.pattern, c.unit, 4000);
    const RegexMatch large = run(c.pattern, c.unit, 8000);
    CHECK(small.outcome == c.outcome);
    CHECK(large.outcome == c.outcome);
    CHECK(large.steps <= small.steps * 22 / 10 + 1000);
  }
}

TEST_CASE("regex: a small work limit abandons the search instead of answering") {
  CompiledPattern compiled;
  REQUIRE(compilePattern("(a{1,2}){1,100}b", compiled));
  MatchLimits limits;
  limits.baseSteps = 10000;
  limits.stepsPerCharacter = 0;
  const RegexMatch match = matchPattern(compiled, std::string(5000, 'a'), limits);
  CHECK(match.outcome == MatchOutcome::WorkLimitReached);
  CHECK(match.captures.empty());
}
