// What the splash and progress windows share: a pop-up of the host window's class,
// owned by the host window and sized by its client area, and fonts made from a face,
// a point size and a weight.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "gui/dialog_settings.h"

namespace zarnik {

// A hidden notice window with the client size given. A left or top of -1 centres it
// in the area given (the outer size is used when centreByOuterSize, else the client
// size).
HWND createNoticeWindow(const std::string& title, PopupStyle style, int32_t left, int32_t top, int32_t clientWidth,
                        int32_t clientHeight, const RECT& centreIn, bool centreByOuterSize);

// The face of the system's default GUI font.
std::string defaultGuiFontFace();
// A proof-quality font: height = screen pixels per inch x points / -72.
HFONT createNoticeFont(const std::string& face, double points, int32_t weight);

}  // namespace zarnik
