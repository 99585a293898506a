// Window built-ins run on a window of this program's own process, for what Wine lets
// a program do only with its own windows: read a window's menu (WinMenuSelectItem).
// Prints one line per case and exits with 1 when any case failed.
#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/builtin_handler.h"
#include "core/variant.h"
#include "engine/engine.h"

namespace {

// Registers a window class, creates one window with a menu and one without, and calls the
// WinMenuSelectItem handler directly for a table of menu paths. The handler's answer comes back in
// a Variant, while the menu command it causes reaches the window procedure as WM_COMMAND, whose
// wParam is kept in this variable. The loop in main clears it before each call and empties the
// message queue before comparing, so a posted command counts for the case that caused it.
WPARAM lastCommand = 0;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // A menu command has 0 in the high word of wParam, so the whole value equals the item's
    // identifier, for example 101 for "&Open".
    lastCommand = wParam;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Each command has its own identifier, so choosing the wrong item shows up in the comparison. The
// popups belong to the bar once appended, and the bar to its window, so DestroyWindow frees them
// all.
HMENU buildMenu() {
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), submenu = CreatePopupMenu(), edit = CreatePopupMenu();
  AppendMenuA(submenu, MF_STRING, 111, "&Alpha");
  AppendMenuA(submenu, MF_STRING, 112, "&Beta");
  AppendMenuA(file, MF_STRING, 101, "&Open");
  AppendMenuA(file, MF_STRING, 102, "&Save");
  AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), "Sub&menu");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, 103, "E&xit");
  AppendMenuA(edit, MF_STRING, 201, "&Copy");
  AppendMenuA(edit, MF_STRING, 202, "&Paste");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  return bar;
}

HWND makeWindow(const char* title, HMENU menu) {
  return CreateWindowExA(0, "ZarnikInProcess", title, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, menu,
                         GetModuleHandleA(nullptr), nullptr);
}

// PeekMessageA returns at once when the queue is empty, where GetMessageA would block; the null
// window takes messages for both test windows.
void pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

int main() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ZarnikInProcess";
  RegisterClassA(&windowClass);
  HWND window = makeWindow("In-process menu window", buildMenu());
  HWND bare = makeWindow("In-process window without a menu", nullptr);

  zarnik::Engine engine;
  const zarnik::BuiltinEntry& entry = zarnik::builtinEntry(zarnik::findBuiltin("WINMENUSELECTITEM"));
  struct Case {
    HWND window;
    std::initializer_list<const char*> items;
    int result;
    WPARAM command;  // the WM_COMMAND the window must get, 0 for none
  };
  // An item matches from its start with the ampersand included: "&P" finds "&Paste" (202), but
  // "Open" does not find "&Open". A path must end exactly at a command, so stopping at a submenu
  // or going on past "&Open" gives 0.
  const Case cases[] = {
      {window, {"&File", "&Open"}, 1, 101},
      {window, {"&File", "Sub&menu", "&Beta"}, 1, 112},
      {window, {"&Edit", "&P"}, 1, 202},
      {window, {"&File", "E"}, 1, 103},
      {window, {"&File", "Open"}, 0, 0},
      {window, {"&File", "Sub&menu"}, 0, 0},
      {window, {"&File", "&Open", "&Alpha"}, 0, 0},
      {window, {"&Nothing"}, 0, 0},
      {bare, {"&File"}, 0, 0},
      {nullptr, {"&File"}, 0, 0},
  };
  int failures = 0;
  for (const Case& test : cases) {
    zarnik::VariantList args;
    if (test.window) {
      args.append(zarnik::Variant::fromPointer(reinterpret_cast<uintptr_t>(test.window)));
    } else {
      args.append(zarnik::Variant::fromString("no window has this title"));
    }
    // The menu items begin at the third argument, so the second place has to be filled.
    args.append(zarnik::Variant::fromString(""));
    std::string path;
    for (const char* item : test.items) {
      args.append(zarnik::Variant::fromString(item));
      path += std::string(path.empty() ? "" : " > ") + item;
    }
    // Starting from 1 means that a case expecting 0 passes only if the handler writes its result.
    zarnik::Variant result = zarnik::Variant::fromInt32(1);
    lastCommand = 0;
    entry.handler(engine, args, result);
    pump();
    const bool passed = result.toInt32() == test.result && lastCommand == test.command;
    failures += passed ? 0 : 1;
    std::printf("%s WinMenuSelectItem %s: %d, command %d\n", passed ? "ok  " : "FAIL", path.c_str(),
                result.toInt32(), static_cast<int>(lastCommand));
  }
  DestroyWindow(window);
  DestroyWindow(bare);
  return failures ? 1 : 0;
}
