// StringFormat: conversions, escapes, running out of values, conversions that
// printf must never see, and fields far larger than any buffer would be.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/variant.h"
#include "text/string_format.h"

using namespace zarnik;

namespace {

// Turns a format text and a list of values into the call that formatValues expects, and compares
// the result with text written out by hand. The helper puts the format itself in slot 0 of the
// list, so the 1 it passes is the index of the first value. The cases go from plain conversions to
// formats that run out of values or ask for huge fields; each call builds its own list and shares
// no state.
std::string format(const std::string& text, const std::vector<Variant>& values) {
  VariantList args;
  args.append(Variant::fromString(text));
  for (const Variant& v : values) args.append(v);
  return formatValues(text, args, 1);
}

Variant I(int32_t v) { return Variant::fromInt32(v); }
Variant F(double v) { return Variant::fromDouble(v); }
Variant T(const char* v) { return Variant::fromString(v); }

}  // namespace

TEST_CASE("conversions format their values by the printf rules") {
  struct Case {
    const char* format;
    std::vector<Variant> values;
    const char* expected;
  };
  // The integer conversions work on 32 bits, so -1 prints as ffffffff with %x and as 4294967295
  // with %u.
  const Case cases[] = {
      {"%05.2f|%-3d|%s", {F(3.14159), I(7), T("x")}, "03.14|7  |x"},
      {"%d|%i", {T("12abc"), F(-3.9)}, "12|-3"},
      {"%x|%X|%o|%u", {I(-1), I(255), I(8), I(-1)}, "ffffffff|FF|10|4294967295"},
      {"%#x|%+d|% d|%.3d", {I(255), I(5), I(5), I(7)}, "0xff|+5| 5|007"},
      {"%e|%G|%g", {F(12345.678), F(1e-10), T("0.0001")}, "1.234568e+04|1E-10|0.0001"},
      {"%s|%5s|%-5s|%.2s", {F(1.5), T("abc"), T("abc"), T("abc")}, "1.5|  abc|abc  |ab"},
      {"%5.2lf|%I64d|%hd|%lld", {F(3.14159), I(5), I(6), I(7)}, " 3.14|5|6|7"},
      {"%d", {I(-2147483647 - 1)}, "-2147483648"},
  };
  for (const Case& c : cases) {
    INFO(c.format);
    CHECK(format(c.format, c.values) == c.expected);
  }
}

TEST_CASE("escapes and literal percent signs use no value") {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"a\\nb\\rc\\td", "a\nb\rc\td"},
      {"100%% \\% %d", "100% % 1"},
      {"C:\\dir\\x%d", "C:\\dir\\x1"},  // not an escape: both characters stay
      {"\\\\n%d", "\\n1"},
      {"%d\\", "1\\"},                  // a backslash at the end stays
  };
  for (const Case& c : cases) {
    INFO(c.format);
    CHECK(format(c.format, {I(1)}) == c.expected);
  }
}

TEST_CASE("a conversion without a value drops the rest of the format") {
  // The first %d takes the 5, and the blank after it is already written when the second %d finds
  // no value, hence the trailing blank in the result.
  CHECK(format("%d %d", {I(5)}) == "5 ");
  CHECK(format("abc%s and more\\n", {}) == "abc");
  CHECK(format("%% and \\t stay", {}) == "% and \t stay");
  CHECK(format("%d", {I(1), I(2), I(3)}) == "1");
}

TEST_CASE("conversions printf would misread are copied and use their value") {
  // The star conversion is copied as text but still uses up the 1, so the %d after it prints 2.
  CHECK(format("%*d|%d", {I(1), I(2)}) == "%*d|2");
  CHECK(format("%nd|%d", {I(1), I(2)}) == "%nd|2");
  CHECK(format("%1$d|%d", {I(1), I(2)}) == "%1$d|2");
  CHECK(format("%c and %d", {I(65), I(66)}) == "%c and 66");
  CHECK(format("tail %", {I(1)}) == "tail %");
}

TEST_CASE("huge widths, precisions and texts are clamped, never overflow") {
  CHECK(format("%99999999999d", {I(1)}).size() == 65535);
  // The width is cut to 65535, and the bar after the field makes 65536.
  CHECK(format("%-70000s|", {T("a")}).size() == 65536);
  // The 2 counts the "1." in front of the 65535 decimals.
  CHECK(format("%.99999f", {F(1.0)}).size() == 2 + 65535);
  CHECK(format("%99999.99999e", {F(-1e308)}).size() >= 65535);
  std::string longText(70000, 'z');
  CHECK(format("%s", {Variant::fromString(longText)}) == std::string(65535, 'z'));
  CHECK(format("%.3s", {Variant::fromString(longText)}) == "zzz");
}
