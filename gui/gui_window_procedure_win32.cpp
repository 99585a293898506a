// The window procedure of the class "Zarnik v3 GUI": turns what happens in a script
// window into GUI events, paints the script's colours, shows its cursors, keeps the
// keyboard focus, and falls back to the default dialog procedure for the rest (which
// is what makes Tab, Enter and Esc work together with the pump's dialog filter).
//
// The window's record is looked up afresh for every message and not used after a call
// that may run other messages' handlers, so a window destroyed meanwhile is only ever
// "not found".
#include <windows.h>
#include <windowsx.h>

#include "core/limits.h"
#include "gui/gui_model_win32.h"
#include "gui/window_messages_win32.h"

namespace zarnik {
namespace {

constexpr UINT_PTR MouseTimerId = 2;
constexpr WPARAM CancelCommand = IDCANCEL;
constexpr WORD EndScroll = 8;  // SB_ENDSCROLL, TB_ENDTRACK: the user let go

COLORREF windowBackground(const GuiWindow& window) {
  return window.backgroundColour == -1 ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(window.backgroundColour);
}

COLORREF screenPixel(int32_t x, int32_t y) {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return colour;
}

// Controls on a tab page imitate the page's background: its colour is sampled from
// the screen once, near the bottom-right corner of the page.
LRESULT staticColours(GuiWindow& window, HDC dc, HWND child) {
  COLORREF colour = windowBackground(window);
  bool transparent = false;
  const ControlRef ref = findControlByWindow(window, child);
  if (ref) {
    const GuiControl& control = *ref.control;
    if (control.backgroundColour != -1) {
      colour = static_cast<COLORREF>(control.backgroundColour);
    } else if (control.tabPage != NoTabPage && window.tabControl) {
      if (window.tabBackgroundColour == -1) {
        RECT tab{}, whole{}, both{};
        GetWindowRect(window.tabControl, &tab);
        GetWindowRect(window.window, &whole);
        IntersectRect(&both, &tab, &whole);
        window.tabBackgroundColour = static_cast<int32_t>(screenPixel(both.right - 5, both.bottom - 5));
      }
      if (control.kind == ControlKind::Label) {
        transparent = true;
      } else if (control.kind == ControlKind::Input) {
        colour = static_cast<COLORREF>(window.tabBackgroundColour);
      } else {
        RECT area{};
        GetWindowRect(child, &area);
        colour = screenPixel(area.left, area.top);
      }
    }
    if (control.textColour != -1) SetTextColor(dc, static_cast<COLORREF>(control.textColour));
  }
  if (transparent) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  SetBkColor(dc, colour);
  return reinterpret_cast<LRESULT>(guiManager().brushes.brushFor(colour));
}

LPCSTR systemCursorName(int32_t cursorId) {
  switch (cursorId) {
    case 0: return IDC_HAND;
    case 1: return IDC_APPSTARTING;
    case 3: return IDC_CROSS;
    case 4: return IDC_HELP;
    case 5: return IDC_IBEAM;
    case 7: return IDC_NO;
    case 9: return IDC_SIZEALL;
    case 10: return IDC_SIZENESW;
    case 11: return IDC_SIZENS;
    case 12: return IDC_SIZENWSE;
    case 13: return IDC_SIZEWE;
    case 14: return IDC_UPARROW;
    case 15: return IDC_WAIT;
    default: return IDC_ARROW;
  }
}

bool cursorInClientArea(HWND window) {
  POINT point{};
  RECT client{};
  if (!GetCursorPos(&point) || !GetClientRect(window, &client)) return false;
  ScreenToClient(window, &point);
  return PtInRect(&client, point) != 0;
}

// True when the cursor was set and default processing must not change it again.
bool setCursor(GuiWindow& window, HWND under) {
  if (!cursorInClientArea(window.window)) return false;
  if (window.perControlCursors) {
    const ControlRef ref = findControlByWindow(window, under);
    if (ref && ref.control->cursorId != -1) {
      SetCursor(LoadCursorA(nullptr, systemCursorName(ref.control->cursorId)));
      return true;
    }
  }
  SetCursor(LoadCursorA(nullptr, systemCursorName(window.cursorId)));
  return window.cursorOverride != 0;
}

bool restoreFocus(GuiWindow& window) {
  GuiControl* control = window.controls.at(window.focusedSlot);
  if (!control || !control->window) return false;
  SetFocus(control->window);
  PostMessageA(window.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->window), TRUE);
  if (control->kind == ControlKind::Edit) {
    PostMessageA(control->window, EM_SETSEL, static_cast<WPARAM>(window.savedEditSelectionStart),
                 static_cast<LPARAM>(window.savedEditSelectionEnd));
  }
  return true;
}

// Minimizing: the control with the focus is the one to give it back to later.
void saveFocus(GuiWindow& window) {
  if (GetForegroundWindow() != window.window) return;
  const ControlRef ref = findControlByWindow(window, GetFocus());
  if (!ref) return;
  window.focusedSlot = ref.slot;
  if (ref.control->kind == ControlKind::Edit) {
    DWORD start = 0, end = 0;
    SendMessageA(ref.control->window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    window.savedEditSelectionStart = static_cast<int32_t>(start);
    window.savedEditSelectionEnd = static_cast<int32_t>(end);
  }
}

void startHelp(const std::string& commandLine) {
  std::string command = commandLine;  // CreateProcess may write into its command line
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// A command carries only the low 16 bits of an ID. Within one window the IDs of its
// 4,096 slots are consecutive, so the low word names exactly one of them.
int32_t slotOfCommand(const GuiWindow& window, WORD command) {
  const int32_t base = window.index * GuiControlSlots;
  const int32_t id = base + ((static_cast<int32_t>(command) - base) & 0xFFFF);
  const int32_t slot = id - base;
  return slot >= FirstGuiControlSlot && slot < GuiControlSlots ? slot : -1;
}

// A menu hands over its item's whole ID as the command, so in the windows whose IDs
// pass 65535 the high word is part of the ID, not a notification code. The slot of
// such a command, or -1 when it names no menu item of this window.
int32_t slotOfWholeCommand(GuiWindow& window, WPARAM wParam) {
  const auto whole = static_cast<uint32_t>(wParam);
  if (whole <= 0xFFFF) return -1;
  const int64_t slot = static_cast<int64_t>(whole) - controlId(window, 0);
  if (slot < FirstGuiControlSlot || slot >= GuiControlSlots) return -1;
  const GuiControl* control = window.controls.at(static_cast<int32_t>(slot));
  return control && control->kind == ControlKind::MenuItem ? static_cast<int32_t>(slot) : -1;
}

// WM_COMMAND: true when consumed.
bool onCommand(GuiWindow& window, WPARAM wParam, LPARAM lParam) {
  const WORD command = LOWORD(wParam);
  const int32_t code = HIWORD(wParam);
  HWND child = reinterpret_cast<HWND>(lParam);
  if (!child) {
    const int32_t menuSlot = slotOfWholeCommand(window, wParam);
    if (menuSlot >= 0) return queueControlEvent(window, menuSlot, 0);
  }
  ControlRef ref;
  if (child) ref = findControlByWindow(window, child);
  if (command == CancelCommand && !ref) {
    // Esc, or the close request the default dialog procedure makes of a close message.
    PostMessageA(window.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  int32_t slot = -1;
  if (code == 0 && !child) {
    slot = slotOfCommand(window, command);  // a menu item
  } else {
    if (!ref || (ref.id & 0xFFFF) != command) return false;
    slot = ref.slot;
  }
  return slot >= 0 && queueControlEvent(window, slot, code);
}

void onSystemCommand(GuiWindow& window, WPARAM wParam) {
  // The low four bits are the system's own (a double click on the caption sets them).
  switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
      queueSpecialEvent(window, GuiEventCode::Minimize, 0, 0);
      saveFocus(window);
      break;
    case SC_MAXIMIZE:
      queueSpecialEvent(window, GuiEventCode::Maximize, 0, 0);
      break;
    case SC_RESTORE:
      queueSpecialEvent(window, GuiEventCode::Restore, 0, 0);
      break;
    default:
      break;
  }
}

void queueEventOfChild(GuiWindow& window, HWND child, int32_t code) {
  const ControlRef ref = findControlByWindow(window, child);
  if (ref) queueControlEvent(window, ref.slot, code);
}

void onTreeClick(GuiWindow& window, HWND tree) {
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(tree, &hit.pt);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (!item || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) return;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  TVITEMA data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return;
  const ControlRef ref = findControl(static_cast<int32_t>(data.lParam));
  if (ref && ref.window == &window && ref.control->kind == ControlKind::TreeViewItem) {
    queueControlEvent(window, ref.slot, static_cast<int32_t>(NM_CLICK));
  }
}

void onNotify(GuiWindow& window, const NMHDR& header) {
  const int32_t code = static_cast<int32_t>(header.code);
  switch (header.code) {
    case DTN_DATETIMECHANGE:
      if (window.dateDropDownOpen) {
        window.dateChangedWhileOpen = true;
      } else {
        queueEventOfChild(window, header.hwndFrom, code);
      }
      break;
    case DTN_DROPDOWN:
      window.dateDropDownOpen = true;
      window.dateChangedWhileOpen = false;
      break;
    case DTN_CLOSEUP: {
      const bool changed = window.dateChangedWhileOpen;
      window.dateDropDownOpen = false;
      window.dateChangedWhileOpen = false;
      if (changed) queueEventOfChild(window, header.hwndFrom, static_cast<int32_t>(DTN_DATETIMECHANGE));
      break;
    }
    case TCN_SELCHANGE:
      queueEventOfChild(window, header.hwndFrom,
                        static_cast<int32_t>(SendMessageA(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
      break;
    case TCN_KEYDOWN:
      if ((GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_TAB) & 0x8000)) {
        const int32_t current = static_cast<int32_t>(SendMessageA(header.hwndFrom, TCM_GETCURSEL, 0, 0));
        const int32_t count = static_cast<int32_t>(SendMessageA(header.hwndFrom, TCM_GETITEMCOUNT, 0, 0));
        const int32_t next = current + ((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
        if (next >= 0 && next < count) queueEventOfChild(window, header.hwndFrom, next);
      }
      break;
    case LVN_COLUMNCLICK: {
      const ControlRef ref = findControlByWindow(window, header.hwndFrom);
      if (!ref || ref.control->kind != ControlKind::ListView) break;
      ref.control->state = static_cast<uint8_t>(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      queueControlEvent(window, ref.slot, code);
      break;
    }
    case LVN_BEGINDRAG:
      beginListViewDrag(window, reinterpret_cast<const NMLISTVIEW&>(header));
      break;
    case NM_CLICK: {
      const ControlRef ref = findControlByWindow(window, header.hwndFrom);
      if (ref && ref.control->kind == ControlKind::TreeView) onTreeClick(window, header.hwndFrom);
      break;
    }
    default:
      break;
  }
}

// The end of a slider's drag. Some window systems report it twice for one release of
// the button (when the button goes up and again when the mouse capture ends), both
// while the same input message is handled; the second one is not a new event.
void onEndScroll(GuiWindow& window, HWND child, int32_t code) {
  static HWND lastChild = nullptr;
  static LONG lastTime = 0;
  const LONG time = GetMessageTime();
  if (child == lastChild && time == lastTime) return;
  lastChild = child;
  lastTime = time;
  queueEventOfChild(window, child, code);
}

void onContextMenu(GuiWindow& window, HWND under) {
  HMENU menu = nullptr;
  if (under == window.window) {
    menu = window.contextMenu;
  } else {
    const ControlRef ref = findControlByWindow(window, under);
    if (ref && ref.control->kind != ControlKind::Menu && ref.control->kind != ControlKind::MenuItem) {
      menu = ref.control->menu;
    }
  }
  if (!menu) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The window owns the menu, so a chosen item arrives as its command.
  TrackPopupMenu(menu, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, window.window, nullptr);
}

}  // namespace

LRESULT CALLBACK guiWindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  GuiWindow* found = findGuiWindow(handle);
  if (!found) return DefDlgProcA(handle, message, wParam, lParam);
  GuiWindow& window = *found;
  switch (message) {
    case WM_COMMAND:
      if (onCommand(window, wParam, lParam)) return 0;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        // The script decides what a close request does (GUIDelete, for example).
        queueSpecialEvent(window, GuiEventCode::Close, 0, 0);
        return 0;
      }
      onSystemCommand(window, wParam);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (LOWORD(wParam) == EndScroll && lParam) onEndScroll(window, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      break;
    case WM_NOTIFY:
      if (lParam) onNotify(window, *reinterpret_cast<const NMHDR*>(lParam));
      break;
    case WM_CONTEXTMENU:
      onContextMenu(window, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == MouseTimerId) {
        if (GetForegroundWindow() == handle) pollMouse(window, true);
        return 0;
      }
      break;
    case WM_SIZE:
      window.minimized = wParam == SIZE_MINIMIZED;
      resizeControls(window, LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_MOUSEMOVE:
      if (moveListViewDrag(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
      break;
    case WM_LBUTTONUP:
      if (endListViewDrag(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
      break;
    case WM_DROPFILES:
      dropFiles(window, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_GETMINMAXINFO:
      if (lParam && (window.minTrackWidth > 0 || window.minTrackHeight > 0)) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = window.minTrackWidth;
        limits->ptMinTrackSize.y = window.minTrackHeight;
        return 0;
      }
      break;
    case WM_HELP:
      if (!window.helpCommand.empty()) {
        startHelp(window.helpCommand);
        return TRUE;
      }
      break;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && setCursor(window, reinterpret_cast<HWND>(wParam))) return TRUE;
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR: {
      const COLORREF colour = windowBackground(window);
      SetBkColor(reinterpret_cast<HDC>(wParam), colour);
      return reinterpret_cast<LRESULT>(guiManager().brushes.brushFor(colour));
    }
    case WM_CTLCOLORSTATIC:
      return staticColours(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETFOCUS:
      if (restoreFocus(window)) return 0;
      break;
    case WM_NCDESTROY:
      forgetGuiWindow(handle);
      break;
    default:
      break;
  }
  return DefDlgProcA(handle, message, wParam, lParam);
}

}  // namespace zarnik
