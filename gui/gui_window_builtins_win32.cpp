// The built-ins that create, select, show, decorate and delete script windows.
#include <windows.h>

#include "core/variant.h"
#include "engine/engine.h"
#include "automation/window_activation.h"
#include "gui/gui_builtins.h"
#include "gui/gui_model_win32.h"

namespace zarnik {
namespace {

// Keeps script windows as records in the slots of the shared GuiManager and lets a script act on
// them by handle. GUICreate fills a free slot, creates the native window and makes it current; the
// other built-ins get their record from selectGuiWindow, except GUISwitch, which turns a handle
// into an index. Background colour, cursor, help command and smallest size are stored in the
// record and take effect when the window procedure reads them on later messages. GUIDelete only
// destroys the native window; the record follows when the procedure handles WM_NCDESTROY.
constexpr char GuiClassName[] = "Zarnik v3 GUI";
constexpr DWORD DefaultWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // 0x80CA0000
constexpr int32_t DefaultClientSize = 400;
// Must equal the ID that the window procedure compares with in WM_TIMER, or the ticks pass unused
// to the default procedure.
constexpr UINT_PTR MouseTimerId = 2;
constexpr UINT MouseTimerPeriod = 40;

// An optional numeric argument: -1 when omitted.
int32_t optionalInt(const VariantList& args, int i) { return args.count() > i ? args[i].toInt32() : -1; }

void setFailure(Variant& result) { result.setInt32(0); }

// A handle as a script number.
void setHandleNumber(Variant& result, const void* handle) {
  // Values that fit stay 32-bit: 0x000A0B2C becomes the Int32 658220, while 0x80000000 in a 64-bit
  // process exceeds INT32_MAX and is stored as Int64.
  const auto value = static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
  if (value >= INT32_MIN && value <= INT32_MAX) {
    result.setInt32(static_cast<int32_t>(value));
  } else {
    result.setInt64(value);
  }
}

// The brush belongs to the window class, so a change here reaches every window of the class. The
// new brush is installed first and the old one deleted afterwards, so the class never points at a
// deleted brush. Only a brush recorded in classBrush is deleted; the system's button-face brush is
// recorded as nullptr because it must not be freed.
void useClassBackground(HWND window, HBRUSH brush) {
  GuiManager& gui = guiManager();
  HBRUSH replaced = reinterpret_cast<HBRUSH>(SetClassLongPtrA(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush)));
  if (replaced && replaced == gui.classBrush && replaced != brush) DeleteObject(replaced);
  gui.classBrush = brush == GetSysColorBrush(COLOR_BTNFACE) ? nullptr : brush;
}

void redrawAll(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN); }

}  // namespace

int builtinGUICreate(Engine& engine, VariantList& args, Variant& result) {
  GuiManager& gui = guiManager();
  initialiseGuiManager(engine);
  int32_t index = -1;
  // The lowest free slot wins, so the index of a deleted window is used again. With no free slot
  // the script gets 0 and error 1.
  for (int32_t i = 0; i < MaxGuiWindows; ++i) {
    if (!gui.windows[static_cast<size_t>(i)]) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    setError(engine, 1);
    setFailure(result);
    return 0;
  }

  const int32_t givenStyle = optionalInt(args, 5);
  DWORD style = givenStyle == -1 ? DefaultWindowStyle : static_cast<DWORD>(givenStyle);
  style |= WS_CLIPSIBLINGS;
  // Windows shows a maximize box only together with a system menu, so the style is completed here.
  if (style & (WS_MAXIMIZEBOX | WS_SIZEBOX)) style |= WS_SYSMENU;
  const int32_t givenExStyle = optionalInt(args, 6);
  const DWORD exStyle = givenExStyle == -1 ? 0 : static_cast<DWORD>(givenExStyle);
  int32_t width = optionalInt(args, 1);
  int32_t height = optionalInt(args, 2);
  if (width == -1) width = DefaultClientSize;
  if (height == -1) height = DefaultClientSize;
  // Width and height are client sizes, and this call grows them to the outer size. With a 3-pixel
  // frame and a 22-pixel caption, {0, 0, 400, 400} becomes {-3, -25, 403, 403}, so the window is
  // created 406 by 428.
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  // Centring uses the client size, not the outer one.
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  int32_t left = optionalInt(args, 3);
  int32_t top = optionalInt(args, 4);
  // On a 1920 by 1080 desktop the default size gives (1920 - 400) / 2 = 760 and (1080 - 400) / 2 =
  // 340. An explicit -1 also means centred.
  if (left == -1) left = (desktop.right - width) / 2;
  if (top == -1) top = (desktop.bottom - height) / 2;
  HWND owner = isHandleArgument(args[7]) ? handleArgument(args[7]) : nullptr;

  auto window = std::make_unique<GuiWindow>();
  window->index = index;
  GuiWindow& record = *window;
  // Moving the pointer into the slot does not move the record, so the reference taken above stays
  // valid. The record's window member is filled in only once CreateWindowExA returns.
  gui.windows[static_cast<size_t>(index)] = std::move(window);
  ++gui.windowCount;
  record.window = CreateWindowExA(exStyle, GuiClassName, args[0].toText().c_str(), style, left, top,
                                  outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, gui.instance,
                                  nullptr);
  // Slot and count are both undone, so a failed creation leaves the manager's bookkeeping as it
  // was.
  if (!record.window) {
    gui.windows[static_cast<size_t>(index)].reset();
    --gui.windowCount;
    setError(engine, 1);
    setFailure(result);
    return 0;
  }
  // Stored one higher than the index, so slot 0 is kept as 1 and differs from the 0 of a window
  // whose user data was never set.
  SetWindowLongPtrA(record.window, GWLP_USERDATA, index + 1);
  useClassBackground(record.window, GetSysColorBrush(COLOR_BTNFACE));
  SendMessageA(record.window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  gui.currentWindow = index;
  startControlGroup(record);
  result.setPointer(reinterpret_cast<uintptr_t>(record.window));
  return 0;
}

int builtinGUIDelete(Engine&, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[0]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  // DestroyWindow sends WM_NCDESTROY before it returns, so the record pointer must not be used
  // after this line.
  DestroyWindow(window->window);  // the record goes with the window's last message
  return 0;
}

// An argument that is no handle, or a handle without an index, gives -1 and leaves the current
// window unchanged. On success only currentWindow changes and result keeps the value it came with.
int builtinGUISwitch(Engine&, VariantList& args, Variant& result) {
  const int32_t index = isHandleArgument(args[0]) ? findWindowIndex(handleArgument(args[0])) : -1;
  if (index < 0) {
    result.setInt32(-1);
    return 0;
  }
  guiManager().currentWindow = index;
  return 0;
}

int builtinGUISetState(Engine&, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[1]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  const int32_t flag = args.count() > 0 ? args[0].toInt32() : SW_SHOW;
  HWND handle = window->window;
  // Runs on the first call whatever the flag is, because the marker is cleared before anything
  // else. It must come before the switch: the sizes taken here are those the window has before a
  // show command can maximize it.
  if (window->firstShowPending) {
    window->firstShowPending = false;
    if (window->tabControl && window->lastTabItem >= 0 && window->tabDefinitionOpen) {
      showTabPage(*window, window->selectedTabPage);
      window->tabDefinitionOpen = false;
    }
    RECT client{};
    GetClientRect(handle, &client);
    if (client.right == 0 || client.bottom == 0) {
      result.setInt32(-1);
      return 0;
    }
    window->baseClientWidth = window->lastClientWidth = client.right;
    window->baseClientHeight = window->lastClientHeight = client.bottom;
    RECT outer{};
    GetWindowRect(handle, &outer);
    // The outer size at this moment becomes the smallest tracking size that WM_GETMINMAXINFO
    // reports, so the user cannot drag the window smaller than it first was.
    window->minTrackWidth = outer.right - outer.left;
    window->minTrackHeight = outer.bottom - outer.top;
  }
  switch (flag) {
    case SW_HIDE:
      ShowWindow(handle, SW_HIDE);
      window->shown = false;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_RESTORE:
      if (!window->shown) {
        // Shown before the show command runs, so a window shown maximized lays out
        // its controls for the size it opens with.
        window->shown = true;
        ShowWindow(handle, flag);
      }
      if (flag != SW_SHOWNOACTIVATE && flag != SW_SHOWNA) activateWindow(handle);
      // Mouse polling serves the foreground window only, which a hidden one never is.
      if (!window->mouseTimerRunning) {
        window->mouseTimerRunning = SetTimer(handle, MouseTimerId, MouseTimerPeriod, nullptr) != 0;
      }
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      ShowWindow(handle, flag);
      break;
    // 64 and 65 switch input on and off and leave visibility and the shown flag alone.
    case 64:
      EnableWindow(handle, TRUE);
      break;
    case 65:
      EnableWindow(handle, FALSE);
      break;
    default:
      break;
  }
  return 0;
}

int builtinGUISetBkColor(Engine& engine, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[1]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  // Read before any change, so the result is the earlier class brush. A colour of -1 stops after
  // this and only queries.
  HBRUSH current = reinterpret_cast<HBRUSH>(GetClassLongPtrA(window->window, GCLP_HBRBACKGROUND));
  setHandleNumber(result, current);
  if (args[0].toInt32() == -1) return 0;
  const COLORREF colour = scriptColour(engine, args[0].toInt32());
  window->backgroundColour = static_cast<int32_t>(colour);
  // Windows paint their background through the dialog colour request, by their own
  // colour; the class brush is kept for programs that read it.
  useClassBackground(window->window, CreateSolidBrush(colour));
  if (window->shown) redrawAll(window->window);
  return 0;
}

int builtinGUISetIcon(Engine&, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[2]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  const std::string file = args[0].toText();
  const int32_t iconId = optionalInt(args, 1);
  HICON icon = nullptr;
  // A missing or negative ID loads the file as an icon file; 0 and above is the position of an
  // icon inside a program or library.
  if (iconId < 0) {
    icon = static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
  } else {
    HICON small = nullptr;
    if (ExtractIconExA(file.c_str(), iconId, nullptr, &small, 1) > 0) icon = small;
  }
  // The window gets the new icon before the record lets go of the earlier one, so it does not keep
  // a released handle. If loading failed, the icon is null: the window's small icon is removed and
  // the script gets 0.
  SendMessageA(window->window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  window->smallIcon.reset(icon);
  setHandleNumber(result, icon);
  return 0;
}

int builtinGUISetHelp(Engine&, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[1]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  // Read when WM_HELP arrives and started as a command line; an empty text turns this off.
  window->helpCommand = args[0].toText();
  return 0;
}

int builtinGUISetFont(Engine&, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[4]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  const int32_t size = args[0].toInt32();
  const int32_t weight = optionalInt(args, 1);
  const int32_t attributes = optionalInt(args, 2);
  if (size != -1) window->fontSize = size;
  if (weight != -1) window->fontWeight = weight;
  if (attributes != -1) window->fontAttributes = attributes;
  // Unlike the numbers, where -1 keeps the earlier value, an omitted face name clears the stored
  // one.
  window->fontFace = args.count() > 3 ? args[3].toText() : std::string();
  return 0;
}

int builtinGUISetCoord(Engine&, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[4]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  setLayoutCursor(window->layout, args[0].toInt32(), args[1].toInt32(), optionalInt(args, 2), optionalInt(args, 3));
  return 0;
}

int builtinGUISetCursor(Engine&, VariantList& args, Variant&) {
  GuiWindow* window = selectGuiWindow(args[2]);
  if (!window) return 0;
  // The default 2 has no case of its own in the window procedure's cursor table and so gives the
  // arrow. A non-zero override makes the procedure stop there, so default processing cannot change
  // the cursor again.
  window->cursorId = args.count() > 0 ? args[0].toInt32() : 2;
  window->cursorOverride = args[1].toInt32();
  // A cursor request of its own, so the new cursor shows without a mouse move.
  PostMessageA(window->window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window->window),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return 0;
}

int builtinGUIStartGroup(Engine&, VariantList& args, Variant& result) {
  if (guiManager().windowCount == 0) {
    setFailure(result);
    return 0;
  }
  GuiWindow* window = selectGuiWindow(args[0]);
  if (!window) {
    setFailure(result);
    return 0;
  }
  startControlGroup(*window);
  return 0;
}

}  // namespace zarnik
