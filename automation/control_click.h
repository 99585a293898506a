// Clicking a control by posting button messages to it at its centre, as ControlClick
// and the CHECK and UNCHECK commands do; the caller has attached its input to the
// window's thread.
#pragma once

#include <windows.h>

namespace zarnik {

enum class MouseButton { Left, Right, Middle };

// Activates the window within its thread, then posts clicks pairs of button-down and
// button-up messages, pausing delayMilliseconds after each pair (none when
// negative).
void clickControl(HWND window, HWND control, MouseButton button, int clicks, int delayMilliseconds);

}  // namespace zarnik
