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
  // No plain character that the search could look for first: every start is tried.
  REQUIRE(compilePattern("(a{1,2}){1,100}\\d", compiled));
  MatchLimits limits;
  limits.baseSteps = 10000;
  limits.stepsPerCharacter = 0;
  const RegexMatch match = matchPattern(compiled, std::string(5000, 'a'), limits);
  CHECK(match.outcome == MatchOutcome::WorkLimitReached);
  CHECK(match.captures.empty());
}

// Start positions where no match can begin are passed over: a pattern's plain text is
// looked for first, its first character, and with an end anchor only the starts from
// which the rest of the text has a fitting length are tried.
TEST_CASE("regex: a long text is searched without trying every start") {
  struct Case {
    const char* pattern;
    const char* tail;  // appended to a megabyte of text that holds no digit, "x", "@" or "n"
    const char* expected;
  };
  static const Case cases[] = {
      {"needle$", "needle", "{}"},
      {"x(\\d+)y", "x42y", "{42}"},
      {"(\\w+)@example", "", "-"},
      {"(\\d\\d)$", "x12", "{12}"},
      {"[xyz]+(\\d)\\d*", "yes 7", "-"},
      {"[xyz]+(\\d)\\d*", "x2", "{2}"},
  };
  std::string filler;
  while (filler.size() < 1'000'000) filler += "lorem ipsum dolor sit amet\n";
  for (const Case& c : cases) {
    CAPTURE(std::string(c.pattern));
    const std::string text = filler + c.tail;
    CompiledPattern compiled;
    REQUIRE(compilePattern(c.pattern, compiled));
    const RegexMatch match = matchPattern(compiled, text);
    CHECK(zarnik::testing::describeMatch(match, text) == c.expected);
    CHECK(match.steps < 1000);
  }
}
