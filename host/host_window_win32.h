// The hidden host window ("Zarnik v3") and its tray icon: what other Windows-only
// parts of the run-time need to reach.
#pragma once

#include <windows.h>

#include <string>

namespace zarnik {

struct Engine;

// The host window's tray icon, as Shell_NotifyIcon names it.
inline constexpr UINT TrayIconId = 1;

// The host window, or nullptr before it exists and after it is destroyed.
HWND hostWindowHandle();

void addTrayIcon(Engine& engine);
void removeTrayIcon(Engine& engine);
void updateTrayTip(Engine& engine);

// Input waits in the queue: the pump before the next line runs whatever the clock says.
void requestMessagePump();

// A message was posted to the window: when it belongs to this thread, the pump
// before the next line takes it whatever the clock says, so that the next line sees
// what it did (a click on the script's own check box, a close of its own window).
void pumpPostedTo(HWND window);

// A window procedure queued work for the idle step (a GUI event): the next line's
// check takes the slow path.
void wakeIdleStep();

}  // namespace zarnik
