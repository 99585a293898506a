// Forced activation and the coordinate origin.
#include "automation/window_activation.h"

namespace zarnik {
namespace {

void tapAlt() {
  const BYTE scan = static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0));
  keybd_event(VK_MENU, scan, 0, 0);
  keybd_event(VK_MENU, scan, KEYEVENTF_KEYUP, 0);
}

}  // namespace

void activateWindow(HWND window) {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) foreground = FindWindowA("Shell_TrayWnd", nullptr);
  if (window == foreground) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (SetForegroundWindow(window)) return;

  // The system lets the thread that owns the foreground input give the foreground
  // away: share input with both threads for the second attempt.
  const DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  const DWORD scriptThread = GetCurrentThreadId();
  const DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
  AttachThreadInput(scriptThread, windowThread, TRUE);
  AttachThreadInput(scriptThread, foregroundThread, TRUE);
  AttachThreadInput(foregroundThread, windowThread, TRUE);
  if (!SetForegroundWindow(window)) {
    // A key press counts as user input, which lifts the foreground lock.
    tapAlt();
    tapAlt();
    SetForegroundWindow(window);
  }
  AttachThreadInput(scriptThread, windowThread, FALSE);
  AttachThreadInput(scriptThread, foregroundThread, FALSE);
  AttachThreadInput(foregroundThread, windowThread, FALSE);
}

POINT coordinateOrigin(int mode) {
  POINT origin{0, 0};
  HWND foreground = GetForegroundWindow();
  if (mode == 0) {
    RECT rectangle;
    if (foreground && GetWindowRect(foreground, &rectangle)) origin = {rectangle.left, rectangle.top};
  } else if (mode == 2) {
    if (foreground) ClientToScreen(foreground, &origin);
  }
  return origin;
}

}  // namespace zarnik
