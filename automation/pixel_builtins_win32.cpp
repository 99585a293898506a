// PixelGetColor, PixelSearch and PixelChecksum. Search and checksum read their
// rectangle of the screen at once and walk it column by column, giving exactly what
// reading one pixel at a time with GetPixel would; coordinates are relative to the
// origin that PixelCoordMode selects.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "automation/input_builtins.h"
#include "automation/pixel_scan.h"
#include "automation/screen_capture.h"
#include "automation/window_activation.h"
#include "core/builtin_handler.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// Script colour to the system's 0x00BBGGRR and back: with ColorMode 0 the script
// writes 0xRRGGBB, so the outer bytes trade places; with ColorMode 1 the script
// already uses the system's order.
uint32_t toColorRef(const Engine& engine, uint32_t colour) {
  if (engine.options.colorMode) return colour;
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The rectangle of arguments 1 to 4 in screen coordinates, with the step of the
// argument at stepIndex (used only when greater than 1).
PixelGrid gridOf(const VariantList& args, int stepIndex, POINT origin) {
  PixelGrid grid;
  grid.left = int64_t{args[0].toInt32()} + origin.x;
  grid.top = int64_t{args[1].toInt32()} + origin.y;
  grid.right = int64_t{args[2].toInt32()} + origin.x;
  grid.bottom = int64_t{args[3].toInt32()} + origin.y;
  const int32_t step = args.count() > stepIndex ? args[stepIndex].toInt32() : 1;
  grid.step = step > 1 ? step : 1;
  return grid;
}

}  // namespace

int builtinPixelGetColor(Engine& engine, VariantList& args, Variant& result) {
  const POINT origin = coordinateOrigin(engine.options.pixelCoordMode);
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) {
    setError(engine, 1);
    return 0;
  }
  const COLORREF pixel = GetPixel(screen, static_cast<int>(int64_t{args[0].toInt32()} + origin.x),
                                  static_cast<int>(int64_t{args[1].toInt32()} + origin.y));
  ReleaseDC(nullptr, screen);
  result.setInt32(static_cast<int32_t>(toColorRef(engine, pixel)));
  return 0;
}

int builtinPixelSearch(Engine& engine, VariantList& args, Variant& result) {
  const POINT origin = coordinateOrigin(engine.options.pixelCoordMode);
  const PixelGrid grid = gridOf(args, 6, origin);
  const int32_t shade = args.count() > 5 ? args[5].toInt32() : 0;
  const ColorRange range = colorRange(toColorRef(engine, static_cast<uint32_t>(args[4].toInt64())), shade);
  ScreenCapture capture;
  PixelPoint match;
  if (capture.read(visibleArea(grid, screenExtent()))) match = searchPixels(grid, capture.pixels(), range);
  if (!match.found) {
    setError(engine, 1);
    return 0;
  }
  result.setIntegers({static_cast<int32_t>(match.x - origin.x), static_cast<int32_t>(match.y - origin.y)});
  return 0;
}

int builtinPixelChecksum(Engine& engine, VariantList& args, Variant& result) {
  const PixelGrid grid = gridOf(args, 4, coordinateOrigin(engine.options.pixelCoordMode));
  ScreenCapture capture;
  if (!capture.read(visibleArea(grid, screenExtent()))) {
    // Every pixel would read as invalid: a sum of nothing the script could compare.
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  result.setDouble(checksumPixels(grid, capture.pixels()));
  return 0;
}

}  // namespace zarnik
