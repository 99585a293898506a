// The three coordinate modes of control placement.
#include "gui/layout_cursor.h"

namespace zarnik {

void moveLayoutCursor(LayoutCursor& cursor, int32_t mode, int32_t left, int32_t top, int32_t width,
                      int32_t height) {
  const bool leftGiven = left != -1;
  const bool topGiven = top != -1;
  switch (static_cast<CoordMode>(mode)) {
    case CoordMode::Absolute:
      if (leftGiven) cursor.left = left;
      if (topGiven) cursor.top = top;
      break;
    case CoordMode::Cell:
      // The cell is computed from the old width and height, before a new size applies.
      if (leftGiven) cursor.left = cursor.left + left + cursor.width;
      if (topGiven) cursor.top = cursor.top + top + cursor.height;
      break;
    default:
      if (leftGiven) cursor.left += left;
      if (topGiven) cursor.top += top;
      break;
  }
  if (width > 0) cursor.width = width;
  if (height > 0) cursor.height = height;
}

void setLayoutCursor(LayoutCursor& cursor, int32_t left, int32_t top, int32_t width, int32_t height) {
  cursor.left = left;
  cursor.top = top;
  if (width > 0) cursor.width = width;
  if (height > 0) cursor.height = height;
}

}  // namespace zarnik
