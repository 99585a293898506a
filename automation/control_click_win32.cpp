// Posted clicks at the centre of a control.
#include "automation/control_click.h"

#include "core/platform.h"
#include "host/host_window_win32.h"

namespace zarnik {

// Takes half the control's width and height as the click point, picks the message pair for the
// button, posts the pairs and finally calls pumpPostedTo for the control.
void clickControl(HWND window, HWND control, MouseButton button, int clicks, int delayMilliseconds) {
  SetActiveWindow(window);
  RECT rectangle{};
  GetWindowRect(control, &rectangle);
  const int x = (rectangle.right - rectangle.left) / 2;
  const int y = (rectangle.bottom - rectangle.top) / 2;
  // Button messages carry client coordinates, so the screen position is left out: a control 80 by
  // 20 is clicked at 40,10.
  const LPARAM point = MAKELPARAM(x, y);
  UINT down = WM_LBUTTONDOWN, up = WM_LBUTTONUP;
  WPARAM flag = MK_LBUTTON;
  if (button == MouseButton::Right) {
    down = WM_RBUTTONDOWN, up = WM_RBUTTONUP, flag = MK_RBUTTON;
  } else if (button == MouseButton::Middle) {
    down = WM_MBUTTONDOWN, up = WM_MBUTTONUP, flag = MK_MBUTTON;
  }
  for (int i = 0; i < clicks; ++i) {
    PostMessageA(control, down, flag, point);
    PostMessageA(control, up, 0, point);
    if (delayMilliseconds >= 0) platform::delay(delayMilliseconds);
  }
  pumpPostedTo(control);
}

}  // namespace zarnik
