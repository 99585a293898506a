// The pixel walks of PixelSearch and PixelChecksum over a rectangle of the screen
// that was read at once. Both visit the pixels column by column (x outer, y inner,
// both by the step) as a reading of one pixel at a time would; a pixel off the
// screen reads as the invalid colour (all bits set), which the checksum counts and
// the search never matches. Portable, so that the walks are tested without a screen.
#pragma once

#include <cstdint>

namespace zarnik {

inline constexpr uint32_t InvalidColor = 0xFFFFFFFF;  // what a pixel off the screen reads as

// A rectangle in screen coordinates, both corners included, and the step of the walk.
// A rectangle whose right is left of its left (or bottom above its top) has no pixels.
struct PixelGrid {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
  int64_t step = 1;  // at least 1
};

// The part of the screen that was read: width x height pixels from (left, top),
// row-major, top row first, each 0x00RRGGBB (a 32-bit device-independent bitmap).
struct ScreenPixels {
  int64_t left = 0;
  int64_t top = 0;
  int64_t width = 0;
  int64_t height = 0;
  const uint32_t* pixels = nullptr;
};

// Accepted range of each colour byte (inclusive).
struct ColorRange {
  uint8_t redLow = 0, redHigh = 0;
  uint8_t greenLow = 0, greenHigh = 0;
  uint8_t blueLow = 0, blueHigh = 0;
};

// The range of a colour (0x00BBGGRR, red in the low byte) with a shade variation of
// 0 to 255 on each byte.
ColorRange colorRange(uint32_t colorRef, int shade);

struct PixelPoint {
  bool found = false;
  int64_t x = 0;
  int64_t y = 0;
};

// The first pixel of the walk whose bytes all lie in the range.
PixelPoint searchPixels(const PixelGrid& grid, const ScreenPixels& screen, const ColorRange& range);

// Adler-32 of the red, green and blue bytes of every pixel in the walk's order.
uint32_t checksumPixels(const PixelGrid& grid, const ScreenPixels& screen);

// The part of the grid's rectangle that lies on a screen of the given extent, as the
// rectangle to read; empty (width or height 0) when none of it does.
struct ScreenArea {
  int64_t left = 0;
  int64_t top = 0;
  int64_t width = 0;
  int64_t height = 0;
};
ScreenArea visibleArea(const PixelGrid& grid, const ScreenArea& screen);

}  // namespace zarnik
