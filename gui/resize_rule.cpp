// The resizing arithmetic. Whole numbers throughout, divisions truncating toward zero,
// in 64 bits so that a large base layout times a large client size cannot overflow.
#include "gui/resize_rule.h"

namespace zarnik {
namespace {

// Scales position and size from the base layout first, then lets the flags overwrite the results.
// Kept sizes are settled before docking, because docking to the right or bottom edge alone works
// from the width or height reached by then. Both axes follow the same steps.
int32_t scale(int64_t value, int64_t numerator, int64_t denominator) {
  return static_cast<int32_t>(value * numerator / denominator);
}

}  // namespace

ControlRect resizedControlRect(const ControlRect& base, int32_t flags, int32_t baseWidth, int32_t baseHeight,
                               int32_t width, int32_t height) {
  using namespace ResizeFlag;
  const int64_t L = base.x, T = base.y, Cw = base.width, Ch = base.height;
  const int64_t W = width, H = height;
  // A base size of 0 or less falls back to the current one, which makes the ratio 1.
  const int64_t W0 = baseWidth > 0 ? baseWidth : width;
  const int64_t H0 = baseHeight > 0 ? baseHeight : height;
  if (W0 == 0 || H0 == 0) return base;
  ControlRect r;
  r.x = scale(L, W, W0);
  r.y = scale(T, H, H0);
  r.width = scale(Cw, W, W0);
  r.height = scale(Ch, H, H0);
  if (flags & KeepWidth) {
    r.width = base.width;
    if (!(flags & (DockLeft | DockRight))) {
      if (flags & DockHCentre) {
        r.x = static_cast<int32_t>((2 * L - W0 + W) / 2);
      } else if (r.x > W / 2) {
        // Past the middle, the right gap scales instead: left 300, width 50, window 400 to 600
        // turns the gap of 50 into 75, so x = 600 - 75 - 50 = 475.
        r.x = static_cast<int32_t>(W - (W0 - Cw - L) * W / W0 - Cw);
      }
    }
  }
  if (flags & KeepHeight) {
    r.height = base.height;
    if (!(flags & (DockTop | DockBottom))) {
      if (flags & DockVCentre) {
        r.y = static_cast<int32_t>((2 * T - H0 + H) / 2);
      } else if (r.y > H / 2) {
        r.y = static_cast<int32_t>(H - (H0 - Ch - T) * H / H0 - Ch);
      }
    }
  }
  if (flags & DockLeft) r.x = base.x;
  if (flags & DockRight) {
    if (flags & DockLeft) {
      // Both edges pinned: left 10, width 100, window 400 to 600 gives width 300, and the right
      // gap stays 290.
      r.width = static_cast<int32_t>(Cw + L + W - r.x - W0);
    } else {
      r.x = static_cast<int32_t>(Cw + L + W - r.width - W0);
    }
  }
  if (flags & DockTop) r.y = base.y;
  if (flags & DockBottom) {
    if (flags & DockTop) {
      r.height = static_cast<int32_t>(Ch + T + H - r.y - H0);
    } else {
      r.y = static_cast<int32_t>(Ch + T + H - r.height - H0);
    }
  }
  return r;
}

}  // namespace zarnik
