// Reading controls back (GUICtrlRead by kind), raw messages to a control
// (GUICtrlSendMsg, GUICtrlRecvMsg), events sent to dummies and the control under the
// mouse (GUIGetCursorInfo).
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/variant.h"
#include "engine/engine.h"
#include "gui/gui_builtins.h"
#include "gui/gui_model_win32.h"
#include "gui/message_pointers_win32.h"

namespace zarnik {
namespace {

// The room offered to a message that returns text, in bytes.
constexpr size_t ReceiveBufferSize = 4096;
// Messages get a copy of a text argument with at least this much room, so a message
// that writes into its buffer cannot run past a short text.
constexpr size_t MinimumSendBuffer = 4096;

// The reported length excludes the terminating zero, so the buffer has one byte more. That length
// may exceed the real text, so the result is cut to what was actually copied. A null window gives
// an empty text.
std::string windowText(HWND window) {
  if (!window) return {};
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

// Returns the selected entry's text. With nothing selected the list answers a negative index, and
// the window text is used instead; for a combo that is what was typed into its edit field.
std::string listEntryText(HWND list, bool combo) {
  const LRESULT selected = SendMessageA(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  if (selected < 0) return windowText(list);
  const LRESULT length = SendMessageA(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length < 0) return windowText(list);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(selected),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

// Adds up the state: 1 checked or 4 unchecked, 64 enabled or 128 disabled, and 256 when
// highlighted. A checked, enabled item reads 65, an unchecked, greyed one 132. An entry found in
// no menu reads 0.
int32_t menuEntryState(GuiWindow& window, const GuiControl& control, int32_t id) {
  HMENU menu = menuHoldingCommand(window, control, id);
  if (!menu) return 0;
  const UINT flags = GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
  int32_t state = (flags & MF_CHECKED) ? 1 : 4;
  state += (flags & (MF_GRAYED | MF_DISABLED)) ? 128 : 64;
  if (flags & MF_HILITE) state += 256;
  return state;
}

// The item's lParam holds the control ID createTreeViewItem put there. No selection, or a failed
// query, gives 0.
int32_t selectedTreeItemId(HWND tree) {
  HTREEITEM selected =
      reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!selected) return 0;
  TVITEMA item{};
  item.mask = TVIF_HANDLE | TVIF_PARAM;
  item.hItem = selected;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<int32_t>(item.lParam);
}

// Gives 0 unless the tree has checkboxes, since the state image says nothing about a check without
// them.
int32_t treeItemState(const GuiControl& item) {
  HWND tree = item.partner;
  if (!tree || !item.treeItem || !(GetWindowLongPtrA(tree, GWL_STYLE) & TVS_CHECKBOXES)) return 0;
  const LRESULT bits =
      SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item.treeItem), TVIS_STATEIMAGEMASK | TVIS_SELECTED);
  // The tree keeps the checkbox as a state image index in bits 12 to 15, where 1 is the empty box:
  // 0x1000 shifted right by 12 is 1. A ticked and selected item reads 1 + 256 = 257.
  const bool unchecked = ((bits & TVIS_STATEIMAGEMASK) >> 12) == 1;
  int32_t state = unchecked ? 4 : 1;
  if (bits & TVIS_SELECTED) state += 256;
  return state;
}

// Translates the system's check states into the script's numbers: 1 checked, 2 indeterminate, 4
// unchecked.
int32_t buttonCheck(HWND button) {
  switch (SendMessageA(button, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return 2;
    default: return 4;
  }
}

// Message results are pointer-sized. Values that fit stay 32-bit numbers, and only larger ones
// become 64-bit, so no bits are lost.
void setNumber(Variant& result, LRESULT value) {
  const auto wide = static_cast<int64_t>(value);
  if (wide >= INT32_MIN && wide <= INT32_MAX) {
    result.setInt32(static_cast<int32_t>(wide));
  } else {
    result.setInt64(wide);
  }
}

// A message argument: a number as it is, a text as the address of a copy of it.
struct MessageArgument {
  // Owns the copy that value points into, so the object has to live until the message has been
  // answered. What the message writes there stays in the copy and never reaches the script's
  // variable.
  std::string buffer;
  WPARAM value = 0;

  explicit MessageArgument(const Variant& argument) {
    if (!argument.isString()) {
      value = static_cast<WPARAM>(argument.toInt64());
      return;
    }
    buffer = argument.toText();
    // Counts the terminating zero: a text of 10 characters gets 4096 bytes, one of 5000 gets 5001.
    buffer.resize(buffer.size() + 1 < MinimumSendBuffer ? MinimumSendBuffer : buffer.size() + 1, '\0');
    value = reinterpret_cast<WPARAM>(buffer.data());
  }
};

// A number a message wrote into a pointer-sized slot: most write 32 bits.
void setWrittenNumber(Variant& element, uint64_t slot) {
  if ((slot >> 32) == 0) {
    element.setInt32(static_cast<int32_t>(static_cast<uint32_t>(slot)));
  } else {
    element.setInt64(static_cast<int64_t>(slot));
  }
}

// The child window under a screen point with the smallest area (of equal areas the
// last one met); hidden windows (the controls of other tab pages) do not count.
struct CursorSearch {
  POINT point{};
  HWND found = nullptr;
  int64_t area = 0;
};

// Called for every descendant window, not just direct children. It always returns TRUE, because a
// smaller window may still follow.
BOOL CALLBACK visitChild(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<CursorSearch*>(data);
  if (!IsWindowVisible(child)) return TRUE;
  // Screen coordinates, like the point. Should the call fail, the rectangle stays empty and
  // contains no point.
  RECT rect{};
  GetWindowRect(child, &rect);
  if (!PtInRect(&rect, search.point)) return TRUE;
  // Widened before multiplying, so a very large window cannot overflow 32 bits.
  const int64_t area = static_cast<int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
  if (!search.found || area <= search.area) {
    search.found = child;
    search.area = area;
  }
  return TRUE;
}

}  // namespace

// The type of the result depends on the kind: texts for lists, combos, list rows and the default
// case, numbers for the others. An unknown ID gives 0 without setting @error.
int builtinGUICtrlRead(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiWindow& window = *ref.window;
  const GuiControl& control = *ref.control;
  switch (control.kind) {
    case ControlKind::Combo:
    case ControlKind::List:
      result.setString(listEntryText(control.window, control.kind == ControlKind::Combo));
      break;
    case ControlKind::Progress:
      setNumber(result, SendMessageA(control.window, PBM_GETPOS, 0, 0));
      break;
    case ControlKind::Slider:
      setNumber(result, SendMessageA(control.window, TBM_GETPOS, 0, 0));
      break;
    case ControlKind::Tab:
      setNumber(result, SendMessageA(control.window, TCM_GETCURSEL, 0, 0));
      break;
    case ControlKind::ContextMenu:
      result.setInt32(0);
      break;
    case ControlKind::Menu:
    case ControlKind::MenuItem:
      result.setInt32(menuEntryState(window, control, ref.id));
      break;
    case ControlKind::TreeView:
      result.setInt32(selectedTreeItemId(control.window));
      break;
    case ControlKind::TreeViewItem:
      result.setInt32(treeItemState(control));
      break;
    case ControlKind::ListView:
      result.setInt32(selectedListViewItemId(window, control));
      break;
    case ControlKind::ListViewItem:
      result.setString(listViewItemText(control));
      break;
    case ControlKind::Dummy:
      // A dummy has no colour to show; this field holds the value last stored by
      // GUICtrlSendToDummy.
      result.setInt32(control.textColour);
      break;
    case ControlKind::Checkbox:
    case ControlKind::Radio:
      result.setInt32(buttonCheck(control.window));
      break;
    default:
      result.setString(windowText(control.window));
      break;
  }
  return 0;
}

int builtinGUICtrlSendMsg(Engine& engine, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref || !ref.control->window) {
    result.setInt32(0);
    return 0;
  }
  const UINT message = static_cast<UINT>(args[1].toInt32());
  MessageArgument wParam(args[2]);
  MessageArgument lParam(args[3]);
  // A number where the message reads a pointer must point at memory of this process.
  if ((!args[2].isString() && !pointerParameterUsable(message, MessageParameter::WParam, wParam.value)) ||
      (!args[3].isString() && !pointerParameterUsable(message, MessageParameter::LParam, lParam.value))) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  setNumber(result, SendMessageA(ref.control->window, message, wParam.value, static_cast<LPARAM>(lParam.value)));
  return 0;
}

int builtinGUICtrlRecvMsg(Engine& engine, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  const int32_t type = args.count() > 3 ? args[3].toInt32() : 0;
  if (!ref || !ref.control->window || type < 0 || type > 2) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  HWND control = ref.control->window;
  const UINT message = static_cast<UINT>(args[1].toInt32());
  const WPARAM wParam = static_cast<WPARAM>(args.count() > 2 ? args[2].toInt64() : 0);
  if (type != 0 && !pointerParameterUsable(message, MessageParameter::WParam, wParam)) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  LRESULT answer = 0;
  if (type == 0) {
    uint64_t first = 0;
    uint64_t second = 0;
    answer = SendMessageA(control, message, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&second));
    if (answer != 0 && result.setArray1D(2)) {
      setWrittenNumber(*result.elementAt(0), first);
      setWrittenNumber(*result.elementAt(1), second);
    }
  } else if (type == 1) {
    std::string buffer(ReceiveBufferSize + 1, '\0');  // one more zero than the message may fill
    const auto size = static_cast<WORD>(ReceiveBufferSize - 1);
    buffer[0] = static_cast<char>(size & 0xFF);
    buffer[1] = static_cast<char>(size >> 8);
    answer = SendMessageA(control, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
    if (answer != 0) result.setString(buffer.c_str());
  } else {
    RECT rect{};
    answer = SendMessageA(control, message, wParam, reinterpret_cast<LPARAM>(&rect));
    if (answer != 0 && result.setArray1D(4)) {
      result.elementAt(0)->setInt32(rect.left);
      result.elementAt(1)->setInt32(rect.top);
      result.elementAt(2)->setInt32(rect.right);
      result.elementAt(3)->setInt32(rect.bottom);
    }
  }
  if (answer == 0) {
    setError(engine, 1);
    result.setInt32(0);
  }
  return 0;
}

int builtinGUICtrlSendToDummy(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref || ref.control->kind != ControlKind::Dummy) {
    result.setInt32(0);
    return 0;
  }
  // Stored before the event is queued, so a handler can read it with GUICtrlRead. There is one
  // field per dummy: a second send before the first is read replaces its value. A missing argument
  // stores 0.
  ref.control->textColour = args.count() > 1 ? args[1].toInt32() : 0;
  result.setInt32(queueControlEvent(*ref.window, ref.slot, 0) ? 1 : 0);
  return 0;
}

// Fills five elements: the position in client coordinates, the primary and secondary button, and
// the ID of the control under the mouse.
int builtinGUIGetCursorInfo(Engine& engine, VariantList& args, Variant& result) {
  GuiWindow* window = selectGuiWindow(args[0]);
  if (!window) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  pollMouse(*window, false);
  // The search needs the screen position, while the script gets the client one; both are taken
  // from the window record after the mouse was polled.
  CursorSearch search;
  search.point = window->cursorScreen;
  EnumChildWindows(window->window, visitChild, reinterpret_cast<LPARAM>(&search));
  // A part of a control (a combo's edit field) stands for its control.
  int32_t id = 0;
  // Climbs from the window found towards the GUI window and stops at the first one that belongs to
  // a control. The ID stays 0 when the mouse is over no control.
  for (HWND under = search.found; under && under != window->window; under = GetParent(under)) {
    if (const ControlRef ref = findControlByWindow(*window, under)) {
      id = ref.id;
      break;
    }
  }
  if (!result.setArray1D(5)) return 0;
  result.elementAt(0)->setInt32(window->cursorClient.x);
  result.elementAt(1)->setInt32(window->cursorClient.y);
  result.elementAt(2)->setInt32(window->primaryDown);
  result.elementAt(3)->setInt32(window->secondaryDown);
  result.elementAt(4)->setInt32(id);
  return 0;
}

}  // namespace zarnik
