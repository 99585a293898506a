// The hidden host window: owner of the tray icon, the hot keys and the 750 ms tray
// timer, and the message pump the run loop calls between lines.
//
// The pump is paced by the clock: a trip through the window system costs tens of
// microseconds under some Windows implementations (Wine: one round trip to the
// wineserver per PeekMessage, whether or not a message waits), so between lines it
// runs once 15 ms have passed since the last time, and always when the script waits,
// is paused or is about to stop, or when a GUIGetMsg wait saw input arrive. The check
// before each line is kept to a few loads (see pumpMessages).
#include "host/host_window_win32.h"

#include <shellapi.h>

#include "core/messages.h"
#include "core/platform.h"
#include "engine/engine.h"
#include "engine/host_events.h"
#include "engine/safepoint.h"
#include "host/resources/resource_ids.h"
#include "host/tray_tip.h"
#include "gui/gui_hooks_win32.h"

namespace zarnik {
namespace {

constexpr char HostClassName[] = "Zarnik v3";
constexpr UINT TrayCallbackMessage = WM_USER + 1;
constexpr UINT_PTR TrayTimerId = 1;
constexpr UINT TrayTimerPeriod = 750;
constexpr int EditChildId = 1;

struct HostWindow {
  HWND window = nullptr;
  HWND edit = nullptr;
  HICON mainIcon = nullptr;
  HICON smallIcon = nullptr;
  HICON pauseIcon = nullptr;
  bool blinkShowsPause = false;
  UINT taskbarCreatedMessage = 0;
  Engine* engine = nullptr;
  uint32_t lastPumpTicks = 0;
  bool pumpRequested = false;
};

HostWindow host;

void setTrayIcon(HICON icon) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = host.window;
  data.uID = TrayIconId;
  data.uFlags = NIF_ICON;
  data.hIcon = icon;
  Shell_NotifyIconA(NIM_MODIFY, &data);
}

void onTimer(Engine& engine) {
  updateTrayTip(engine);
  if (engine.host.trayIconPresent) {
    if (engine.host.paused) {
      host.blinkShowsPause = !host.blinkShowsPause;
      setTrayIcon(host.blinkShowsPause ? host.pauseIcon : host.smallIcon);
    } else if (host.blinkShowsPause) {
      host.blinkShowsPause = false;
      setTrayIcon(host.smallIcon);
    }
  }
  SetTimer(host.window, TrayTimerId, TrayTimerPeriod, nullptr);
}

void showTrayMenu(Engine& engine) {
  if (!engine.host.pausingAllowed) return;
  engine.host.paused = true;
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDM_TRAY));
  if (menu) {
    HMENU popup = GetSubMenu(menu, 0);
    CheckMenuItem(popup, IDM_TRAY_PAUSE, MF_BYCOMMAND | MF_CHECKED);
    POINT cursor{};
    GetCursorPos(&cursor);
    SetForegroundWindow(host.window);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, host.window, nullptr);
    DestroyMenu(menu);
  }
  PostMessageA(host.window, WM_NULL, 0, 0);
  updateTrayTip(engine);
}

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // While the out-of-memory box is up its message loop reaches this window too; the
  // timer and the tray would run script machinery that needs memory.
  if (window != host.window || host.engine == nullptr || platform::outOfMemoryInProgress()) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  Engine& engine = *host.engine;
  // Whatever arrives here may leave work for the line check to see: a hot key, the
  // tray's pause or exit, a close request.
  requestIdleStep(engine);
  switch (message) {
    case WM_DESTROY:
      KillTimer(window, TrayTimerId);
      removeTrayIcon(engine);
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (host.edit) MoveWindow(host.edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (host.edit) SetFocus(host.edit);
      return 0;
    case WM_CLOSE:
      engine.host.exitRequested = true;
      engine.host.shuttingDown = true;
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDM_TRAY_PAUSE) {
        engine.host.paused = false;
        updateTrayTip(engine);
        Sleep(500);
        return 0;
      }
      if (LOWORD(wParam) == IDM_TRAY_EXIT) {
        engine.host.exitRequested = true;
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == TrayTimerId) {
        onTimer(engine);
        return 0;
      }
      break;
    case WM_HOTKEY:
      if (!engine.host.paused) engine.hotKeys.queueHotKey(static_cast<int>(wParam));
      return 0;
    case TrayCallbackMessage:
      if (lParam == WM_LBUTTONDOWN || lParam == WM_RBUTTONDOWN) showTrayMenu(engine);
      return 0;
    default:
      if (message == host.taskbarCreatedMessage && host.taskbarCreatedMessage != 0) {
        if (engine.host.trayIconPresent) {
          removeTrayIcon(engine);
          addTrayIcon(engine);
        }
        return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HICON loadSmallIcon(HINSTANCE instance) {
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON, 16, 16, 0));
}

}  // namespace

HWND hostWindowHandle() { return host.window; }

void requestMessagePump() {
  host.pumpRequested = true;
  wakeIdleStep();
}

void pumpPostedTo(HWND window) {
  if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) requestMessagePump();
}

void wakeIdleStep() {
  if (host.engine) requestIdleStep(*host.engine);
}

void createHostWindow(Engine& engine) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  host.engine = &engine;
  host.mainIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN));
  host.smallIcon = loadSmallIcon(instance);
  host.pauseIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PAUSED), IMAGE_ICON, 16, 16, 0));

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = hostWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = host.mainIcon;
  windowClass.hIconSm = host.smallIcon;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = HostClassName;
  RegisterClassExA(&windowClass);

  host.window = CreateWindowExA(0, HostClassName, HostClassName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                300, 100, nullptr, nullptr, instance, nullptr);
  if (host.window == nullptr) return;
  host.edit = CreateWindowExA(0, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE |
                                  ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                              0, 0, 0, 0, host.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditChildId)),
                              instance, nullptr);
  RECT client{};
  GetClientRect(host.window, &client);
  if (host.edit) MoveWindow(host.edit, 0, 0, client.right, client.bottom, FALSE);
  SetTimer(host.window, TrayTimerId, TrayTimerPeriod, nullptr);
  host.taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
  if (engine.host.showTrayIconAtStart) addTrayIcon(engine);
  initialiseGuiManager(engine);
}

void destroyHostWindow(Engine& engine) {
  if (host.window == nullptr) return;
  DestroyWindow(host.window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  host.window = nullptr;
  host.edit = nullptr;
  (void)engine;
}

void addTrayIcon(Engine& engine) {
  if (engine.host.trayIconPresent || host.window == nullptr) return;
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = host.window;
  data.uID = TrayIconId;
  data.uFlags = NIF_ICON | NIF_MESSAGE;
  data.uCallbackMessage = TrayCallbackMessage;
  data.hIcon = host.smallIcon;
  Shell_NotifyIconA(NIM_ADD, &data);
  engine.host.trayIconPresent = true;
  host.blinkShowsPause = false;
  updateTrayTip(engine);
}

void removeTrayIcon(Engine& engine) {
  if (!engine.host.trayIconPresent) return;
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = host.window;
  data.uID = TrayIconId;
  Shell_NotifyIconA(NIM_DELETE, &data);
  engine.host.trayIconPresent = false;
}

void updateTrayTip(Engine& engine) {
  if (!engine.host.trayIconPresent) return;
  const std::string tip = trayTipText(engine);
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = host.window;
  data.uID = TrayIconId;
  data.uFlags = NIF_TIP;
  lstrcpynA(data.szTip, tip.c_str(), sizeof data.szTip);
  Shell_NotifyIconA(NIM_MODIFY, &data);
}

namespace {

// Windows's clock ticks 64 times a second, so there the pump still runs at every new
// tick; Wine's ticks every millisecond or few.
constexpr uint32_t PumpInterval = 15;

// The clock ticks that GetTickCount's milliseconds are made from, and their length,
// read where GetTickCount itself reads them: the page of system data mapped into every
// process at the same address (the low half of TickCountQuad, TickCountMultiplier).
// The call costs more than the rest of the check before a line.
constexpr uintptr_t SharedData = 0x7FFE0000;
uint32_t clockTicks() { return safepointClock(); }
uint32_t tickMultiplier() { return *reinterpret_cast<const volatile uint32_t*>(SharedData + 0x004); }

// Milliseconds since the last pump: ticks times the multiplier are milliseconds
// times 2^24.
uint32_t sinceLastPump(uint32_t ticks) {
  return static_cast<uint32_t>((static_cast<uint64_t>(ticks - host.lastPumpTicks) * tickMultiplier()) >> 24);
}

// Clock ticks in a number of milliseconds, rounded down or up.
uint32_t ticksWithin(uint32_t milliseconds) {
  return static_cast<uint32_t>((static_cast<uint64_t>(milliseconds) << 24) / tickMultiplier());
}
uint32_t ticksCovering(uint32_t milliseconds) {
  const uint64_t multiplier = tickMultiplier();
  return static_cast<uint32_t>(((static_cast<uint64_t>(milliseconds) << 24) + multiplier - 1) / multiplier);
}

[[gnu::noinline]] void drainMessages(Engine& engine) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      engine.quitReceived = true;
      engine.runState = RunState::Stopped;
      break;
    }
    if (isGuiDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

[[gnu::noinline]] void stopOnExitRequest(Engine& engine) {
  engine.host.paused = false;
  engine.host.exitRequested = false;
  engine.host.exitMethod = ExitMethod::TrayOrClose;
  engine.runState = RunState::Stopped;
}

}  // namespace

// The next pump is due at the first tick that sinceLastPump finds a full interval
// after the last one; the adlib function a tick early rather than late (the tick and
// the millisecond counter do not start together), after which the idle step
// itself decides.
void planNextSafepoint(Engine& engine) {
  uint32_t due = host.lastPumpTicks + ticksCovering(PumpInterval);
  const AdlibState& adlib = engine.adlib;
  if (adlib.enabled && !adlib.running) {
    const uint32_t elapsed = elapsedSince(adlib.lastRun, platform::tickCount());
    const uint32_t remaining = elapsed >= adlib.period ? 0 : adlib.period - elapsed;
    const uint32_t adlibDue = clockTicks() + ticksWithin(remaining);
    if (static_cast<int32_t>(adlibDue - due) < 0) due = adlibDue;
  }
  engine.idleDueTick = due;
}

// Whatever is not needed before most lines lies in the functions above: a function
// with calls in it saves registers on entry, on every path, under the x64 Windows
// unwinding rules, and this one runs before every line.
int pumpMessages(Engine& engine) {
  const uint32_t now = clockTicks();
  if (sinceLastPump(now) >= PumpInterval || host.pumpRequested || engine.runState != RunState::Running ||
      engine.host.paused) {
    host.lastPumpTicks = now;
    host.pumpRequested = false;
    drainMessages(engine);
  }
  if (engine.host.exitRequested) stopOnExitRequest(engine);
  if (engine.runState == RunState::Stopped) return PumpStopped;
  return engine.host.paused ? PumpPaused : PumpRunning;
}

}  // namespace zarnik
