// The string built-ins, called through the table as a script calls them: results with
// their types, @error and @extended.
#include <doctest/doctest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "builtin_call.h"

using namespace zarnik;
using namespace zarnik::test;

namespace {

// Flattens a one-dimensional array into a list that one comparison can check. Each element becomes
// its typed text, the form the expected values use: "1:" leads an integer and "4:" a string.
std::vector<std::string> arrayTexts(const Variant& array) {
  std::vector<std::string> texts;
  // The dimension is numbered from 1 but the elements from 0, so for a StringSplit result the
  // first text is the count.
  for (int32_t i = 0; i < array.dimensionSize(1); ++i) {
    const Variant* element = array.peekElement(i);
    // A null pointer from peekElement must not be dereferenced. It becomes "empty", which no
    // expected list holds, so an unfilled slot fails the comparison.
    texts.push_back(element ? typed(*element) : "empty");
  }
  return texts;
}

}  // namespace

// Positions count from 1: StringMid from 3 in "abcdef" starts at "c", and starts of 0 or 7 lie
// outside. A negative count means different things: StringMid then takes the rest of the text,
// while the left, right and trim functions give nothing.
TEST_CASE("sub-strings clamp their counts and give the empty string outside the text") {
  // The smallest 32-bit start is written as -2147483647 - 1 because 2147483648 does not fit an
  // int. With a count of 3 it must be refused like any other start before the text.
  runBuiltinCases({
      {"STRINGLEN", {S("abc")}, "1:3"},
      {"STRINGLEN", {V(-120)}, "1:4"},
      {"STRINGLEFT", {S("abcdef"), V(2)}, "4:ab"},
      {"STRINGLEFT", {S("abc"), V(10)}, "4:abc"},
      {"STRINGLEFT", {S("abc"), V(0)}, "4:"},
      {"STRINGLEFT", {S("abc"), V(-1)}, "4:"},
      {"STRINGRIGHT", {S("abcdef"), V(2)}, "4:ef"},
      {"STRINGRIGHT", {S("abc"), V(10)}, "4:abc"},
      {"STRINGRIGHT", {S("abc"), V(-2)}, "4:"},
      {"STRINGMID", {S("abcdef"), V(3)}, "4:cdef"},
      {"STRINGMID", {S("abcdef"), V(3), V(2)}, "4:cd"},
      {"STRINGMID", {S("abcdef"), V(3), V(-1)}, "4:cdef"},
      {"STRINGMID", {S("abcdef"), V(5), V(99)}, "4:ef"},
      {"STRINGMID", {S("abcdef"), V(3), V(0)}, "4:"},
      {"STRINGMID", {S("abcdef"), V(0)}, "4:"},
      {"STRINGMID", {S("abcdef"), V(7)}, "4:"},
      {"STRINGMID", {S("abcdef"), V(-2147483647 - 1), V(3)}, "4:"},
      {"STRINGTRIMLEFT", {S("abcdef"), V(2)}, "4:cdef"},
      {"STRINGTRIMLEFT", {S("abcdef"), V(0)}, "4:abcdef"},
      {"STRINGTRIMLEFT", {S("abcdef"), V(6)}, "4:"},
      {"STRINGTRIMLEFT", {S("abcdef"), V(-1)}, "4:"},
      {"STRINGTRIMRIGHT", {S("abcdef"), V(2)}, "4:abcd"},
      {"STRINGTRIMRIGHT", {S("abcdef"), V(0)}, "4:abcdef"},
      {"STRINGTRIMRIGHT", {S("abcdef"), V(9)}, "4:"},
      {"STRINGTRIMRIGHT", {S("abcdef"), V(-1)}, "4:"},
  });
}

// The third argument switches case sensitivity on, and the fourth picks the occurrence, counted
// from the right when negative. "aa" lies in "aaaa" at 1, 2 and 3, so occurrence 3 gives 3 and
// occurrence -3 gives 1. Occurrence 0 sets @error 1, whereas a missing occurrence just gives 0.
TEST_CASE("StringInStr counts overlapping matches from either end") {
  runBuiltinCases({
      {"STRINGINSTR", {S("abcabc"), S("bc")}, "1:2"},
      {"STRINGINSTR", {S("abcabc"), S("bc"), V(0), V(2)}, "1:5"},
      {"STRINGINSTR", {S("abcabc"), S("bc"), V(0), V(3)}, "1:0"},
      {"STRINGINSTR", {S("abcabc"), S("bc"), V(0), V(-1)}, "1:5"},
      {"STRINGINSTR", {S("abcabc"), S("bc"), V(0), V(-2)}, "1:2"},
      {"STRINGINSTR", {S("abcabc"), S("bc"), V(0), V(-3)}, "1:0"},
      {"STRINGINSTR", {S("abcabc"), S("BC")}, "1:2"},
      {"STRINGINSTR", {S("abcabc"), S("BC"), V(1)}, "1:0"},
      {"STRINGINSTR", {S("aaaa"), S("aa"), V(0), V(3)}, "1:3"},
      {"STRINGINSTR", {S("aaaa"), S("aa"), V(0), V(-3)}, "1:1"},
      {"STRINGINSTR", {S("abc"), S("abcd")}, "1:0"},
      {"STRINGINSTR", {S("abc"), S("")}, "1:1"},
      {"STRINGINSTR", {S(""), S("")}, "1:0"},
      {"STRINGINSTR", {S("abc"), S("b"), V(0), V(0)}, "1:0", 1},
      {"STRINGINSTR", {S("\xC4pfel"), S("\xE4")}, "1:0"},  // only ASCII letters fold
  });
}

// Partners are not a fixed distance apart: 0xE4 and 0xC4 differ by 32, but 0x9A and 0x8A by 16 and
// 0xFF and 0x9F by 96. Adding or subtracting 32 would therefore fail here. 0xDF has no capital in
// the code page and stays as it is. A number comes back as a string.
TEST_CASE("case conversion follows code page 1252") {
  runBuiltinCases({
      {"STRINGUPPER", {S("abc \xE4\xF6\xFC\xFF\x9A\xDF")}, "4:ABC \xC4\xD6\xDC\x9F\x8A\xDF"},
      {"STRINGLOWER", {S("ABC \xC4\xD6\xDC\x9F\x8A")}, "4:abc \xE4\xF6\xFC\xFF\x9A"},
      {"STRINGUPPER", {V(12)}, "4:12"},
  });
}

// The type of the second argument picks the mode. An integer is a position from 1, and the
// replacement overwrites as many characters as it has. It must fit: in "abcdef", "XY" at 5 ends at
// 6 and passes, but at 6 it would end at 7 and gives @error 1. The 64-bit extremes catch a range
// check whose own arithmetic overflows.
TEST_CASE("StringReplace by text and by position") {
  // The two numbers after the expected text are @error and @extended; for a text search @extended
  // is the number of replacements. Replaced text is not searched again, so "aaa" with "a" turned
  // into "aa" ends after three.
  runBuiltinCases({
      {"STRINGREPLACE", {S("aaa"), S("a"), S("b")}, "4:bbb", 0, 3},
      {"STRINGREPLACE", {S("aaa"), S("a"), S("b"), V(2)}, "4:bba", 0, 2},
      {"STRINGREPLACE", {S("aaa"), S("a"), S("b"), V(-1)}, "4:bbb", 0, 3},
      {"STRINGREPLACE", {S("aAa"), S("a"), S("b"), V(0), V(1)}, "4:bAb", 0, 2},
      {"STRINGREPLACE", {S("aAa"), S("A"), S("xx")}, "4:xxxxxx", 0, 3},
      {"STRINGREPLACE", {S("aaa"), S("a"), S("aa")}, "4:aaaaaa", 0, 3},
      {"STRINGREPLACE", {S("abab"), S("aba"), S("")}, "4:b", 0, 1},
      {"STRINGREPLACE", {S("abc"), S("x"), S("y")}, "4:abc", 0, 0},
      {"STRINGREPLACE", {S("abc"), S(""), S("y")}, "1:1"},
      {"STRINGREPLACE", {S("abcdef"), V(3), S("XY")}, "4:abXYef"},
      {"STRINGREPLACE", {S("abcdef"), V(5), S("XY")}, "4:abcdXY"},
      {"STRINGREPLACE", {S("abcdef"), V64(1), S("XY")}, "4:XYcdef"},
      {"STRINGREPLACE", {S("abcdef"), V(6), S("XY")}, "4:", 1},
      {"STRINGREPLACE", {S("abcdef"), V(0), S("XY")}, "4:", 1},
      {"STRINGREPLACE", {S("abc"), V64(INT64_MAX), S("xyz")}, "4:", 1},
      {"STRINGREPLACE", {S("abc"), V64(INT64_MAX - 1), S("")}, "4:", 1},
      {"STRINGREPLACE", {S("abc"), V64(INT64_MIN), S("x")}, "4:", 1},
      {"STRINGREPLACE", {S("abc"), V64(int64_t{1} << 32), S("x")}, "4:", 1},
      {"STRINGREPLACE", {S("abc"), V(4), S("")}, "4:abc"},
      {"STRINGREPLACE", {S("abcdef"), S("3"), S("XY")}, "4:abcdef"},  // a string is searched for
  });
}

// The StringStripWS flags add up: 1 strips the front, 2 the end, 4 shrinks each run to one space,
// and 8 removes all white space and overrides 4. StringAddCR puts a CR before each LF even where
// one already stands, so "\r\n" becomes "\r\r\n".
TEST_CASE("StringStripCR, StringAddCR and StringStripWS") {
  runBuiltinCases({
      {"STRINGSTRIPCR", {S("a\r\nb\rc")}, "4:a\nbc"},
      {"STRINGADDCR", {S("a\nb\r\nc")}, "4:a\r\nb\r\r\nc"},
      {"STRINGSTRIPWS", {S("  a  b "), V(1 + 2 + 4)}, "4:a b"},
      {"STRINGSTRIPWS", {S(" \t a \r\n b "), V(1)}, "4:a \r\n b "},
      {"STRINGSTRIPWS", {S(" a b \t"), V(2)}, "4: a b"},
      {"STRINGSTRIPWS", {S(" a \t\n b "), V(4)}, "4: a b "},
      {"STRINGSTRIPWS", {S(" a \t\v\f b "), V(8 + 4)}, "4:ab"},
      {"STRINGSTRIPWS", {V(42), V(1)}, "1:42"},  // nothing removed: the number stays
      {"STRINGSTRIPWS", {V(42), V(4)}, "4:42"},
      {"STRINGSTRIPWS", {S(" x "), V(0)}, "4: x "},
      {"STRINGSTRIPWS", {S("   "), V(1)}, "4:"},
  });
  Variant array;
  // The array needs a statement of its own, since its creation can fail and must be checked before
  // the call. The built-in answers an array with 1 and @error 1.
  REQUIRE(array.setArray1D(2));
  runBuiltinCases({{"STRINGSTRIPWS", {array, V(1)}, "1:1", 1}});
}

// Without flag 1 each character of the delimiter splits by itself, so "a<>b" has an empty part
// between "<" and ">". With flag 1 the whole delimiter is matched from the left, with case:
// "aXXXb" by "XX" leaves "Xb".
TEST_CASE("StringSplit by characters, by a whole delimiter and into characters") {
  struct SplitCase {
    std::vector<Variant> args;
    // Element 0 is the count of the parts that follow it.
    std::vector<std::string> parts;
    // 1 when no delimiter occurs, 2 for the flag value 2; both still return the whole text as a
    // single part.
    int32_t error;
  };
  const SplitCase cases[] = {
      {{S("a,b,,c"), S(",")}, {"1:4", "4:a", "4:b", "4:", "4:c"}, 0},
      {{S("a,b;c"), S(",;")}, {"1:3", "4:a", "4:b", "4:c"}, 0},
      {{S(",a,"), S(",")}, {"1:3", "4:", "4:a", "4:"}, 0},
      {{S("abc"), S(";")}, {"1:1", "4:abc"}, 1},
      {{S("abc"), S("")}, {"1:3", "4:a", "4:b", "4:c"}, 0},
      {{S(""), S("")}, {"1:0"}, 0},
      {{S(""), S(",")}, {"1:1", "4:"}, 1},
      {{S("a<>b<>>c"), S("<>"), V(1)}, {"1:3", "4:a", "4:b", "4:>c"}, 0},
      {{S("aXXXb"), S("XX"), V(1)}, {"1:2", "4:a", "4:Xb"}, 0},
      {{S("a<>b"), S("<>"), V(0)}, {"1:3", "4:a", "4:", "4:b"}, 0},
      {{S("A<>b"), S("a"), V(1)}, {"1:1", "4:A<>b"}, 1},
      {{S("a,b"), S(","), V(2)}, {"1:1", "4:a,b"}, 2},
  };
  for (const SplitCase& c : cases) {
    // A new engine for each case keeps an @error left by one case from satisfying the next.
    Engine engine;
    VariantList args;
    for (const Variant& a : c.args) args.append(a);
    // Starts as an integer, so a handler that never writes its result fails the array check below.
    Variant result = V(1);
    INFO(c.args[0].toText(), " by ", c.args[1].toText());
    builtinEntry(findBuiltin("STRINGSPLIT")).handler(engine, args, result);
    REQUIRE(result.isArray());
    CHECK(arrayTexts(result) == c.parts);
    CHECK(engine.error == c.error);
  }
}

// Long texts: the parts are found in batches and written block by block, so the
// places where a batch or a block of elements ends must lose and repeat nothing.
TEST_CASE("StringSplit of long texts agrees with a plain split") {
  // The seed is fixed and the standard defines this generator's output, so a failing round number
  // names the same text on each run.
  std::mt19937 rng(1913);
  const std::string alphabet = "ab,;cdefghijklmnopqrstuvwxyz0123456789";
  for (int round = 0; round < 40; ++round) {
    std::string text;
    const size_t length = rng() % 6000;
    // Odd rounds draw only from the first four characters, "ab,;", which gives many short parts;
    // even rounds use all 38 and give long ones. The order of the alphabet matters for this.
    for (size_t i = 0; i < length; ++i) text += alphabet[rng() % (round % 2 ? 4 : alphabet.size())];
    // In the rounds with "," alone, ";" must stay in the parts as ordinary text.
    const std::string delimiters = round % 3 == 0 ? ",;" : ",";
    std::vector<std::string> expected{""};
    for (char c : text) {
      if (delimiters.find(c) != std::string::npos) {
        expected.emplace_back();
      } else {
        expected.back() += c;
      }
    }
    // The prefix goes on before the count is inserted, or the count would get a "4:" too. For
    // "a,b" the list becomes "1:2", "4:a", "4:b".
    for (std::string& part : expected) part = "4:" + part;
    expected.insert(expected.begin(), "1:" + std::to_string(expected.size()));
    Engine engine;
    VariantList args;
    args.append(S(text));
    args.append(S(delimiters));
    Variant result;
    CAPTURE(round);
    builtinEntry(findBuiltin("STRINGSPLIT")).handler(engine, args, result);
    REQUIRE(result.isArray());
    // @error is left unchecked: a text that happens to hold no delimiter gives a matching array
    // but sets @error 1.
    CHECK(arrayTexts(result) == expected);
  }
}

// An array holds at most 16,777,215 elements; a split into more parts cannot be an
// array, and the string functions never stop the script.
TEST_CASE("StringSplit into more parts than an array holds gives @error 3") {
  // 16,777,214 delimiters: 16,777,215 parts and the count; one fewer fits.
  const std::string commas(16'777'214, ',');
  struct Case {
    std::string text;
    const char* delimiters;
    int32_t error;
  };
  // The count takes an element too: 16,777,214 commas need 16,777,216 elements, one too many,
  // while one comma fewer needs exactly 16,777,215.
  const Case cases[] = {
      {commas, ",", 3},
      {commas + "x", "", 3},  // one element per character
      {commas.substr(1), ",", 0},
      {commas, "", 0},
  };
  for (const Case& c : cases) {
    // Only the size is captured, as a failure would otherwise print millions of characters.
    CAPTURE(c.text.size());
    CAPTURE(c.delimiters);
    Engine engine;
    const CallOutcome outcome = callBuiltin(engine, "STRINGSPLIT", {S(c.text), S(c.delimiters)});
    CHECK(outcome.status == 0);
    CHECK(outcome.error == c.error);
    if (c.error == 0) {
      // The size includes the count element. Comparing it alone avoids building a text for every
      // element.
      CHECK(outcome.result.dimensionSize(1) == 16'777'215);
    } else {
      CHECK(typed(outcome.result) == "4:");
    }
  }
}

// A float needs a point and at least one digit, with an optional sign but no exponent or leading
// space; numbers are judged by their text. The digit test takes ASCII only: it refuses 0xB2,
// although the table in text/ansi_case.cpp classes that byte as a digit. The letter tests do take
// 1252 letters such as 0xDF and 0xFF.
TEST_CASE("number and character-class tests") {
  runBuiltinCases({
      {"STRINGISFLOAT", {S("1.5")}, "1:1"},
      {"STRINGISFLOAT", {S("-1.")}, "1:1"},
      {"STRINGISFLOAT", {S(".5")}, "1:1"},
      {"STRINGISFLOAT", {S("+.5")}, "1:1"},
      {"STRINGISFLOAT", {D(1.5)}, "1:1"},
      {"STRINGISFLOAT", {S("1")}, "1:0"},
      {"STRINGISFLOAT", {S("1e5")}, "1:0"},
      {"STRINGISFLOAT", {S("")}, "1:0"},
      {"STRINGISFLOAT", {S(".")}, "1:0"},
      {"STRINGISFLOAT", {S("-.")}, "1:0"},
      {"STRINGISFLOAT", {S("1.2.3")}, "1:0"},
      {"STRINGISFLOAT", {S(" 1.5")}, "1:0"},
      {"STRINGISINT", {S("+5")}, "1:1"},
      {"STRINGISINT", {S("-0")}, "1:1"},
      {"STRINGISINT", {V(5)}, "1:1"},
      {"STRINGISINT", {S("-")}, "1:0"},
      {"STRINGISINT", {S("1.0")}, "1:0"},
      {"STRINGISINT", {S("")}, "1:0"},
      {"STRINGISALPHA", {S("abc\xC4\xDF")}, "1:1"},
      {"STRINGISALPHA", {S("ab1")}, "1:0"},
      {"STRINGISALPHA", {S("")}, "1:0"},
      {"STRINGISALNUM", {S("ab1\xE9")}, "1:1"},
      {"STRINGISALNUM", {S("ab 1")}, "1:0"},
      {"STRINGISDIGIT", {S("0123456789")}, "1:1"},
      {"STRINGISDIGIT", {S("12\xB2")}, "1:0"},
      {"STRINGISXDIGIT", {S("09afAF")}, "1:1"},
      {"STRINGISXDIGIT", {S("0x1")}, "1:0"},
      {"STRINGISLOWER", {S("abc\xFF")}, "1:1"},
      {"STRINGISLOWER", {S("abC")}, "1:0"},
      {"STRINGISLOWER", {S("ab1")}, "1:0"},
      {"STRINGISUPPER", {S("AB\xC0")}, "1:1"},
      {"STRINGISUPPER", {S("AB ")}, "1:0"},
      {"STRINGISSPACE", {S(" \t\n\v\f\r")}, "1:1"},
      {"STRINGISSPACE", {S(" x")}, "1:0"},
      {"STRINGISASCII", {S("\x01~\x7F")}, "1:1"},
      {"STRINGISASCII", {S("a\x80")}, "1:0"},
  });
}
