// LayoutCursor: where a GUI window places its next control. Each control created with
// a position moves it, by the coordinate mode of the "GUICoordMode" option, and a
// control created without a size takes the previous control's size from it.
#pragma once

#include <cstdint>

namespace zarnik {

enum class CoordMode : int32_t {
  Relative = 0,  // left and top are added to the cursor
  Absolute = 1,
  Cell = 2,      // left and top count from the cursor's right and bottom edges
};

struct LayoutCursor {
  int32_t left = -1;
  int32_t top = -1;
  int32_t width = -1;
  int32_t height = -1;

  bool operator==(const LayoutCursor&) const = default;
};

// Moves the cursor for a control at left, top with width, height. A left or top of -1
// and a width or height of 0 or less are "not given" and leave that value as it was.
// The mode is the option's value; anything but 1 and 2 counts as relative.
void moveLayoutCursor(LayoutCursor& cursor, int32_t mode, int32_t left, int32_t top, int32_t width,
                      int32_t height);

// GUISetCoord: left and top outright, width and height only when above 0.
void setLayoutCursor(LayoutCursor& cursor, int32_t left, int32_t top, int32_t width, int32_t height);

}  // namespace zarnik
