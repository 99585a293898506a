// Where controls go when their window is resized, by docking flags.
#include <doctest/doctest.h>

#include <string>

#include "gui/resize_rule.h"

namespace doctest {
// Checks the rectangle a control gets from its base rectangle, its docking flags and the old and
// new client sizes. The flags are added together, and the horizontal and vertical ones work
// independently, so most cases change or dock one direction. A second test covers the threshold
// that decides whether a resize is acted on.
template <>
struct StringMaker<zarnik::ControlRect> {
  static String convert(const zarnik::ControlRect& r) {
    return (std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
            std::to_string(r.height)).c_str();
  }
};
}  // namespace doctest

using namespace zarnik;

TEST_CASE("controls follow the client size by their resizing flags") {
  struct Case {
    const char* what;
    ControlRect base;
    int32_t flags;
    int32_t w0, h0, w, h;
    ControlRect expected;
  };
  // In the right-half case the margin is 400 - 350 = 50, doubled to 100, so x is 800 - 100 - 50 =
  // 650. With both horizontal docks the right distance 400 - 120 = 280 stays, leaving 500 - 280 -
  // 20 = 200 as width. In the truncation case 7 x 399 / 400 is 6.98 and becomes 6. A base size of
  // 0 must not be divided by.
  const Case cases[] = {
      {"no flags scale proportionally", {100, 50, 200, 20}, 0, 400, 200, 600, 300, {150, 75, 300, 30}},
      {"1 is plain scaling too", {100, 50, 200, 20}, 1, 400, 200, 200, 100, {50, 25, 100, 10}},
      {"scaling truncates toward zero", {7, 7, 7, 7}, 0, 400, 400, 401, 399, {7, 6, 7, 6}},
      {"left, top, width and height kept", {100, 50, 200, 20}, 2 + 32 + 256 + 512, 400, 200, 600, 300,
       {100, 50, 200, 20}},
      {"right and bottom distances kept", {100, 50, 200, 20}, 4 + 64 + 768, 400, 200, 600, 300,
       {300, 150, 200, 20}},
      {"kept width centred horizontally", {100, 0, 200, 20}, 256 + 128, 400, 400, 600, 400, {200, 0, 200, 20}},
      {"kept height centred vertically", {0, 100, 20, 200}, 512 + 8, 400, 400, 400, 600, {0, 200, 20, 200}},
      {"kept width on the right half scales its right margin", {300, 0, 50, 10}, 256, 400, 400,
       800, 400, {650, 0, 50, 10}},
      {"kept width on the left half scales its left edge", {50, 0, 50, 10}, 256, 400, 400, 800, 400,
       {100, 0, 50, 10}},
      {"both horizontal docks stretch the width", {20, 0, 100, 10}, 2 + 4, 400, 400, 500, 400,
       {20, 0, 200, 10}},
      {"both vertical docks stretch the height", {0, 20, 10, 100}, 32 + 64, 400, 400, 400, 300,
       {0, 20, 10, 0}},
      {"right dock alone keeps the right distance of the scaled width", {100, 0, 100, 10}, 4, 400, 400, 800, 400,
       {400, 0, 200, 10}},
      {"a base never captured scales by 1", {10, 20, 30, 40}, 0, 0, 0, 600, 300, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    CHECK(resizedControlRect(c.base, c.flags, c.w0, c.h0, c.w, c.h) == c.expected);
  }
}

TEST_CASE("a resize acts only once a side changed by 5 pixels or more") {
  CHECK_FALSE(resizeIsDue(400, 400, 403, 400));
  // Each side is judged alone: 4 wider and 4 lower is not due, though the changes add up to 8.
  // Shrinking counts like growing.
  CHECK_FALSE(resizeIsDue(400, 400, 404, 396));
  CHECK(resizeIsDue(400, 400, 405, 400));
  CHECK(resizeIsDue(400, 400, 400, 395));
}
