// Forced activation of a window (WinActivate, and script windows being shown) and
// the origin that the coordinate-mode options select (caret, mouse and pixel
// coordinates).
#pragma once

#include <windows.h>

namespace zarnik {

// Brings the window to the foreground even when the system would refuse: restores a
// minimised window, then, if the plain request fails, attaches this thread's input
// to the foreground window's and the target's threads and tries again, the last time
// after tapping Alt. Whether it succeeded is not reported.
void activateWindow(HWND window);

// The screen point that script coordinates are relative to, always taken from the
// current foreground window: mode 0 its top-left corner, mode 2 its client area's
// origin, any other mode the screen's origin (0, 0). A script coordinate plus the
// origin is a screen coordinate.
POINT coordinateOrigin(int mode);

}  // namespace zarnik
