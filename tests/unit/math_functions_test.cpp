// The math and conversion built-ins through the table: result types matter as much
// as values (Int stays Int32 or becomes Int64, Abs is always a Double...).
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builtin_call.h"
#include "text/math_functions.h"

using namespace zarnik;
using namespace zarnik::test;

namespace {

// An array of three elements, for the cases that pass a built-in something that is neither number
// nor text.
Variant arrayValue() {
  Variant array;
  REQUIRE(array.setArray1D(3));
  return array;
}

}  // namespace

// Each case gives the function, its arguments and the expected result as kind and text, where 1 is
// Int32, 2 Int64, 3 Double and 4 a string; a last number is the expected error. Halves go away
// from zero on negative places as well: -1250 at -2 is -12.5 hundreds, which becomes -13 and so
// -1300. Extreme counts must not overflow: 1e300 at 100 decimals comes back unchanged.
TEST_CASE("Round halves away from zero at any number of decimals") {
  runBuiltinCases({
      {"ROUND", {D(2.5)}, "3:3"},
      {"ROUND", {D(-2.5)}, "3:-3"},
      {"ROUND", {D(2.4)}, "3:2"},
      {"ROUND", {D(1234.5678), V(2)}, "3:1234.57"},
      {"ROUND", {D(1234.5678), V(-2)}, "3:1200"},
      {"ROUND", {D(-1250), V(-2)}, "3:-1300"},
      {"ROUND", {V(7)}, "3:7"},
      {"ROUND", {S("2.5")}, "3:3"},
      {"ROUND", {D(1.25), V(400)}, "3:1.25"},
      {"ROUND", {D(1e300), V(100)}, "3:1e+300"},
      {"ROUND", {D(-1234.5), V(-400)}, "3:0"},
  });
}

// Int leaves an Int32 alone but turns Doubles and text into Int64, even when the value is small.
// Number picks the kind from the text: "1e3" stops at the e and gives Int32 1, while "1.5e3" has a
// point and gives Double 1500. The two also differ on "0x10", which is 16 to Int and 0 to Number.
TEST_CASE("Int, Number and String convert between kinds") {
  runBuiltinCases({
      {"INT", {D(-1.9)}, "2:-1"},
      {"INT", {V(5)}, "1:5"},
      {"INT", {V64(5000000000)}, "2:5000000000"},
      {"INT", {S("1.9")}, "2:1"},
      {"INT", {S("0x10")}, "2:16"},
      {"INT", {D(1e300)}, "2:-9223372036854775808"},
      {"INT", {arrayValue()}, "1:0", 1},
      {"NUMBER", {S("1.5")}, "3:1.5"},
      {"NUMBER", {S(" 42abc")}, "1:42"},
      {"NUMBER", {S("-3000000000")}, "2:-3000000000"},
      {"NUMBER", {S("0x10")}, "1:0"},
      {"NUMBER", {S("abc")}, "1:0"},
      {"NUMBER", {S("1e3")}, "1:1"},
      {"NUMBER", {S("1.5e3")}, "3:1500"},
      {"NUMBER", {D(2.5)}, "3:2.5"},
      {"NUMBER", {V64(7)}, "2:7"},
      {"STRING", {D(0.1)}, "4:0.1"},
      {"STRING", {V(-4)}, "4:-4"},
  });
}

// Dec takes up to eight digits and wraps, so FFFFFFFF is -1; a ninth digit or a 0x prefix is an
// error. Hex pads to the width asked for. If the value needs more digits it keeps the low ones and
// sets the error, as 256 in two digits gives 00. Width 0 is accepted only for the value 0.
TEST_CASE("Dec and Hex") {
  runBuiltinCases({
      {"DEC", {S("FF")}, "1:255"},
      {"DEC", {S("ff")}, "1:255"},
      {"DEC", {S("FFFFFFFF")}, "1:-1"},
      {"DEC", {S("")}, "1:0"},
      {"DEC", {S("1G")}, "1:0", 1},
      {"DEC", {S("123456789")}, "1:0", 1},
      {"DEC", {S("0x1")}, "1:0", 1},
      {"HEX", {V(255), V(2)}, "4:FF"},
      {"HEX", {V(255), V(4)}, "4:00FF"},
      {"HEX", {V(256), V(2)}, "4:00", 1},
      {"HEX", {V(-1), V(8)}, "4:FFFFFFFF"},
      {"HEX", {V(1), V(9)}, "4:", 1},
      {"HEX", {V(0), V(9)}, "4:", 1},
      {"HEX", {V(0), V(0)}, "4:"},
      {"HEX", {V(5), V(0)}, "4:", 1},
      {"HEX", {V(5), V(-3)}, "4:", 1},
      {"HEX", {S("0x1F"), V(2)}, "4:1F"},
  });
}

// A positive count shifts right and keeps the sign, a negative one shifts left. Only the low five
// bits of the count matter: 33 acts as 1, so 16 becomes 8, and -32 acts as 0. A 64-bit argument is
// cut to its low 32 bits first.
TEST_CASE("bit functions work on 32-bit values and mask shift counts") {
  runBuiltinCases({
      {"BITAND", {V(12), V(10)}, "1:8"},
      {"BITAND", {V(-1), V(255), V(15)}, "1:15"},
      {"BITOR", {V(1), V(2), V(4), V(8)}, "1:15"},
      {"BITXOR", {V(5), V(3), V(1)}, "1:7"},
      {"BITAND", {V64(0x1FFFFFFFFLL), V(-1)}, "1:-1"},
      {"BITNOT", {V(0)}, "1:-1"},
      {"BITNOT", {V(5)}, "1:-6"},
      {"BITSHIFT", {V(-8), V(1)}, "1:-4"},
      {"BITSHIFT", {V(8), V(2)}, "1:2"},
      {"BITSHIFT", {V(1), V(-31)}, "1:-2147483648"},
      {"BITSHIFT", {V(1), V(-32)}, "1:1"},
      {"BITSHIFT", {V(16), V(32)}, "1:16"},
      {"BITSHIFT", {V(16), V(33)}, "1:8"},
      {"BITSHIFT", {V(-1), V(31)}, "1:-1"},
      {"BITSHIFT", {V(3), V(-2147483647 - 1)}, "1:3"},
  });
}

TEST_CASE("bit functions take up to 255 values") {
  Engine engine;
  VariantList args;
  // The shift runs through bits 0 to 30 and leaves out the sign bit, so all the values together
  // give 2^31 - 1, the 2147483647 expected below.
  for (int i = 0; i < 255; ++i) args.append(V(1 << (i % 31)));
  Variant result = V(1);
  builtinEntry(findBuiltin("BITOR")).handler(engine, args, result);
  CHECK(typed(result) == "1:2147483647");
  CHECK(builtinEntry(findBuiltin("BITOR")).maxArgs == 255);
}

// Chr wraps its code at 256, so 321 gives the same letter as 65. IsInt and IsFloat judge a Double
// by its value, so 3.0 counts as an integer and not as a float, yet 1e300 is no integer although
// it is whole. Text that looks like a number passes none of the numeric tests.
TEST_CASE("Asc, Chr and the type tests") {
  runBuiltinCases({
      {"ASC", {S("A")}, "1:65"},
      {"ASC", {S("\xE9")}, "1:233"},
      {"ASC", {S("")}, "1:0"},
      {"CHR", {V(65)}, "4:A"},
      {"CHR", {V(321)}, "4:A"},
      {"CHR", {V(256)}, "4:"},
      {"CHR", {V(233)}, "4:\xE9"},
      {"ISINT", {D(3.0)}, "1:1"},
      {"ISINT", {V64(3)}, "1:1"},
      {"ISINT", {D(3.5)}, "1:0"},
      {"ISINT", {S("3")}, "1:0"},
      {"ISINT", {D(1e300)}, "1:0"},
      {"ISFLOAT", {D(3.0)}, "1:0"},
      {"ISFLOAT", {D(3.5)}, "1:1"},
      {"ISFLOAT", {S("3.5")}, "1:0"},
      {"ISNUMBER", {S("3")}, "1:0"},
      {"ISNUMBER", {D(3)}, "1:1"},
      {"ISSTRING", {S("3")}, "1:1"},
      {"ISSTRING", {V(3)}, "1:0"},
      {"ISARRAY", {arrayValue()}, "1:1"},
      {"ISARRAY", {S("")}, "1:0"},
  });
}

// Mod takes the sign of the dividend: -7 by 3 is -1 and 7 by -3 is 1. Working in Doubles also
// covers the smallest Int32 by -1, where a 32-bit integer remainder would overflow.
TEST_CASE("Abs, Mod and the functions of analysis give Doubles") {
  runBuiltinCases({
      {"ABS", {V(-5)}, "3:5"},
      {"ABS", {S("-2.5")}, "3:2.5"},
      {"MOD", {V(-7), V(3)}, "3:-1"},
      {"MOD", {V(7), V(-3)}, "3:1"},
      {"MOD", {V(-6), V(3)}, "3:-0"},  // fmod keeps the dividend's sign on zero
      {"MOD", {V(6), V(3)}, "3:0"},
      {"MOD", {V(-2147483647 - 1), V(-1)}, "3:-0"},
      {"MOD", {D(7.5), V(2)}, "3:1.5"},
      {"SQRT", {V(16)}, "3:4"},
      {"EXP", {V(0)}, "3:1"},
      {"SIN", {V(0)}, "3:0"},
      {"COS", {V(0)}, "3:1"},
      {"ATAN", {V(1)}, "3:0.785398163397448"},
  });
  // Arguments outside a function's domain give NaN and leave the error at 0, so a script can
  // notice them only from the result.
  for (const char* function : {"SQRT", "LOG", "ASIN", "ACOS"}) {
    INFO(function);
    CallOutcome outcome = callBuiltin(function, {V(-2)});
    CHECK(std::isnan(outcome.result.toDouble()));
    CHECK(outcome.error == 0);
  }
  CHECK(std::isnan(callBuiltin("MOD", {V(5), V(0)}).result.toDouble()));
  CHECK(std::isinf(callBuiltin("LOG", {V(0)}).result.toDouble()));
}

TEST_CASE("Random stays in its range and reports bad ranges") {
  // A fixed seed makes the 2000 rounds repeatable, so a failure shows up again on the next run.
  seedRandom(12345);
  for (int i = 0; i < 2000; ++i) {
    // With the flag at 1 both bounds can be drawn; without it the upper bound is excluded, as the
    // two Double draws below check.
    CallOutcome dice = callBuiltin("RANDOM", {V(1), V(6), V(1)});
    REQUIRE(dice.result.isInt32());
    REQUIRE(dice.result.toInt32() >= 1);
    REQUIRE(dice.result.toInt32() <= 6);
    CallOutcome unit = callBuiltin("RANDOM", {});
    REQUIRE(unit.result.isDouble());
    REQUIRE(unit.result.toDouble() >= 0.0);
    REQUIRE(unit.result.toDouble() < 1.0);
    CallOutcome scaled = callBuiltin("RANDOM", {V(-2), D(-1.5)});
    REQUIRE(scaled.result.toDouble() >= -2.0);
    REQUIRE(scaled.result.toDouble() < -1.5);
    // The full Int32 range spans 2^32 values, more than 32 bits can count, and must still be
    // accepted.
    CallOutcome wide = callBuiltin("RANDOM", {V(-2147483647 - 1), V(2147483647), V(1)});
    REQUIRE(wide.error == 0);
  }
  // Equal bounds are fine for whole numbers, since one value remains. Without the flag the same
  // range is empty and gives error 1, as the first case below shows.
  CHECK(typed(callBuiltin("RANDOM", {V(5), V(5), V(1)}).result) == "1:5");
  runBuiltinCases({
      {"RANDOM", {V(5), V(5)}, "1:0", 1},
      {"RANDOM", {V(6), V(1), V(1)}, "1:0", 1},
      {"RANDOM", {V(0)}, "1:0", 1},
      {"RANDOM", {V(-3)}, "1:0", 1},
      {"RANDOM", {arrayValue(), V(5)}, "1:0", 1},
  });
  // Only a flag of exactly 1 selects whole numbers.
  CHECK(callBuiltin("RANDOM", {V(1), V(6), V(2)}).result.isDouble());
}

TEST_CASE("the same seed gives the same sequence") {
  auto draw = [] {
    std::vector<int32_t> values;
    for (int i = 0; i < 5; ++i) values.push_back(callBuiltin("RANDOM", {V(0), V(1000000), V(1)}).result.toInt32());
    return values;
  };
  // seedRandom takes no engine, so the sequence carries on from one call to the next. Each draw
  // needs its own seeding just before it, and the first five values must be taken before the
  // second.
  seedRandom(99);
  std::vector<int32_t> first = draw();
  seedRandom(99);
  CHECK(draw() == first);
}
