// The code page 1252 table: case pairs outside ASCII, letters without a partner,
// and the bytes that look like letters but are not.
#include <doctest/doctest.h>

#include <string>

#include "text/ansi_case.h"

using namespace zarnik;

namespace {
// Lets the tests write bytes above 0x7F as plain integers, even where char is signed and such
// bytes are negative.
char ch(int code) { return static_cast<char>(code); }
}  // namespace

TEST_CASE("upper and lower case pairs map both ways") {
  struct Pair { int upper; int lower; };
  // The distance within a pair varies: 0x20 for 'A' and 0xC0, 0x10 for 0x8A, 0x60 for 0x9F. A
  // single fixed offset would therefore fail here.
  const Pair pairs[] = {{'A', 'a'}, {'Z', 'z'}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E},
                        {0x9F, 0xFF}, {0xC0, 0xE0}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE}};
  for (const Pair& p : pairs) {
    INFO(p.upper);
    CHECK(ansi::toLower(ch(p.upper)) == ch(p.lower));
    CHECK(ansi::toUpper(ch(p.lower)) == ch(p.upper));
    CHECK(ansi::isUpper(ch(p.upper)));
    CHECK(ansi::isLower(ch(p.lower)));
    CHECK(ansi::isAlpha(ch(p.upper)));
    CHECK(ansi::isAlpha(ch(p.lower)));
  }
}

TEST_CASE("letters without a partner in the code page keep their byte") {
  // 0xDF is the trap: subtracting 0x20 as for its neighbours would give 0xBF, which is
  // punctuation.
  for (int code : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) {
    INFO(code);
    CHECK(ansi::isLower(ch(code)));
    CHECK(ansi::toUpper(ch(code)) == ch(code));
  }
}

TEST_CASE("the modifier circumflex is a letter of neither case") {
  CHECK(ansi::isAlpha(ch(0x88)));
  CHECK_FALSE(ansi::isUpper(ch(0x88)));
  CHECK_FALSE(ansi::isLower(ch(0x88)));
  CHECK(ansi::toUpper(ch(0x88)) == ch(0x88));
}

TEST_CASE("operators, punctuation, digits and controls are not letters") {
  // 0xD7 and 0xF7 lie 0x20 apart inside the accented letter ranges, and '@', '[', '`' and '{'
  // border the ASCII ones, so sloppy range limits show up here.
  for (int code : {0xD7, 0xF7, int('0'), int('@'), int('['), int('`'), int('{'), 0x80, 0xA0, 0xBF, 0x00, 0x7F}) {
    INFO(code);
    CHECK_FALSE(ansi::isAlpha(ch(code)));
    CHECK(ansi::toUpper(ch(code)) == ch(code));
    CHECK(ansi::toLower(ch(code)) == ch(code));
  }
  CHECK(ansi::isAlphaNumeric('7'));
  // Superscript two counts as alphanumeric, but the one-quarter fraction does not.
  CHECK(ansi::isAlphaNumeric(ch(0xB2)));
  CHECK_FALSE(ansi::isAlphaNumeric(ch(0xBC)));
}

TEST_CASE("every byte maps into its own class") {
  for (int code = 0; code < 256; ++code) {
    INFO(code);
    char c = ch(code);
    // The inner parentheses make the condition one bool, as doctest can't split an expression
    // containing &&.
    CHECK_FALSE((ansi::isUpper(c) && ansi::isLower(c)));
    // Only bytes that change must map back, such as 0xFF to 0x9F and back to 0xFF.
    if (ansi::toUpper(c) != c) CHECK(ansi::toLower(ansi::toUpper(c)) == c);
    if (ansi::toLower(c) != c) CHECK(ansi::toUpper(ansi::toLower(c)) == c);
  }
}
