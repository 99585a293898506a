// The column-by-column pixel walks over a screen read at once. Pixels off the screen
// are never read one by one: a search passes over them, and the checksum adds a run
// of them in one step, so a rectangle far larger than the screen costs no more than
// the screen itself.
#include "automation/pixel_scan.h"

#include <algorithm>
#include <vector>

#include "archive/archive_adler32.h"

namespace zarnik {
namespace {

// The grid values start, start + step, ... up to end, restricted to [low, high]:
// the first and last of them, and how many there are (0 when none).
struct GridSpan {
  int64_t first = 0;
  int64_t last = 0;
  int64_t count = 0;
};

GridSpan gridSpan(int64_t start, int64_t end, int64_t step, int64_t low, int64_t high) {
  GridSpan span;
  high = std::min(high, end);
  if (high < start || high < low) return span;
  span.first = low <= start ? start : start + (low - start + step - 1) / step * step;
  if (span.first > high) return span;
  span.last = start + (high - start) / step * step;
  span.count = (span.last - span.first) / step + 1;
  return span;
}

int64_t gridCount(int64_t start, int64_t end, int64_t step) { return end < start ? 0 : (end - start) / step + 1; }

// count * 3 bytes, modulo a multiple of the checksum's period, without overflow.
uint64_t invalidBytes(int64_t columns, int64_t rows) {
  constexpr uint64_t Period = 2 * 65521;
  return static_cast<uint64_t>(columns) % Period * (static_cast<uint64_t>(rows) % Period) % Period * 3;
}

bool emptyGrid(const PixelGrid& grid) { return grid.right < grid.left || grid.bottom < grid.top; }

}  // namespace

ColorRange colorRange(uint32_t colorRef, int shade) {
  shade = std::clamp(shade, 0, 255);
  const auto low = [shade](uint32_t byte) { return static_cast<uint8_t>(std::max<int>(0, static_cast<int>(byte) - shade)); };
  const auto high = [shade](uint32_t byte) { return static_cast<uint8_t>(std::min<int>(255, static_cast<int>(byte) + shade)); };
  const uint32_t red = colorRef & 0xFF;
  const uint32_t green = (colorRef >> 8) & 0xFF;
  const uint32_t blue = (colorRef >> 16) & 0xFF;
  return ColorRange{low(red), high(red), low(green), high(green), low(blue), high(blue)};
}

ScreenArea visibleArea(const PixelGrid& grid, const ScreenArea& screen) {
  ScreenArea area;
  if (emptyGrid(grid) || screen.width <= 0 || screen.height <= 0) return area;
  const int64_t left = std::max(grid.left, screen.left);
  const int64_t top = std::max(grid.top, screen.top);
  const int64_t right = std::min(grid.right, screen.left + screen.width - 1);
  const int64_t bottom = std::min(grid.bottom, screen.top + screen.height - 1);
  if (right < left || bottom < top) return area;
  return ScreenArea{left, top, right - left + 1, bottom - top + 1};
}

// Both walks read the bitmap row by row, the order its memory is in, and give the
// column-by-column answer: a column-by-column read of a screen-sized bitmap touches
// a new cache line and often a new page for every pixel.

PixelPoint searchPixels(const PixelGrid& grid, const ScreenPixels& screen, const ColorRange& range) {
  if (emptyGrid(grid) || screen.width <= 0 || screen.height <= 0) return {};
  const GridSpan columns = gridSpan(grid.left, grid.right, grid.step, screen.left, screen.left + screen.width - 1);
  const GridSpan rows = gridSpan(grid.top, grid.bottom, grid.step, screen.top, screen.top + screen.height - 1);
  if (columns.count == 0 || rows.count == 0) return {};
  // Rows from the top; within a row only the columns left of the best match so far:
  // the first match of a column is its topmost, and the last match found is in the
  // leftmost column that has one.
  PixelPoint best;
  int64_t lastColumn = columns.last;
  for (int64_t y = rows.first; y <= rows.last && lastColumn >= columns.first; y += grid.step) {
    const uint32_t* row = screen.pixels + (y - screen.top) * screen.width - screen.left;
    for (int64_t x = columns.first; x <= lastColumn; x += grid.step) {
      const uint32_t pixel = row[x];
      const uint32_t red = (pixel >> 16) & 0xFF;
      const uint32_t green = (pixel >> 8) & 0xFF;
      const uint32_t blue = pixel & 0xFF;
      if (red >= range.redLow && red <= range.redHigh && green >= range.greenLow && green <= range.greenHigh &&
          blue >= range.blueLow && blue <= range.blueHigh) {
        best = PixelPoint{true, x, y};
        lastColumn = x - grid.step;
        break;
      }
    }
  }
  return best;
}

uint32_t checksumPixels(const PixelGrid& grid, const ScreenPixels& screen) {
  Adler32 sum;
  if (emptyGrid(grid)) return sum.value();
  const int64_t allColumns = gridCount(grid.left, grid.right, grid.step);
  const int64_t allRows = gridCount(grid.top, grid.bottom, grid.step);
  GridSpan columns, rows;
  if (screen.width > 0 && screen.height > 0) {
    columns = gridSpan(grid.left, grid.right, grid.step, screen.left, screen.left + screen.width - 1);
    rows = gridSpan(grid.top, grid.bottom, grid.step, screen.top, screen.top + screen.height - 1);
  }
  if (columns.count == 0 || rows.count == 0) {
    sum.updateRepeated(0xFF, invalidBytes(allColumns, allRows));
    return sum.value();
  }
  const int64_t columnsBefore = (columns.first - grid.left) / grid.step;
  const int64_t columnsAfter = allColumns - columnsBefore - columns.count;
  const int64_t rowsAbove = (rows.first - grid.top) / grid.step;
  const int64_t rowsBelow = allRows - rowsAbove - rows.count;

  // Each column's own sums (its byte sum and the sum of its running byte sums),
  // gathered row by row, then joined onto the checksum column after column.
  std::vector<Adler32::Sums> columnSums(static_cast<size_t>(columns.count));
  int64_t rowsSinceReduction = 0;
  for (int64_t y = rows.first; y <= rows.last; y += grid.step) {
    const uint32_t* pixel = screen.pixels + (y - screen.top) * screen.width + (columns.first - screen.left);
    for (Adler32::Sums& column : columnSums) {
      const uint32_t value = *pixel;
      column.bytes += (value >> 16) & 0xFF;
      column.running += column.bytes;
      column.bytes += (value >> 8) & 0xFF;
      column.running += column.bytes;
      column.bytes += value & 0xFF;
      column.running += column.bytes;
      pixel += grid.step;
    }
    if (++rowsSinceReduction == Adler32::SafeBytes / 3) {
      for (Adler32::Sums& column : columnSums) column.reduce();
      rowsSinceReduction = 0;
    }
  }
  sum.updateRepeated(0xFF, invalidBytes(columnsBefore, allRows));
  for (Adler32::Sums& column : columnSums) {
    column.reduce();
    sum.updateRepeated(0xFF, invalidBytes(1, rowsAbove));
    sum.append(column, static_cast<uint64_t>(rows.count) * 3);
    sum.updateRepeated(0xFF, invalidBytes(1, rowsBelow));
  }
  sum.updateRepeated(0xFF, invalidBytes(columnsAfter, allRows));
  return sum.value();
}

}  // namespace zarnik
