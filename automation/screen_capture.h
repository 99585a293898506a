// A rectangle of the screen read in one go into a 32-bit device-independent bitmap,
// for the pixel walks: one transfer from the window system instead of one round trip
// per pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "automation/pixel_scan.h"

namespace zarnik {

// The area in which reading a pixel of the screen gives a colour (the virtual screen
// of all monitors); elsewhere a pixel reads as InvalidColor.
ScreenArea screenExtent();

class ScreenCapture {
 public:
  ScreenCapture();
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // Reads the area (within the screen's extent); false when the screen cannot be
  // read. An empty area reads nothing and succeeds.
  bool read(const ScreenArea& area);
  // What was read, for searchPixels and checksumPixels.
  ScreenPixels pixels() const;

 private:
  struct Bitmap;
  std::unique_ptr<Bitmap> bitmap_;
  ScreenArea area_;
};

}  // namespace zarnik
