// StringRegExp through its table row: the test and capture results, @error, the start
// anchor's fixed-size array, the ignored flag and the pattern cache.
#include <doctest/doctest.h>

#include <string>

#include "tests/unit/builtin_call.h"

using namespace zarnik;
using namespace zarnik::test;

namespace {

// The result as "error:value": a string as typed() shows it, an array as [typed, ...].
std::string outcomeText(const CallOutcome& outcome) {
  std::string out = std::to_string(outcome.error) + ":";
  if (!outcome.result.isArray()) return out + typed(outcome.result);
  out += "[";
  for (int32_t i = 0; i < outcome.result.dimensionSize(1); ++i) {
    if (i > 0) out += ",";
    const Variant* element = outcome.result.peekElement(i);
    out += element ? typed(*element) : "unset";
  }
  return out + "]";
}

std::string stringRegExp(Engine& engine, std::string_view text, std::string_view pattern) {
  return outcomeText(callBuiltin(engine, "STRINGREGEXP", {S(text), S(pattern)}));
}

}  // namespace

TEST_CASE("StringRegExp: results and @error") {
  struct Case {
    const char* text;
    const char* pattern;
    const char* expected;
  };
  static const Case cases[] = {
      {"abc123", "\\d+", "0:4:"},                       // no capture slots: a test
      {"abc", "\\d+", "1:4:"},
      {"abc123", "([a-z]+)(\\d+)", "0:[4:abc,4:123]"},
      {"abc123", "(\\d+)x", "1:4:"},
      {"abab", "(ab)+", "0:[4:ab,4:ab]"},
      {"axb", "x\\#", "0:[1:2]"},                       // a position is an Int32
      {"a1", "(\\w+)", "0:[4:a]"},
      {"b", "(a)*b", "0:4:"},                           // matched, but nothing captured
      {"ab", "(a)(x)?", "0:[4:a]"},                     // cut after the last capture made
      {"ac", "^(a)(x)?", "0:[4:a,1:0]"},                // anchored: one slot per group, 0 when unfilled
      {"ab", "^(x)*", "0:[1:0]"},
      {"", "^(x)*", "0:[1:0]"},                         // an anchored pattern matches the empty text
      {"", "(x)*", "1:4:"},                             // an unanchored one never does
      {"", "x*", "1:4:"},
      {"aaa", "^((a)a)(a)", "0:[4:a,4:aa,4:a]"},
      {"abc", "", "1:4:"},                              // invalid patterns never match
      {"abc", "(", "1:4:"},
      {"abc", "()", "1:4:"},
      {"aaa", "a{3,2}", "1:4:"},
      {"a-b", "a\\-b", "1:4:"},
  };
  Engine engine;
  for (const Case& c : cases) {
    CAPTURE(std::string(c.text));
    CAPTURE(std::string(c.pattern));
    CHECK(stringRegExp(engine, c.text, c.pattern) == c.expected);
  }
}

TEST_CASE("StringRegExp: arguments of other types and the ignored flag") {
  Engine engine;
  CHECK(outcomeText(callBuiltin(engine, "STRINGREGEXP", {V(12345), S("(3)(4)")})) == "0:[4:3,4:4]");
  CHECK(outcomeText(callBuiltin(engine, "STRINGREGEXP", {S("a1"), V(1)})) == "0:4:");
  CHECK(outcomeText(callBuiltin(engine, "STRINGREGEXP", {S("a1"), S("(\\d)"), V(1)})) == "0:[4:1]");
  CHECK(outcomeText(callBuiltin(engine, "STRINGREGEXP", {S("a1"), S("(\\d)"), S("anything")})) ==
        "0:[4:1]");
}

TEST_CASE("StringRegExp: a search abandoned at the work limit reports @error 2") {
  Engine engine;
  // Each nesting level of a group multiplies the states by the text length.
  const std::string text(20000, 'a');
  const std::string pattern = std::string(3000, '(') + "a" + std::string(3000, ')') + "*\\d";
  const CallOutcome outcome = callBuiltin(engine, "STRINGREGEXP", {S(text), S(pattern)});
  CHECK(outcomeText(outcome) == "2:4:");
  CHECK(outcome.extended == 0);
}

// Eight patterns fill the cache; the ninth replaces the least recently used one. Every
// pattern must give the same answers before and after, whichever entry it lives in.
TEST_CASE("StringRegExp: the pattern cache keeps answers stable across replacements") {
  Engine engine;
  const std::string text = "key=value; n=42; x";
  const char* const patterns[] = {"(\\w+)=", "=(\\d+)", "(\\w+);", "^(\\w+)", "(x)$", "(\\s)",
                                  "(;)", "(\\a+)=(\\a+)", "(\\d)(\\d)", "q", "(", "(e)"};
  std::string first[std::size(patterns)];
  for (size_t i = 0; i < std::size(patterns); ++i) first[i] = stringRegExp(engine, text, patterns[i]);
  for (int round = 0; round < 3; ++round) {
    for (size_t i = std::size(patterns); i-- > 0;) {
      CAPTURE(patterns[i]);
      CHECK(stringRegExp(engine, text, patterns[i]) == first[i]);
    }
  }
  CHECK(first[1] == "0:[4:42]");
  CHECK(first[7] == "0:[4:key,4:value]");
  CHECK(first[10] == "1:4:");
}
