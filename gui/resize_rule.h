// How a control follows its window's client size: proportional scaling by default,
// with docking flags that pin it to edges, keep its size or keep its offset from
// the centre. Pure arithmetic on the control's base layout, so that repeated
// resizing never accumulates rounding errors.
#pragma once

#include <cstdint>

namespace zarnik {

// Resizing flags of a control (GUICtrlSetResizing, the "GUIResizeMode" option).
namespace ResizeFlag {
inline constexpr int32_t DockLeft = 2;
inline constexpr int32_t DockRight = 4;
inline constexpr int32_t DockVCentre = 8;
inline constexpr int32_t DockTop = 32;
inline constexpr int32_t DockBottom = 64;
inline constexpr int32_t DockHCentre = 128;
inline constexpr int32_t KeepWidth = 256;
inline constexpr int32_t KeepHeight = 512;
inline constexpr int32_t Limit = 1024;  // flags are below this
}  // namespace ResizeFlag

// A client area changes by less than this in both directions: nothing moves and
// the change is not taken as the new last size, so small steps add up.
inline constexpr int32_t ResizeThreshold = 5;

struct ControlRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const ControlRect&) const = default;
};

// Where a control with base layout `base` and resizing flags goes when the client
// area changes from the base size baseWidth x baseHeight to width x height.
ControlRect resizedControlRect(const ControlRect& base, int32_t flags, int32_t baseWidth, int32_t baseHeight,
                               int32_t width, int32_t height);

// Whether a change from the last applied size to the new one is big enough to act on.
inline bool resizeIsDue(int32_t lastWidth, int32_t lastHeight, int32_t width, int32_t height) {
  const int32_t dw = width > lastWidth ? width - lastWidth : lastWidth - width;
  const int32_t dh = height > lastHeight ? height - lastHeight : lastHeight - height;
  return dw >= ResizeThreshold || dh >= ResizeThreshold;
}

}  // namespace zarnik
