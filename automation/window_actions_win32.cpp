// The Win built-ins that act on a window: activate, show and enable, move, close,
// kill, retitle, keep on top, make transparent, select a menu item, and the
// taskbar's minimise-all. A window that is not found, or whose thread does not
// answer, is left alone and the result stays 1 unless the function says otherwise.
#include <string>

#include "automation/window_activation.h"
#include "automation/window_builtins.h"
#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"
#include "host/host_window_win32.h"
#include "core/platform.h"

namespace zarnik {
namespace {

constexpr int MenuTextLimit = 32767;
constexpr WPARAM MinimizeAllCommand = 419;
constexpr WPARAM MinimizeAllUndoCommand = 416;

HWND searchWindow(Engine& engine, const VariantList& args) {
  setSearchArgs(engine, args);
  return findWindow(engine, true) ? lastFoundWindow(engine) : nullptr;
}

// The window to act on, when it is found and its thread answers.
HWND answeringWindow(Engine& engine, const VariantList& args) {
  HWND window = searchWindow(engine, args);
  return window && answers(window) ? window : nullptr;
}

// The pause after actions that change what is on the screen, so that the next line
// finds the windows settled.
void pause(Engine& engine) { platform::delay(engine.options.winWaitDelay); }

// Walks the menu path: each item argument selects the first item whose text begins
// with it (ampersands included); every item but the last must open a submenu. The
// command identifier of the last item, or -1.
UINT menuCommand(HMENU menu, const VariantList& args) {
  std::string text(MenuTextLimit + 1, '\0');
  for (int argument = 2; argument < args.count(); ++argument) {
    const std::string& wanted = args[argument].toText();
    const int count = GetMenuItemCount(menu);
    int chosen = -1;
    for (int position = 0; position < count && chosen < 0; ++position) {
      const int length = GetMenuStringA(menu, static_cast<UINT>(position), text.data(), MenuTextLimit + 1,
                                        MF_BYPOSITION);
      const std::string_view itemText(text.data(), length > 0 ? static_cast<size_t>(length) : 0);
      if (itemText.starts_with(wanted)) chosen = position;
    }
    if (chosen < 0) return static_cast<UINT>(-1);
    if (argument == args.count() - 1) return GetMenuItemID(menu, chosen);
    menu = GetSubMenu(menu, chosen);
    if (menu == nullptr) return static_cast<UINT>(-1);
  }
  return static_cast<UINT>(-1);
}

void postToTaskbar(Engine& engine, WPARAM command) {
  if (HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr)) PostMessageA(taskbar, WM_COMMAND, command, 0);
  pause(engine);
}

}  // namespace

int builtinWinActivate(Engine& engine, VariantList& args, Variant&) {
  if (HWND window = answeringWindow(engine, args)) {
    activateWindow(window);
    pause(engine);
  }
  return 0;
}

int builtinWinSetState(Engine& engine, VariantList& args, Variant&) {
  HWND window = answeringWindow(engine, args);
  if (!window) return 0;
  const int32_t flag = args[2].toInt32();
  if (flag == 64 || flag == 65) {
    EnableWindow(window, flag == 64);
    return 0;
  }
  ShowWindow(window, flag);
  pause(engine);
  return 0;
}

int builtinWinMove(Engine& engine, VariantList& args, Variant&) {
  HWND window = answeringWindow(engine, args);
  RECT rectangle;
  if (!window || !GetWindowRect(window, &rectangle)) return 0;
  const int width = args.count() > 4 ? args[4].toInt32() : rectangle.right - rectangle.left;
  const int height = args.count() > 5 ? args[5].toInt32() : rectangle.bottom - rectangle.top;
  MoveWindow(window, args[2].toInt32(), args[3].toInt32(), width, height, TRUE);
  return 0;
}

int builtinWinClose(Engine& engine, VariantList& args, Variant&) {
  if (HWND window = searchWindow(engine, args)) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    pumpPostedTo(window);
    pause(engine);
  }
  return 0;
}

// A polite close first; a window that does not take it within half a second has its
// process ended.
int builtinWinKill(Engine& engine, VariantList& args, Variant&) {
  HWND window = searchWindow(engine, args);
  if (!window) return 0;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 500, &answer)) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId)) {
      TerminateProcess(process, 0);
      CloseHandle(process);
    }
  }
  pause(engine);
  return 0;
}

int builtinWinSetTitle(Engine& engine, VariantList& args, Variant&) {
  if (HWND window = answeringWindow(engine, args)) SetWindowTextA(window, args[2].toText().c_str());
  return 0;
}

int builtinWinSetOnTop(Engine& engine, VariantList& args, Variant&) {
  if (HWND window = answeringWindow(engine, args)) {
    SetWindowPos(window, args[2].toInt32() == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return 0;
}

// 0 is fully transparent and 255 opaque; 255 or more on a layered window makes it an
// ordinary window again. Values above 255 count as 255 rather than wrapping to an
// almost transparent alpha.
int builtinWinSetTrans(Engine& engine, VariantList& args, Variant& result) {
  int32_t transparency = args[2].toInt32();
  if (transparency < 0) transparency = 0;
  HWND window = answeringWindow(engine, args);
  if (!window) return 0;
  HMODULE user = LoadLibraryA("user32.dll");
  if (!user) return 0;
  using SetLayeredFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  auto setLayered = reinterpret_cast<SetLayeredFunction>(
      reinterpret_cast<void*>(GetProcAddress(user, "SetLayeredWindowAttributes")));
  if (!setLayered) {
    engine.error = 1;
  } else {
    const LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    if (transparency >= 255 && (style & WS_EX_LAYERED)) {
      SetWindowLongA(window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
    } else {
      SetWindowLongA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
      setLayered(window, 0, static_cast<BYTE>(transparency > 255 ? 255 : transparency), LWA_ALPHA);
    }
    result.setInt32(1);
  }
  FreeLibrary(user);
  return 0;
}

int builtinWinMenuSelectItem(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  HMENU menu = window ? GetMenu(window) : nullptr;
  const UINT command = menu ? menuCommand(menu, args) : static_cast<UINT>(-1);
  if (command == static_cast<UINT>(-1)) {
    result.setInt32(0);
    return 0;
  }
  InputAttachment attachment(window);
  PostMessageA(window, WM_COMMAND, command, 0);
  pumpPostedTo(window);
  return 0;
}

int builtinWinMinimizeAll(Engine& engine, VariantList&, Variant&) {
  postToTaskbar(engine, MinimizeAllCommand);
  return 0;
}

int builtinWinMinimizeAllUndo(Engine& engine, VariantList&, Variant&) {
  postToTaskbar(engine, MinimizeAllUndoCommand);
  return 0;
}

}  // namespace zarnik
