// Control placement in the three coordinate modes.
#include <doctest/doctest.h>

#include <string>

#include "gui/layout_cursor.h"

namespace doctest {
// Checks how a LayoutCursor, the place and size of the previous control, moves to those of the
// next one. Each case copies a starting cursor, applies moveLayoutCursor with a mode and the four
// given numbers, and compares all fields. The string conversion lets doctest print a cursor when a
// comparison fails.
template <>
struct StringMaker<zarnik::LayoutCursor> {
  // doctest's String copies the characters, so the temporary std::string may end with this
  // statement.
  static String convert(const zarnik::LayoutCursor& r) {
    return (std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
            std::to_string(r.height)).c_str();
  }
};
}  // namespace doctest

using namespace zarnik;

TEST_CASE("the layout cursor moves by the coordinate mode") {
  struct Case {
    const char* what;
    int32_t mode;
    LayoutCursor before;
    int32_t left, top, width, height;
    LayoutCursor after;
  };
  // In cell mode the old size is added before the new one is stored: left is 10 + 30 + 2 = 42 and
  // top 20 + 40 + 3 = 63. A -1 means not given, so top stays 20 in the other cell case.
  const Case cases[] = {
      {"absolute replaces left and top", 1, {10, 20, 30, 40}, 5, 6, 70, 80, {5, 6, 70, 80}},
      {"absolute keeps what is not given", 1, {10, 20, 30, 40}, -1, -1, 0, -5, {10, 20, 30, 40}},
      {"relative adds to left and top", 0, {10, 20, 30, 40}, 5, -6, -1, -1, {15, 14, 30, 40}},
      {"relative with -1 keeps the value", 0, {10, 20, 30, 40}, -1, 3, -1, -1, {10, 23, 30, 40}},
      {"an unknown mode is relative", 7, {10, 20, 30, 40}, 1, 1, 0, 0, {11, 21, 30, 40}},
      {"cell starts right of and below the previous control", 2, {10, 20, 30, 40}, 0, -1, -1, -1,
       {40, 20, 30, 40}},
      {"cell uses the old size, then takes the new one", 2, {10, 20, 30, 40}, 2, 3, 100, 50,
       {42, 63, 100, 50}},
      {"before any control everything stays -1", 1, {}, -1, -1, -1, -1, {}},
      {"a first size given in absolute mode", 1, {}, 10, 10, 50, 0, {10, 10, 50, -1}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    LayoutCursor cursor = c.before;
    moveLayoutCursor(cursor, c.mode, c.left, c.top, c.width, c.height);
    CHECK(cursor == c.after);
  }
}

TEST_CASE("GUISetCoord sets left and top outright and a size only above 0") {
  LayoutCursor cursor{10, 20, 30, 40};
  // Here -1 is stored as the left value, where moveLayoutCursor would have kept the 10.
  setLayoutCursor(cursor, -1, 5, 0, 60);
  CHECK(cursor == LayoutCursor{-1, 5, 30, 60});
}
