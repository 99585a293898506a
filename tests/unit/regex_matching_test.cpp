// Matching: tables of pattern, text and expected result covering the syntax, the
// repetition rules and the captures, each case checked against both the matcher and
// the naive reference matcher.
#include <doctest/doctest.h>

#include <string>

#include "tests/unit/regex_reference_matcher.h"
#include "tests/unit/regex_test_support.h"

using namespace zarnik;
using zarnik::testing::describeMatch;
using zarnik::testing::matchText;
using zarnik::testing::ReferenceMatcher;

namespace {

struct Case {
  const char* pattern;
  const char* text;
  const char* expected;  // see describeMatch; "invalid" for a pattern that does not compile
};

void checkCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const std::string pattern = c->pattern;
    const std::string text = c->text;
    CAPTURE(pattern);
    CAPTURE(text);
    CHECK(matchText(c->pattern, c->text) == c->expected);
    CompiledPattern compiled;
    if (compilePattern(c->pattern, compiled)) {
      const auto reference = ReferenceMatcher(compiled, c->text, 1'000'000).run();
      REQUIRE(reference.has_value());
      CHECK(describeMatch(*reference, c->text) == c->expected);
    }
  }
}

}  // namespace

TEST_CASE("regex: element kinds and escapes") {
  static const Case cases[] = {
      {"(\\d+)", "ab 42x", "{42}"},
      {"(\\x+)", "zz0fAg", "{0fA}"},
      {"(\\s+)", "a \t\r\nb", "{ \t\r\n}"},
      {"(\\u+)", "abCD\xC9" "e", "{CD\xC9}"},
      {"(\\l+)", "AbC\xE9\xDF" "D", "{b}"},
      {"(\\l+)", "A\xE9\xDF" "D", "{\xE9\xDF}"},
      {"(\\a+)", "1ab\xC0" "2", "{ab\xC0}"},
      {"(\\A+)", "-a1\xB2-", "{a1\xB2}"},
      {"(\\w+)", "a1", "{a}"},
      {"(\\w+)", "1_b2", "{_b}"},
      {"(\\p+)", "ab!/:@[`{~c", "{!/:@[`{~}"},
      {"(\\p)", "a\x80" "b", "-"},
      {"(\\t)", "a\tb", "{\t}"},
      {"a\\nb", "a\rb", "{}"},
      {"a\\nb", "a\nb", "{}"},
      {"(.)", "\n", "{\n}"},
      {"a.c", "ac", "-"},
      {"(\\.)", "a.b", "{.}"},
      {"\\$\\(\\)\\*\\+\\?\\[\\\\\\]\\^\\{\\}x", "$()*+?[\\]^{}x", "{}"},
      {"a\\-b", "a-b", "invalid"},
      {"a\\", "a", "invalid"},
      {"a\\z", "az", "invalid"},
      {"(a|b)", "a|b", "{a|b}"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST_CASE("regex: bracketed sets") {
  static const Case cases[] = {
      {"([a-c]+)", "xabcd", "{abc}"},
      {"([^a-c]+)", "abxyc", "{xy}"},
      {"([]a]+)", "x]a]x", "{]a]}"},
      {"([^]a]+)", "]axy]", "{xy}"},
      {"([a-]+)", "b-a-b", "{-a-}"},
      {"([-a]+)", "b-a-b", "{-a-}"},
      {"([\\]a]+)", "]a", "{]a}"},          // an escaped "]" is a member while the set is empty
      {"([a\\]x]+)", "ax]]", "{ax]]}"},    // and closes it once it has members
      {"([\\n]+)", "a\n\rb", "{\n}"},       // in a set "\n" is the line feed only
      {"([b-a]x)", "]x", "{]}"},            // an empty range adds nothing, so "]" and "x" are members
      {"([b-a]x)", "x", "{x}"},
      {"([a-\\]]+)", "]]", "{]}"},         // a range that adds nothing leaves "]" (and "+") members
      {"[", "[", "-"},                      // a set without members matches nothing
      {"[^", "a", "-"},
      {"([\xE9-a]+)", "\x01" "a\xFF", "{\x01" "a\xFF}"},  // ranges compare signed bytes
      {"([a-\xE9]+)", "a", "-"},
      {"(a[)]b)", "a)b)", "-"},             // the group closes at the first ")"
      {"([(]b)", "(b)", "{(b)}"},           // the "(" in the set is counted: ")" is inside
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST_CASE("regex: quantifiers and the forms of braces") {
  static const Case cases[] = {
      {"a{2,}", "a", "-"},
      {"a{2,}", "aaa", "{}"},
      {"a{2,}", "aaaa", "{}"},
      {"a{2}", "aa", "{}"},
      {"(a{2})", "aaa", "{aa}"},
      {"a{3,2}", "aaa", "invalid"},
      {"(a{1,3})", "aaaa", "{aaa}"},
      {"(a{,,2}b)", "aaab", "{aab}"},      // "," for the missing lower bound, then the separator
      {"(a{,, 2}b)", "aaab", "{aab}"},
      {"(a{,}b)", "aaab", "{aaab}"},
      {"(a{ 2, 3})", "aaaa", "{aaa}"},
      {"(a{+2})", "aaa", "{aa}"},
      {"(x{-3,2})", "y", "{}"},             // lower bound below 0 acts as 0; no capture
      {"a{2 }", "aa", "invalid"},
      {"a{2", "aa", "invalid"},
      {"a{x}", "a", "invalid"},
      {"(a{,,}b)", "aab", "{aab}"},
      {"a{,2}", "a", "invalid"},            // the lower bound's "," is not the separator
      {"a{, ,2}", "a", "invalid"},
      {"a{0}", "a", "invalid"},
      {"a{-1}", "a", "invalid"},
      {"({2}x)", "{2}x", "{{2}x}"},         // a "{" that follows no element is a character
      {"(a**)", "a**", "{a*}"},             // only one quantifier: the second "*" is a character
      {"(a??" "?)", "a?", "{a?}"},             // lazy "??" then a literal "?"
      {"(a+?)", "aaa", "{a}"},
      {"(a+?)b", "aaab", "{aaa}"},
      {"(a*?)b", "aab", "{aa}"},
      {"(a{2,}?)", "aaaa", "{aa}"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST_CASE("regex: repetition never gives back its first occurrence") {
  static const Case cases[] = {
      {"a*ab", "ab", "-"},
      {"a*ab", "aaab", "{}"},
      {"(a*)(ab)", "aaab", "{aa,ab}"},
      {"[^,]*", "abc", "{}"},
      {"([^,]*)", "abc", "{abc}"},
      {"([^,]*),", "ab,c", "{ab}"},
      {"(.*)b", "abab", "{aba}"},
      {"(.*?)b", "abab", "{a}"},
      {"(\\d+)(\\d)", "12345", "{1234,5}"},
      {"(\\d?)(\\d)", "5", "-"},            // one occurrence taken is never given back
      {"x(a*)", "xb", "{}"},                // zero occurrences, nothing captured
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST_CASE("regex: groups and their captures") {
  static const Case cases[] = {
      {"\\d+", "abc123", "{}"},
      {"([a-z]+)(\\d+)", "abc123", "{abc,123}"},
      {"(\\d+)x", "abc123", "-"},
      {"(ab)+", "abab", "{ab,ab}"},
      {"((a)b)+", "abab", "{a,ab,a,ab}"},
      {"(a(b(c)))", "abc", "{c,bc,abc}"},
      {"(ab){2}", "ababab", "{ab,ab}"},
      {"(ab){2,3}c", "abababc", "{ab,ab,ab}"},
      {"(a)*b", "b", "{}"},
      {"(a+){2}", "aaa", "-"},              // the first occurrence's a+ already takes all three
      {"(ab)", "", "-"},
      {"(\\(x\\))", "(x)", "{(x)}"},
      {"(a\\\\)b", "a\\)b", "{a\\)b}"},    // "\)" is skipped when looking for the ")",
      {"(a\\\\)b)", "a\\)b", "{a\\)b}"},   // even right after an escaped backslash
      {"(ab", "xab", "{ab}"},               // an unclosed group runs to the end
      {"((ab)", "ab", "{ab,ab}"},
      {"(^a)", "^a", "{^a}"},               // "^" is an anchor only at the very start
      {"()", "a", "invalid"},
      {"(", "a", "invalid"},
      {"", "a", "invalid"},
      {"^", "a", "invalid"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST_CASE("regex: positions") {
  static const Case cases[] = {
      {"x\\#", "axb", "{@2}"},
      {"\\#x", "aax", "{@2}"},
      {"(a\\#)+", "aab", "{@1,a,@2,a}"},
      {"\\#*a", "ba", "{@1}"},              // a position occurs once whatever its quantifier
      {"\\#{3}a", "a", "{@0}"},
      {"(\\#)", "b", "{@0}"},               // the group consumed nothing: no text capture
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST_CASE("regex: anchors") {
  static const Case cases[] = {
      {"^b", "ab", "-"},
      {"^a", "ab", "{}"},
      {"a$", "aba", "{}"},
      {"a$", "ab", "-"},
      {"(a+)$", "aabaa", "{aa}"},
      {"(a)$", "aa", "{a}"},
      {"(a$)b", "ab", "-"},                  // the anchor inside the group ends its list
      {"a$b", "a$b", "{}"},                  // "$" that is not last is a character
      {"a\\$", "a$", "{}"},
      {"a\\$", "a$x", "-"},                  // a last "$" anchors even when escaped
      {"(a\\$)", "a$x", "{a$}"},
      {"$", "a$", "{}"},
      {"$", "$a", "-"},
      {"[a$", "ba", "{}"},                   // the last "$" is a set member and anchors it
      {"[a$", "a$b", "-"},
      {"^(a*)$", "aaa", "{aaa}"},
      {"^(a*)$", "aab", "-"},
      {"^a*", "", "{}"},                     // an anchored pattern is tried on the empty text
      {"a*", "", "-"},                       // an unanchored one never is
      {"(^)", "^", "{^}"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// Two places where the repetition rules, taken word for word, would report captures
// that are not part of the match; the matcher keeps exactly the occurrences it keeps.
TEST_CASE("regex: giving back occurrences removes exactly their captures") {
  static const Case cases[] = {
      // The group gives back two occurrences; both of their captures go.
      {"(ab)+abab", "ababab", "{ab}"},
      // A character element giving back characters leaves an earlier group's capture alone.
      {"([a-z]+)\\d*\\d", "abc123", "{abc}"},
      // Captures made inside an occurrence that failed part way are dropped with it.
      {"((a)c)?ab", "ab", "{}"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// Within a bounded group each probe sees the occurrences of its own path: the counter
// of the group is the occurrence being matched, not the number of probes so far.
TEST_CASE("regex: bounded groups probe with their own occurrence count") {
  static const Case cases[] = {
      {"(a\\d*){2}x", "a1a2x", "{a1,a2}"},
      {"(a\\d*){1,2}a", "a1a2a", "{a1,a2}"},
      {"(a\\d*){1,2}b", "a1a2a3b", "{a2,a3}"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// Reaching the maximum ends a repetition, but the occurrence that reached it is probed
// first, so a greedy bounded repetition does not give back its last occurrence for an
// earlier position the rest could also have gone on from.
TEST_CASE("regex: a bounded repetition keeps the occurrence that reaches its maximum") {
  static const Case cases[] = {
      {"(\\d{1,3})", "12345", "{123}"},
      {"(a{2,3})", "aaaa", "{aaa}"},
      {"(a{1,3})b", "aaab", "{aaa}"},
      {"(a{1,3})a", "aaaa", "{aaa}"},
      {"(a?)", "a", "{a}"},
      {"(ab){1,2}", "ababab", "{ab,ab}"},
      {"(\\d{1,3}?)", "123", "{1}"},
  };
  checkCases(std::begin(cases), std::end(cases));
}
