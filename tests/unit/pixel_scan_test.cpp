// The pixel walks of PixelSearch and PixelChecksum over a screen read at once, against
// the plain walk that reads one pixel at a time (off the screen: the invalid colour)
// and feeds a byte-by-byte Adler-32.
#include <doctest/doctest.h>

#include <cstdint>
#include <vector>

#include "archive/archive_adler32.h"
#include "automation/pixel_scan.h"

using namespace zarnik;

namespace {

// A 7 x 5 screen at (10, 20) whose pixels all differ.
struct SmallScreen {
  std::vector<uint32_t> pixels;
  ScreenPixels view;
  SmallScreen() {
    for (uint32_t y = 0; y < 5; ++y) {
      for (uint32_t x = 0; x < 7; ++x) pixels.push_back((x * 37 + 11) << 16 | (y * 53 + 7) << 8 | (x * y + 3));
    }
    view = ScreenPixels{10, 20, 7, 5, pixels.data()};
  }
  uint32_t read(int64_t x, int64_t y) const {
    if (x < 10 || x >= 17 || y < 20 || y >= 25) return InvalidColor;
    return pixels[static_cast<size_t>((y - 20) * 7 + (x - 10))];
  }
};

uint32_t plainChecksum(const SmallScreen& screen, const PixelGrid& grid) {
  uint32_t low = 1, high = 0;
  for (int64_t x = grid.left; x <= grid.right; x += grid.step) {
    for (int64_t y = grid.top; y <= grid.bottom; y += grid.step) {
      const uint32_t pixel = screen.read(x, y);
      for (const uint32_t byte : {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF}) {
        low = (low + byte) % 65521;
        high = (high + low) % 65521;
      }
    }
  }
  return high << 16 | low;
}

PixelPoint plainSearch(const SmallScreen& screen, const PixelGrid& grid, const ColorRange& range) {
  for (int64_t x = grid.left; x <= grid.right; x += grid.step) {
    for (int64_t y = grid.top; y <= grid.bottom; y += grid.step) {
      if (screen.read(x, y) == InvalidColor) continue;
      const uint32_t pixel = screen.read(x, y);
      const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      if (r >= range.redLow && r <= range.redHigh && g >= range.greenLow && g <= range.greenHigh &&
          b >= range.blueLow && b <= range.blueHigh) {
        return PixelPoint{true, x, y};
      }
    }
  }
  return {};
}

// Rectangles inside, across every edge of, around and beside the screen, with steps.
const PixelGrid Grids[] = {
    {10, 20, 16, 24, 1}, {12, 21, 14, 23, 1}, {5, 15, 20, 30, 1},  {5, 22, 12, 22, 1},
    {15, 18, 30, 21, 1}, {0, 0, 9, 19, 1},    {10, 20, 16, 24, 2}, {3, 17, 21, 29, 3},
    {11, 19, 40, 60, 4}, {16, 24, 16, 24, 1}, {-4, -4, 8, 40, 5},  {17, 20, 30, 24, 1},
};

}  // namespace

TEST_CASE("the checksum of a screen read at once equals the pixel-by-pixel one") {
  const SmallScreen screen;
  for (const PixelGrid& grid : Grids) {
    CAPTURE(grid.left);
    CAPTURE(grid.top);
    CAPTURE(grid.right);
    CAPTURE(grid.bottom);
    CAPTURE(grid.step);
    CHECK(checksumPixels(grid, screen.view) == plainChecksum(screen, grid));
  }
}

TEST_CASE("the search finds the leftmost column's topmost match, never a pixel off the screen") {
  const SmallScreen screen;
  for (const PixelGrid& grid : Grids) {
    CAPTURE(grid.left);
    CAPTURE(grid.top);
    CAPTURE(grid.step);
    for (const int64_t x : {10, 13, 16}) {
      for (const int64_t y : {20, 22, 24}) {
        for (const int shade : {0, 30}) {
          const ColorRange range = colorRange(
              (screen.read(x, y) >> 16 & 0xFF) | (screen.read(x, y) & 0xFF00) | (screen.read(x, y) & 0xFF) << 16, shade);
          const PixelPoint expected = plainSearch(screen, grid, range);
          const PixelPoint found = searchPixels(grid, screen.view, range);
          CHECK(found.found == expected.found);
          CHECK(found.x == expected.x);
          CHECK(found.y == expected.y);
        }
      }
    }
    // White would match every pixel off the screen if they were read as a colour.
    CHECK_FALSE(searchPixels(grid, screen.view, colorRange(0xFFFFFF, 0)).found);
  }
}

TEST_CASE("a column is walked before the next one") {
  // Two matching pixels: (12, 24) low in a left column, (15, 20) high in a right one.
  std::vector<uint32_t> pixels(7 * 5, 0);
  pixels[4 * 7 + 2] = 0x102030;
  pixels[0 * 7 + 5] = 0x102030;
  const ScreenPixels view{10, 20, 7, 5, pixels.data()};
  const PixelPoint found = searchPixels({10, 20, 16, 24, 1}, view, colorRange(0x302010, 0));
  CHECK(found.found);
  CHECK(found.x == 12);
  CHECK(found.y == 24);
}

TEST_CASE("a screen taller than a run of safe sums checks the same as pixel by pixel") {
  // 3 columns of 4,000 rows: each column's sums are reduced on the way down.
  std::vector<uint32_t> pixels;
  for (uint32_t i = 0; i < 3 * 4000; ++i) pixels.push_back(0xFFFFFF - i * 2654435761u % 0x1000000);
  const ScreenPixels view{0, 0, 3, 4000, pixels.data()};
  for (const int64_t step : {1, 7}) {
    uint32_t low = 1, high = 0;
    for (int64_t x = -1; x <= 3; x += step) {
      for (int64_t y = 0; y < 4000; y += step) {
        const uint32_t pixel = x < 0 || x >= 3 ? InvalidColor : pixels[static_cast<size_t>(y * 3 + x)];
        for (const uint32_t byte : {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF}) {
          low = (low + byte) % 65521;
          high = (high + low) % 65521;
        }
      }
    }
    CAPTURE(step);
    CHECK(checksumPixels({-1, 0, 3, 3999, step}, view) == (high << 16 | low));
  }
}

TEST_CASE("shade variation widens each byte's range within 0 to 255") {
  const ColorRange exact = colorRange(0xF0F0F0, 0);
  CHECK(exact.redLow == 0xF0);
  CHECK(exact.redHigh == 0xF0);
  const ColorRange wide = colorRange(0x0A80F5, 15);  // red F5, green 80, blue 0A
  CHECK(wide.redLow == 0xE6);
  CHECK(wide.redHigh == 0xFF);
  CHECK(wide.greenLow == 0x71);
  CHECK(wide.greenHigh == 0x8F);
  CHECK(wide.blueLow == 0x00);
  CHECK(wide.blueHigh == 0x19);
  const ColorRange clamped = colorRange(0x000000, 999);
  CHECK(clamped.redHigh == 0xFF);
  CHECK(colorRange(0x123456, -40).greenLow == 0x34);
}

TEST_CASE("upside-down rectangles have no pixels") {
  const SmallScreen screen;
  for (const PixelGrid& grid : {PixelGrid{16, 20, 10, 24, 1}, PixelGrid{10, 24, 16, 20, 1}}) {
    CHECK(checksumPixels(grid, screen.view) == 1);
    CHECK_FALSE(searchPixels(grid, screen.view, colorRange(0, 255)).found);
    CHECK(visibleArea(grid, {10, 20, 7, 5}).width == 0);
  }
}

TEST_CASE("rectangles far larger than the screen take no longer than the screen") {
  const SmallScreen screen;
  // Some two billion pixels off the screen on each side, added as runs: widening a
  // rectangle by whole periods of the checksum (2 * 65521 bytes) on each side changes
  // nothing, so the huge rectangle sums like the small one it was widened from.
  const PixelGrid near{7, 17, 19, 27, 1};
  const int64_t far = 2 * 65521 * int64_t{16384};
  const PixelGrid huge{near.left - far, near.top - far, near.right + far, near.bottom + far, 1};
  CHECK(checksumPixels(huge, screen.view) == plainChecksum(screen, near));
  const ScreenArea area = visibleArea(huge, {10, 20, 7, 5});
  CHECK(area.left == 10);
  CHECK(area.top == 20);
  CHECK(area.width == 7);
  CHECK(area.height == 5);
}

TEST_CASE("Adler-32 over a run of one byte equals byte-by-byte feeding") {
  for (const uint64_t count : {0ull, 1ull, 5552ull, 65520ull, 65521ull, 131042ull, 131043ull, 400000ull}) {
    for (const uint8_t byte : {uint8_t{0}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      Adler32 run, plain;
      run.update("seed", 4);
      plain.update("seed", 4);
      run.updateRepeated(byte, count);
      std::vector<uint8_t> bytes(count, byte);
      plain.update(bytes.data(), bytes.size());
      CAPTURE(count);
      CHECK(run.value() == plain.value());
    }
  }
}
