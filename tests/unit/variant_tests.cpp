// Variant: conversions, truth, arithmetic, comparisons and array storage.
#include <doctest/doctest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/variant.h"

using zarnik::Variant;
using zarnik::VariantList;
using zarnik::VariantType;

namespace {

// Exercises Variant, a value that can hold a number, a pointer, a string or an array, through
// short helpers and tables of inputs with expected results. Array work follows one order:
// makeArray, beginSubscripts, one pushSubscript per dimension or index, then dimension to size the
// array or element to reach into it. Many of the later tests turn on sharing: copies of a text or
// an array use the same storage until one is changed, so these tests change one copy by some path
// and check that the other still reads as before.
Variant str(const char* s) { return Variant::fromString(s); }
Variant i32(int32_t v) { return Variant::fromInt32(v); }
Variant i64(int64_t v) { return Variant::fromInt64(v); }
Variant dbl(double v) { return Variant::fromDouble(v); }
Variant array2d(int a, int b) {
  Variant v;
  v.makeArray();
  v.beginSubscripts();
  v.pushSubscript(a);
  v.pushSubscript(b);
  v.dimension();
  return v;
}

}  // namespace

TEST_CASE("toText of each type") {
  // Doubles are written with at most 15 significant digits, so a third ends after 15 threes and
  // 2.0 is just "2". A pointer is padded with zeros to eight hex digits, and an array has the
  // empty text.
  struct Case {
    Variant value;
    const char* text;
  } cases[] = {
      {i32(-42), "-42"},
      {i64(4294967294LL), "4294967294"},
      {dbl(0.1), "0.1"},
      {dbl(1.0 / 3.0), "0.333333333333333"},
      {dbl(1e20), "1e+20"},
      {dbl(2.0), "2"},
      {str("abc"), "abc"},
      {Variant::fromPointer(0x1A2B), "00001A2B"},
      {array2d(2, 2), ""},
  };
  for (const Case& c : cases) {
    std::string appended = "<";
    c.value.appendTextTo(appended);  // without the cache, then with it
    CHECK(appended == std::string("<") + c.text);
    CHECK(c.value.toText() == c.text);
    c.value.appendTextTo(appended);
    CHECK(appended == std::string("<") + c.text + c.text);
  }
}

TEST_CASE("string conversions to numbers") {
  struct Case {
    const char* text;
    double asDouble;
    int32_t asInt32;
    int64_t asInt64;
  } cases[] = {
      {"0x1A", 26, 26, 26},
      {"0X1a", 26, 26, 26},
      {"0x1G", 0, 0, 0},
      {"0x123456789", 0, 0, 0},
      {"0xFFFFFFFF", -1, -1, -1},
      {"0x", 0, 0, 0},
      {" 0x1A", 0, 0, 0},
      {"  12abc", 12, 12, 12},
      {"1e3", 1000, 1, 1},
      {"-2.5x", -2.5, -2, -2},
      {"+7", 7, 7, 7},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {".5", 0.5, 0, 0},
      {"1e", 1, 1, 1},
      {"4294967297", 4294967297.0, 1, 4294967297LL},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const Variant v = str(c.text);
    CHECK(v.toDouble() == doctest::Approx(c.asDouble));
    CHECK(v.toInt32() == c.asInt32);
    CHECK(v.toInt64() == c.asInt64);
  }
}

TEST_CASE("double to integer truncates toward zero and keeps the low 32 bits") {
  // The low 32 bits are read as signed: 3000000000 - 4294967296 = -1294967296.
  CHECK(dbl(3000000000.0).toInt32() == -1294967296);
  CHECK(dbl(-2.9).toInt32() == -2);
  CHECK(dbl(2.9).toInt64() == 2);
  // A value too large for Int64 gives the smallest Int64, not the largest.
  CHECK(dbl(1e300).toInt64() == INT64_MIN);
  CHECK(dbl(std::nan("")).toInt32() == 0);
  CHECK(i64(0x100000005LL).toInt32() == 5);
}

TEST_CASE("truth") {
  CHECK_FALSE(str("").isTrue());
  CHECK(str("0").isTrue());
  CHECK(str(" ").isTrue());
  CHECK_FALSE(dbl(0.0).isTrue());
  CHECK_FALSE(dbl(std::nan("")).isTrue());
  CHECK(dbl(0.5).isTrue());
  CHECK_FALSE(array2d(1, 1).isTrue());
  CHECK(Variant::fromPointer(1).isTrue());
  CHECK_FALSE(i64(0).isTrue());
}

TEST_CASE("arithmetic result types") {
  // An Int32 result that does not fit widens to Int64, so 2147483647 * 2 is 4294967294. Int64 has
  // nothing wider and wraps: INT64_MAX + 1 becomes the smallest value. A string or Double operand
  // makes the result a Double, and so does division, even 6 / 3.
  struct Case {
    Variant left;
    char op;
    Variant right;
    VariantType type;
    const char* text;
  } cases[] = {
      {i32(2147483647), '*', i32(2), VariantType::Int64, "4294967294"},
      {i32(-2147483647 - 1), '*', i32(-1), VariantType::Int64, "2147483648"},
      {i32(2147483647), '+', i32(1), VariantType::Int64, "2147483648"},
      {i32(5), '-', i32(7), VariantType::Int32, "-2"},
      {i32(1), '+', str("2"), VariantType::Double, "3"},
      {i32(5), '*', dbl(0.5), VariantType::Double, "2.5"},
      {i32(6), '/', i32(3), VariantType::Double, "2"},
      {i64(INT64_MAX), '+', i32(1), VariantType::Int64, "-9223372036854775808"},
      {str("4"), '+', str("5"), VariantType::Double, "9"},
      {dbl(1.5), '+', i64(2), VariantType::Double, "3.5"},
      {i32(1), '/', i32(0), VariantType::Double, "inf"},
  };
  for (Case& c : cases) {
    CAPTURE(c.text);
    switch (c.op) {
      case '+': c.left.add(c.right); break;
      case '-': c.left.subtract(c.right); break;
      case '*': c.left.multiply(c.right); break;
      default: c.left.divide(c.right); break;
    }
    CHECK(c.left.type() == c.type);
    CHECK(c.left.toText() == c.text);
  }
}

TEST_CASE("arithmetic leaves arrays and pointers alone, concat and not") {
  Variant a = array2d(2, 2);
  a.add(i32(1));
  CHECK(a.isArray());
  Variant p = Variant::fromPointer(16);
  p.multiply(i32(2));
  CHECK(p.pointerValue() == 16);
  Variant c = i32(1);
  c.concat(dbl(2.5));
  CHECK(c.isString());
  CHECK(c.toText() == "12.5");
  Variant arrayLeft = array2d(1, 1);
  // Unlike add, concat does replace an array, which counts as the empty text.
  arrayLeft.concat(str("x"));
  CHECK(arrayLeft.toText() == "x");

  // logicalNot goes by the Int32 value and not by isTrue: 0.5 and "abc" convert to 0 and give 1,
  // though isTrue holds for 0.5 and for non-empty strings. 0x100000000 gives 1 because its low 32
  // bits are zero.
  struct NotCase {
    Variant value;
    int32_t result;
  } nots[] = {{i32(0), 1}, {dbl(0.5), 1}, {str("abc"), 1}, {str("1"), 0}, {i64(0x100000000LL), 1}, {i32(7), 0}};
  for (NotCase& n : nots) {
    n.value.logicalNot();
    CHECK(n.value.isInt32());
    CHECK(n.value.toInt32() == n.result);
  }
}

TEST_CASE("comparisons") {
  // loose =, <, >, ==
  struct Case {
    // Two strings compare as text without regard to case, so "10" is less than "9"; with a number
    // on one side both compare as numbers, so "abc" equals 0. In these rows an array is neither
    // equal to, less than nor greater than the other side, and a pointer equals a pointer but not
    // the same number.
    Variant left;
    Variant right;
    // The strict column agrees with comparing the texts, case included: 1 and 1.0 are both "1",
    // and an array and "" are both empty.
    bool equal, less, greater, strict;
  } cases[] = {
      {str("abc"), str("ABC"), true, false, false, false},
      {str("10"), str("9"), false, true, false, false},
      {str("10"), i32(9), false, false, true, false},
      {str("abc"), i32(0), true, false, false, false},
      {i32(1), dbl(1.0), true, false, false, true},
      {i64(5000000000LL), i32(1), false, false, true, false},
      {array2d(1, 1), array2d(1, 1), false, false, false, true},
      {array2d(1, 1), str(""), false, false, false, true},
      {Variant::fromPointer(5), Variant::fromPointer(5), true, false, false, true},
      {Variant::fromPointer(5), i32(5), false, false, false, false},
      {str("a"), str("B"), false, true, false, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.left.toText());
    CAPTURE(c.right.toText());
    CHECK(c.left.looseEquals(c.right) == c.equal);
    CHECK(c.left.lessThan(c.right) == c.less);
    CHECK(c.left.greaterThan(c.right) == c.greater);
    CHECK(c.left.strictEquals(c.right) == c.strict);
  }
}

TEST_CASE("arrays: dimension limits, elements and deep copies") {
  Variant big;
  big.makeArray();
  big.beginSubscripts();
  big.pushSubscript(4096);
  big.pushSubscript(4096);
  // 4096 * 4096 is 16,777,216, one more than an array may hold; 4095 * 4096 is 16,773,120 and
  // fits.
  CHECK_FALSE(big.dimension());
  big.beginSubscripts();
  big.pushSubscript(4095);
  big.pushSubscript(4096);
  CHECK(big.dimension());
  // Index 0 gives the number of dimensions, and an index past the last one gives 0.
  CHECK(big.dimensionSize(0) == 2);
  CHECK(big.dimensionSize(2) == 4096);
  CHECK(big.dimensionSize(3) == 0);

  Variant tooMany;
  tooMany.makeArray();
  tooMany.beginSubscripts();
  for (int i = 0; i < 64; ++i) CHECK(tooMany.pushSubscript(1));
  CHECK_FALSE(tooMany.pushSubscript(1));

  Variant a = array2d(3, 4);
  a.beginSubscripts();
  a.pushSubscript(2);
  a.pushSubscript(3);
  // The last subscript moves fastest: 2 * 4 + 3 = 11 in a 3 by 4 array.
  CHECK(a.flatIndex() == 11);
  a.element()->setString("x");
  a.beginSubscripts();
  a.pushSubscript(3);
  a.pushSubscript(0);
  CHECK(a.element() == nullptr);
  a.beginSubscripts();
  a.pushSubscript(1);
  CHECK(a.element() == nullptr);  // wrong number of subscripts

  Variant copy = a;
  copy.elementAt(11)->setString("changed");
  CHECK(a.peekElement(11)->toText() == "x");
  // Element 0 was not written, but taking element 11 brought it into being too, so the peek is not
  // null and reads 0.
  CHECK(copy.peekElement(0)->toInt32() == 0);
  Variant unused = array2d(2, 2);
  CHECK(unused.elementAt(3)->isInt32());
  CHECK(unused.elementAt(3)->toInt32() == 0);
}

TEST_CASE("copyPreserving keeps what fits in the same number of dimensions") {
  Variant old;
  REQUIRE(old.setArray1D(3));
  for (int i = 0; i < 3; ++i) old.elementAt(i)->setInt32(i + 10);
  Variant grown;
  REQUIRE(grown.setArray1D(5));
  grown.copyPreserving(old);
  CHECK(grown.peekElement(2)->toInt32() == 12);
  CHECK(grown.peekElement(3)->toInt32() == 0);

  Variant square = array2d(2, 2);
  square.elementAt(3)->setInt32(7);  // [1][1]
  Variant wider = array2d(3, 3);
  // [1][1] is flat index 1 * 2 + 1 = 3 in the old array and 1 * 3 + 1 = 4 in the new one, so the
  // copy has to go by subscripts and not by flat index.
  wider.copyPreserving(square);
  CHECK(wider.peekElement(4)->toInt32() == 7);  // [1][1] of a 3x3 array

  Variant flat;
  REQUIRE(flat.setArray1D(4));
  flat.copyPreserving(square);  // different number of dimensions: nothing
  for (int i = 0; i < 4; ++i) CHECK(flat.peekElement(i) == nullptr);
}

TEST_CASE("assigning an element of an array to the array itself") {
  Variant a;
  REQUIRE(a.setArray1D(2));
  a.elementAt(1)->setString("inner");
  // The source lives inside the storage that this assignment gives up, so its value must be
  // secured before the array goes. The same holds for assign with a nested array below.
  a = *a.elementAt(1);
  CHECK(a.toText() == "inner");
  Variant b;
  REQUIRE(b.setArray1D(1));
  REQUIRE(b.elementAt(0)->setArray1D(2));
  b.assign(*b.elementAt(0));
  CHECK(b.dimensionSize(1) == 2);
}

// A copy of an array shares its elements until one of the two changes them: whatever
// changes one, through whichever path, the other keeps what it held.
TEST_CASE("copies of an array keep their own elements whatever happens to the other") {
  auto filled = [] {
    Variant a = array2d(2, 3);
    // Gives e0 to e5; the last is then replaced by a nested array whose element 1 is 51.
    for (int i = 0; i < 6; ++i) a.elementAt(i)->setString(std::string{'e', static_cast<char>('0' + i)});
    REQUIRE(a.elementAt(5)->setArray1D(2));  // a nested array
    a.elementAt(5)->elementAt(1)->setInt32(51);
    return a;
  };
  // Reads through a const reference and peekElement, so that describing an array does not create
  // elements in it. A dash marks an element that does not exist, and a nested array shows only its
  // element 1.
  auto describe = [](const Variant& a) {
    std::string out = std::to_string(a.dimensionSize(1)) + "x" + std::to_string(a.dimensionSize(2)) + ":";
    for (int i = 0; i < a.dimensionSize(1) * a.dimensionSize(2); ++i) {
      const Variant* e = a.peekElement(i);
      out += e == nullptr ? "-" : (e->isArray() ? "[" + e->peekElement(1)->toText() + "]" : e->toText());
      out += ",";
    }
    return out;
  };
  const std::string before = "2x3:e0,e1,e2,e3,e4,[51],";
  struct Case {
    const char* name;
    std::function<void(Variant&)> change;
    std::string after;
  };
  // [1][0] of a 2 by 3 array is flat index 1 * 3 + 0 = 3, the element that reads "e3!" afterwards.
  const int32_t cell[] = {1, 0};
  const Case cases[] = {
      {"elementAt", [](Variant& a) { a.elementAt(0)->setInt32(9); }, "2x3:9,e1,e2,e3,e4,[51],"},
      {"element by subscripts", [&](Variant& a) { a.element(cell, 2)->concat(str("!")); }, "2x3:e0,e1,e2,e3!,e4,[51],"},
      {"pushed subscripts", [](Variant& a) { a.beginSubscripts(); a.pushSubscript(0); a.pushSubscript(1); a.element()->reset(); },
       "2x3:e0,0,e2,e3,e4,[51],"},
      {"dimensioned again", [](Variant& a) { a.beginSubscripts(); a.pushSubscript(1); a.pushSubscript(2); CHECK(a.dimension()); },
       "1x2:-,-,"},
      {"grown keeping its elements",
       [](Variant& a) {
         // dimension() drops the elements, so a copy must hold them until copyPreserving has put
         // them back; e3 at [1][0] then moves from flat index 3 to 4.
         Variant old = a;
         a.beginSubscripts(); a.pushSubscript(2); a.pushSubscript(4); CHECK(a.dimension());
         a.copyPreserving(old);
       },
       "2x4:e0,e1,e2,0,e3,e4,[51],0,"},
      {"nested array changed", [](Variant& a) { a.elementAt(5)->elementAt(1)->setInt32(7); }, "2x3:e0,e1,e2,e3,e4,[7],"},
      {"through arrayData", [](Variant& a) { a.arrayData()->blocks[0][2].setString("raw"); }, "2x3:e0,e1,raw,e3,e4,[51],"},
      {"replaced by a number", [](Variant& a) { a.setInt32(3); }, "0x0:"},
      {"an element given the whole array",
       [](Variant& a) {
         // This copy makes the storage shared, so a takes its own elements before element 0 is
         // overwritten. That element then shows as [e1], the element 1 of the array it was given.
         Variant whole = a;
         *a.elementAt(0) = whole;
       },
       "2x3:[e1],e1,e2,e3,e4,[51],"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    for (int side = 0; side < 2; ++side) {
      Variant original = filled();
      Variant copy = original;
      // On a non-const Variant arrayData hands out elements that may be written, so it has to end
      // the sharing; the const form only looks.
      const Variant& readOnly = copy;
      CHECK(readOnly.arrayData() == static_cast<const Variant&>(original).arrayData());  // a count, not a copy
      c.change(side == 0 ? copy : original);
      CHECK(describe(side == 0 ? copy : original) == c.after);
      CHECK(describe(side == 0 ? original : copy) == before);
    }
  }
}

// An element that is given the very array holding it (through a pointer taken while the
// array was not shared) gets the elements as they were, not the array itself: an array
// must never hold itself.
TEST_CASE("an array given to one of its own elements holds a copy of its elements") {
  for (bool move : {false, true}) {
    CAPTURE(move);
    Variant a;
    REQUIRE(a.setArray1D(2));
    a.elementAt(1)->setString("one");
    Variant* first = a.elementAt(0);
    // Now both variables share the storage that first points into, so merely sharing it with that
    // element as well would put the array inside itself.
    Variant whole = a;
    if (move) {
      *first = std::move(whole);
    } else {
      first->assign(whole);
    }
    const Variant* inner = a.peekElement(0);
    REQUIRE(inner->isArray());
    CHECK(inner->peekElement(1)->toText() == "one");
    CHECK_FALSE(inner->peekElement(0)->isArray());
    a.elementAt(1)->setString("changed");
    CHECK(a.peekElement(0)->peekElement(1)->toText() == "one");
  }
}

TEST_CASE("elementValue reads without taking the elements") {
  Variant a = array2d(2, 2);
  a.elementAt(3)->setString("x");
  const Variant copy = a;
  const int32_t used[] = {1, 1}, unused[] = {0, 0}, outside[] = {2, 0};
  CHECK(copy.elementValue(used, 2)->toText() == "x");
  CHECK(copy.elementValue(unused, 2)->isInt32());
  CHECK(copy.elementValue(unused, 2)->toText() == "0");
  CHECK(copy.elementValue(outside, 2) == nullptr);
  CHECK(copy.elementValue(used, 1) == nullptr);
  CHECK(str("text").elementValue(used, 2) == nullptr);
  // Still the same storage: none of the reads above made the copy take its own elements.
  CHECK(copy.arrayData() == static_cast<const Variant&>(a).arrayData());
}

TEST_CASE("strings cut at an embedded NUL and the text cache follows changes") {
  Variant v;
  // The length is given because a view made from the plain literal would already end at the NUL
  // and test nothing.
  v.setString(std::string_view("ab\0cd", 5));
  CHECK(v.toText() == "ab");
  Variant n = i32(5);
  // This call fills the text cache, which add must then discard, or the last check would still
  // read "5".
  CHECK(n.toText() == "5");
  n.add(i32(1));
  CHECK(n.toText() == "6");
}

// Texts are shared between copies until one of them changes; every copy must keep
// reading its own value whatever happens to the others.
TEST_CASE("copies of a text keep their own value whatever happens to the others") {
  for (const std::string& base : {std::string(1000, 'x'), std::string("xyz")}) {
    CAPTURE(base.size());
    struct Case {
      const char* name;
      std::function<void(Variant& changed, Variant& other)> change;
      std::string expected;  // the changed copy's text afterwards
    };
    // Some rows read from the very text they change: concat with itself and the substring of its
    // own text need the old characters until the new text is built. Adding 1 gives "1" because the
    // base text reads as 0.
    const Case cases[] = {
        {"concat", [](Variant& v, Variant&) { v.concat(str("!")); }, base + "!"},
        {"concat with the other copy", [](Variant& v, Variant& o) { v.concat(o); }, base + base},
        {"concat with itself", [](Variant& v, Variant&) { v.concat(v); }, base + base},
        {"set to part of its own text", [](Variant& v, Variant&) { v.setString(std::string_view(v.toText()).substr(1)); },
         base.substr(1)},
        {"set to a moved string", [](Variant& v, Variant&) { v.setString(std::string("moved")); }, "moved"},
        {"set to a number", [](Variant& v, Variant&) { v.setInt32(7); }, "7"},
        {"added to", [](Variant& v, Variant&) { v.add(i32(1)); }, "1"},
        {"made an array", [](Variant& v, Variant&) { CHECK(v.setArray1D(3)); }, ""},
        {"moved over", [](Variant& v, Variant&) { v = str("small"); }, "small"},
        {"moved from", [](Variant& v, Variant&) { Variant taken = std::move(v); v.setString("left"); }, "left"},
        {"reset", [](Variant& v, Variant&) { v.reset(); }, "0"},
        {"copied again and changed through the copy",
         [](Variant& v, Variant&) { Variant third = v; third.concat(str("3")); v.concat(third); },
         base + base + "3"},
    };
    for (const Case& c : cases) {
      CAPTURE(c.name);
      Variant original = Variant::fromString(base);
      Variant copy = original;
      // Confirms the starting condition: without sharing, the changes below would prove nothing
      // about it.
      CHECK(copy.sharesText());
      c.change(copy, original);
      CHECK(copy.toText() == c.expected);
      CHECK(original.toText() == base);
      // And the other way round: the original changes, the copy keeps the text.
      Variant first = Variant::fromString(base);
      Variant second = first;
      c.change(first, second);
      CHECK(first.toText() == c.expected);
      CHECK(second.toText() == base);
    }
  }
}

// Released texts and number caches are used again by later values: none of that may
// show through to a value still alive.
TEST_CASE("texts used again after release never show through to live values") {
  struct Item {
    Variant value;
    std::string text;
  };
  std::vector<Item> live;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 600; ++i) {
      Variant v = Variant::fromInt32(i);
      std::string text = std::to_string(i);
      // Two of three values become strings; the multiples of 3 stay numbers, whose text exists
      // only as a cache.
      if (i % 3 != 0) v.setString(text = "text " + text);
      (void)v.toText();  // a number gets its cache
      if (i % 4 == 0) {  // appended in place
        v.concat(i32(round));
        text += std::to_string(round);
      }
      if (i % 5 == 0) {  // the old text becomes a cache
        v = Variant::fromInt64(int64_t{i} * 1000);
        text = std::to_string(int64_t{i} * 1000);
      }
      live.push_back({v, text});  // a copy shares the text
      if (i % 2 == 0) {           // the copy leaves it to v, which is released next
        // The shift takes every value but 0 beyond 32 bits, and the number replaces the shared
        // text in the list.
        live.back().value.setInt64(int64_t{i} << 33);
        live.back().text = std::to_string(int64_t{i} << 33);
      }
    }
    // Dropping the older half releases storage for the next round to take up: 600 items become
    // 300, then 900 become 450, then 1050 become 525.
    live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
  }
  // Two thousand short-lived texts take up released storage, so a live value still tied to such
  // storage would now read wrong.
  for (int i = 0; i < 2000; ++i) Variant::fromString("filler " + std::to_string(i)).concat(str("!"));
  for (const Item& item : live) CHECK(item.value.toText() == item.text);
}

TEST_CASE("long texts in arrays: copies of the array, and an element assigned over its array") {
  const std::string base(500, 'y');
  Variant a;
  REQUIRE(a.setArray1D(2));
  a.elementAt(1)->setString(base);
  Variant b = a;
  // Both the array and the text in it are shared here, so b must part from a at both levels.
  b.elementAt(1)->concat(str("b"));
  CHECK(a.elementAt(1)->toText() == base);
  CHECK(b.elementAt(1)->toText() == base + "b");
  // A second holder of the text: replacing the array that contains it must neither release nor
  // change what this one reads.
  Variant outside = *a.elementAt(1);
  a = *a.elementAt(1);  // the element, sharing its text with `outside`, replaces its array
  CHECK(a.toText() == base);
  a.assign(*b.elementAt(1));
  CHECK(a.toText() == base + "b");
  CHECK(outside.toText() == base);
  // Blanks around the 12 do not matter to the conversions, which must also work while two values
  // hold the text.
  const Variant number = Variant::fromString("  12" + std::string(300, ' '));
  const Variant shared = number;
  CHECK(shared.sharesText());
  CHECK(shared.toInt32() == 12);
  CHECK(shared.toDouble() == 12.0);
  CHECK(shared.isTrue());
  CHECK(shared.looseEquals(number));
}

TEST_CASE("VariantList yields Int32 0 past its end") {
  VariantList list;
  list.append(str("a"));
  CHECK(list.count() == 1);
  CHECK(list[0].toText() == "a");
  CHECK(list[5].isInt32());
  CHECK(list[5].toInt32() == 0);
  // A write past the end must have no lasting effect: the next read past the end has to give 0
  // again, whatever was stored through an earlier reference.
  list[7].setString("scribbled");
  CHECK(list[8].toInt32() == 0);
}
