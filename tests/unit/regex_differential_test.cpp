// The matcher against the naive reference matcher on many small random patterns and
// texts: both follow the same rules, one by remembering states and one by nested
// calls, so any difference is a fault in one of them.
#include <doctest/doctest.h>

#include <random>
#include <string>

#include "tests/unit/regex_reference_matcher.h"
#include "tests/unit/regex_test_support.h"

using namespace zarnik;
using zarnik::testing::describeMatch;
using zarnik::testing::ReferenceMatcher;

namespace {

std::string randomPattern(std::mt19937& rng, int depth) {
  static const char* const atoms[] = {"a", "b", "a", "b", ".", "\\d", "[ab]", "[^a]", "\\#", "1"};
  // Bounds above 16 take the matcher's paths for long bounded runs.
  static const char* const quantifiers[] = {"*", "+", "?", "{1,2}", "{2}", "{,,2}", "{1,}", "{2,3}", "{1,17}", "{0,18}", "{3,20}"};
  std::string pattern;
  const int length = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < length; ++i) {
    if (depth < 2 && rng() % 4 == 0) {
      pattern += '(';
      pattern += randomPattern(rng, depth + 1);
      pattern += ')';
    } else {
      pattern += atoms[rng() % std::size(atoms)];
    }
    if (rng() % 2 == 0) {
      pattern += quantifiers[rng() % std::size(quantifiers)];
      if (rng() % 5 == 0) pattern += "?";
    }
  }
  return pattern;
}

std::string randomText(std::mt19937& rng) {
  std::string text;
  const int length = static_cast<int>(rng() % 24);
  for (int i = 0; i < length; ++i) text += "aab1"[rng() % 4];
  return text;
}

}  // namespace

TEST_CASE("regex: the matcher agrees with the reference matcher on random cases") {
  std::mt19937 rng(20240601);
  int compared = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string pattern = randomPattern(rng, 0);
    if (rng() % 6 == 0) pattern = "^" + pattern;
    if (rng() % 6 == 0) pattern += "$";
    const std::string text = randomText(rng);
    CompiledPattern compiled;
    if (!compilePattern(pattern, compiled)) continue;
    const auto reference = ReferenceMatcher(compiled, text, 2'000'000).run();
    if (!reference) continue;
    CAPTURE(pattern);
    CAPTURE(text);
    REQUIRE(describeMatch(matchPattern(compiled, text), text) == describeMatch(*reference, text));
    ++compared;
  }
  CHECK(compared > 5000);
}

namespace {

// Patterns built around plain text, the shapes the search looks for before it tries a
// start: fixed and varying distances to the text, a first character, an end anchor.
std::string searchPattern(std::mt19937& rng) {
  static const char* const pieces[] = {"ab", "ba", "b", "1", "a1b", "bb"};
  static const char* const around[] = {"a*", "\\d?", "[ab]", ".", "(a)", "(ab)+", "a{2}", "\\#", "[^b]+?", "(a|1)?", "b{,,2}"};
  std::string pattern;
  const int before = static_cast<int>(rng() % 3);
  for (int i = 0; i < before; ++i) pattern += around[rng() % std::size(around)];
  pattern += pieces[rng() % std::size(pieces)];
  const int after = static_cast<int>(rng() % 3);
  for (int i = 0; i < after; ++i) pattern += around[rng() % std::size(around)];
  if (rng() % 3 == 0) pattern += "$";
  if (rng() % 8 == 0) pattern = "^" + pattern;
  return pattern;
}

std::string searchText(std::mt19937& rng) {
  std::string text;
  const int length = static_cast<int>(rng() % 60);
  for (int i = 0; i < length; ++i) text += "aaab1|"[rng() % 6];
  return text;
}

}  // namespace

// The search passes over start positions it has ruled out; trying every start, as the
// reference does, must give the same first match.
TEST_CASE("regex: the search that skips start positions agrees with trying each one") {
  std::mt19937 rng(20261219);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string pattern = searchPattern(rng);
    const std::string text = searchText(rng);
    CompiledPattern compiled;
    if (!compilePattern(pattern, compiled)) continue;
    const auto reference = ReferenceMatcher(compiled, text, 2'000'000).run();
    if (!reference) continue;
    CAPTURE(pattern);
    CAPTURE(text);
    REQUIRE(describeMatch(matchPattern(compiled, text), text) == describeMatch(*reference, text));
    ++compared;
  }
  CHECK(compared > 3500);
}
