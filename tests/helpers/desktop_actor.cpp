// Test helper: acts on the desktop from outside the program under test, the way a
// user would, while the test script runs.
//   desktop_actor tray-exit TITLE DELAY_MS      choose "Exit" in the tray menu of the
//                                               host window with this title
//   desktop_actor tray-pause TITLE DELAY_MS HOLD_MS   open the tray menu (which pauses
//                                               the script), keep it paused HOLD_MS, then
//                                               choose "Script Paused" to resume
//   desktop_actor tray-menu TITLE DELAY_MS      click the tray icon and print whether a
//                                               menu opened (then close it and resume)
//   desktop_actor close TITLE DELAY_MS          ask the window to close (WM_CLOSE)
//   desktop_actor hotkey VK MODIFIERS DELAY_MS TITLE  press a key (modifiers: letters a c s w)
//                                               once the host window with this title exists
//   desktop_actor find CLASS TITLE DELAY_MS     print whether such a window exists
//   desktop_actor idle SECONDS                  keep the Wine desktop alive meanwhile
// Waits for the window named in the command (up to 10 s) before the delay starts.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT TrayCallbackMessage = WM_USER + 1;
constexpr WPARAM TrayPauseCommand = 167;
constexpr WPARAM TrayExitCommand = 168;

HWND waitForWindow(const char* className, const char* title, DWORD timeout) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindWindowA(className, title);
    if (window != nullptr || GetTickCount() - start > timeout) return window;
    Sleep(20);
  }
}

struct MenuSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK findProcessMenu(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<MenuSearch*>(parameter);
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && lstrcmpA(className, "#32768") == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The popup menu that the host window's process shows, not another program's.
HWND waitForMenuOf(HWND host, DWORD timeout) {
  MenuSearch search{0, nullptr};
  GetWindowThreadProcessId(host, &search.process);
  const DWORD start = GetTickCount();
  while (search.found == nullptr && GetTickCount() - start <= timeout) {
    EnumWindows(findProcessMenu, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(20);
  }
  return search.found;
}

void sendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

void closeMenu(HWND menu) {
  PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(menu, WM_KEYUP, VK_ESCAPE, 0);
}

struct TrayClick {
  HWND host = nullptr;
  HWND menu = nullptr;  // the menu the click opened, if any
};

// Waits for the host window, then clicks its tray icon as the shell would report it.
TrayClick clickTrayIcon(const char* title, DWORD delay, UINT button, DWORD menuTimeout) {
  TrayClick click;
  click.host = waitForWindow("Zarnik v3", title, 10000);
  if (click.host == nullptr) return click;
  Sleep(delay);
  PostMessageA(click.host, TrayCallbackMessage, 1, button);
  click.menu = waitForMenuOf(click.host, menuTimeout);
  return click;
}

int trayExit(const char* title, DWORD delay) {
  const TrayClick click = clickTrayIcon(title, delay, WM_LBUTTONDOWN, 3000);
  if (click.host == nullptr) return 1;
  PostMessageA(click.host, WM_COMMAND, TrayExitCommand, 0);
  if (click.menu != nullptr) {
    Sleep(100);
    closeMenu(click.menu);
  }
  return 0;
}

int trayPause(const char* title, DWORD delay, DWORD hold) {
  const TrayClick click = clickTrayIcon(title, delay, WM_LBUTTONDOWN, 3000);
  if (click.host == nullptr) return 1;
  if (click.menu != nullptr) closeMenu(click.menu);  // closing the menu leaves the script paused
  Sleep(hold);
  PostMessageA(click.host, WM_COMMAND, TrayPauseCommand, 0);
  return 0;
}

int trayMenu(const char* title, DWORD delay) {
  const TrayClick click = clickTrayIcon(title, delay, WM_RBUTTONDOWN, 1500);
  if (click.host == nullptr) return 1;
  std::printf("%s\n", click.menu != nullptr ? "menu" : "no menu");
  if (click.menu != nullptr) {
    closeMenu(click.menu);
    Sleep(100);
    PostMessageA(click.host, WM_COMMAND, TrayPauseCommand, 0);  // the open menu paused the script
  }
  return 0;
}

int hotKey(WORD vk, const char* modifiers, DWORD delay, const char* title) {
  // The delay counts from the moment the script names its host window (after it set
  // its hot key), not from the actor's start: on a loaded machine the script can take
  // longer than the delay to get there. The title matters: scripts of other tests run
  // meanwhile, each with a host window of its own.
  if (waitForWindow("Zarnik v3", title, 10000) == nullptr) return 1;
  Sleep(delay);
  std::vector<WORD> held;
  if (std::strchr(modifiers, 'c')) held.push_back(VK_CONTROL);
  if (std::strchr(modifiers, 'a')) held.push_back(VK_MENU);
  if (std::strchr(modifiers, 's')) held.push_back(VK_SHIFT);
  if (std::strchr(modifiers, 'w')) held.push_back(VK_LWIN);
  for (WORD key : held) sendKey(key, false);
  sendKey(vk, false);
  Sleep(30);
  sendKey(vk, true);
  for (auto key = held.rbegin(); key != held.rend(); ++key) sendKey(*key, true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "idle") {
    Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
    return 0;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: desktop_actor COMMAND ARGS... (see the source)\n");
    return 2;
  }
  const std::string command = argv[1];
  if (command == "tray-exit") return trayExit(argv[2], static_cast<DWORD>(std::atoi(argv[3])));
  if (command == "tray-pause" && argc >= 5) {
    return trayPause(argv[2], static_cast<DWORD>(std::atoi(argv[3])), static_cast<DWORD>(std::atoi(argv[4])));
  }
  if (command == "tray-menu") return trayMenu(argv[2], static_cast<DWORD>(std::atoi(argv[3])));
  if (command == "close") {
    HWND window = waitForWindow(nullptr, argv[2], 10000);
    if (window == nullptr) return 1;
    Sleep(static_cast<DWORD>(std::atoi(argv[3])));
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "hotkey" && argc >= 6) {
    return hotKey(static_cast<WORD>(std::atoi(argv[2])), argv[3], static_cast<DWORD>(std::atoi(argv[4])), argv[5]);
  }
  if (command == "find" && argc >= 5) {
    Sleep(static_cast<DWORD>(std::atoi(argv[4])));
    HWND window = waitForWindow(argv[2], argv[3], 3000);
    std::printf("%s\n", window != nullptr ? "found" : "missing");
    return 0;
  }
  std::fprintf(stderr, "desktop_actor: unknown command %s\n", command.c_str());
  return 2;
}
