// GUI events: which notifications of which control kinds become events, mouse
// polling, the two ways a script takes events (GUIGetMsg, or on-event functions run
// between lines) and the built-ins that name event functions and resizing flags.
#include <windows.h>

#include "core/variant.h"
#include "engine/engine.h"
#include "engine/user_functions.h"
#include "engine/wait_conditions.h"
#include "gui/gui_builtins.h"
#include "gui/gui_model_win32.h"
#include "gui/resize_rule.h"
#include "host/host_window_win32.h"

namespace zarnik {
namespace {

// The 100th empty poll in a row is the first to take the long sleep: polls 1 to 99 wait at most 10
// ms each, so about a second without events passes before a polling script slows to 100 ms steps.
constexpr int32_t EmptyPollsBeforeLongSleep = 100;
constexpr DWORD ShortPollSleep = 10;
constexpr DWORD LongPollSleep = 100;

// The set-focus notification of each kind that reports one.
bool isSetFocusCode(ControlKind kind, int32_t code) {
  // Notification codes mean nothing without the kind, as each control class numbers its own: 4 is
  // LBN_SETFOCUS for a list but CBN_KILLFOCUS for a combo.
  switch (kind) {
    case ControlKind::Combo: return code == CBN_SETFOCUS;
    case ControlKind::List: return code == LBN_SETFOCUS;
    case ControlKind::Button:
    case ControlKind::Checkbox:
    case ControlKind::Radio: return code == BN_SETFOCUS;
    case ControlKind::Edit:
    case ControlKind::Input: return code == EN_SETFOCUS;
    default: return false;
  }
}

// Whether a notification of this kind is an event; edits also keep their
// modified flag and saved selection here.
bool notificationIsEvent(GuiWindow& window, GuiControl& control, int32_t code) {
  switch (control.kind) {
    case ControlKind::Combo:
    case ControlKind::List:
      // CBN_SELCHANGE and LBN_SELCHANGE are both 1, so one test serves both kinds.
      return code == 1;  // selection changed
    case ControlKind::Edit:
    case ControlKind::Input:
      if (code == 0) return true;
      if (code == EN_SETFOCUS) {
        // Clearing the flag on entry makes the test at EN_KILLFOCUS cover this stay only: typing
        // and then leaving gives an event, tabbing through gives none.
        SendMessageA(control.window, EM_SETMODIFY, FALSE, 0);
        return false;
      }
      if (code == EN_KILLFOCUS) {
        if (control.kind == ControlKind::Edit) {
          DWORD start = 0, end = 0;
          SendMessageA(control.window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
          // The selection is stored per window, not per control, so the edit that lost the focus
          // last overwrites what an earlier one left.
          window.savedEditSelectionStart = static_cast<int32_t>(start);
          window.savedEditSelectionEnd = static_cast<int32_t>(end);
        }
        return SendMessageA(control.window, EM_GETMODIFY, 0, 0) != 0;
      }
      return false;
    case ControlKind::Group:
    case ControlKind::Pic:
    case ControlKind::Icon:
    case ControlKind::Avi:
    case ControlKind::Label:
    case ControlKind::Button:
    case ControlKind::Checkbox:
    case ControlKind::Radio:
      // Code 0 is the click of buttons and statics (BN_CLICKED, STN_CLICKED); their focus and
      // double-click codes end here without an event.
      if (code != 0) return false;
      if (control.tooltip) SendMessageA(control.tooltip, TTM_POP, 0, 0);
      return true;
    case ControlKind::Tab:
      // For a tab, code is the number of the page to show, not a notification.
      showTabPage(window, code);
      return true;
    case ControlKind::TabItem:
    case ControlKind::ContextMenu:
    case ControlKind::ListViewItem:
      return false;
    default:
      return true;
  }
}

// The function name is taken when the event is queued, not when it is run. The position comes from
// cursorClient, so the caller polls the mouse first.
void pushEvent(int32_t code, const std::string& function, const GuiWindow& window, HWND control) {
  GuiEvent event;
  event.event = code;
  event.function = function;
  event.window = reinterpret_cast<uintptr_t>(window.window);
  event.control = reinterpret_cast<uintptr_t>(control);
  event.x = window.cursorClient.x;
  event.y = window.cursorClient.y;
  guiManager().events.push(std::move(event));
  wakeIdleStep();
}

// Sleeps up to the given time, waking as soon as a window message is waiting, so that
// an event arrives at the script without waiting out the whole pause.
void waitForInput(DWORD milliseconds) {
  // With no handles to wait for, WAIT_OBJECT_0 means input. MWMO_INPUTAVAILABLE also counts
  // messages already seen but still in the queue, which would otherwise not end the wait. A
  // timeout requests no pump.
  if (MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0) {
    requestMessagePump();
  }
}

}  // namespace

bool queueControlEvent(GuiWindow& window, int32_t slot, int32_t code) {
  GuiControl* control = window.controls.at(slot);
  if (!control) return false;
  // Focus is recorded even while the window is not shown; only the event itself needs a shown
  // window.
  if (isSetFocusCode(control->kind, code)) window.focusedSlot = slot;
  if (!window.shown) return false;
  // Refreshes the cursor position the event will carry, without queuing mouse events of its own.
  pollMouse(window, false);
  if (!notificationIsEvent(window, *control, code)) return false;
  // The tab page switch above cannot free the record; it is read again all the same.
  control = window.controls.at(slot);
  if (!control) return false;
  pushEvent(controlId(window, slot), control->eventFunction, window, control->window);
  return true;
}

void queueSpecialEvent(GuiWindow& window, int32_t code, int32_t x, int32_t y) {
  // The range test also guards the array index below: with codes running from -11 to -1, code -11
  // uses entry 0 and -1 uses entry 10.
  if (!window.shown || code < GuiEventCode::FirstSpecial || code > GuiEventCode::LastSpecial) return;
  GuiEvent event;
  event.event = code;
  event.function = window.specialEventFunctions[static_cast<size_t>(code - GuiEventCode::FirstSpecial)];
  event.window = reinterpret_cast<uintptr_t>(window.window);
  event.x = x;
  event.y = y;
  guiManager().events.push(std::move(event));
  wakeIdleStep();
}

// Compares the mouse with the state kept in the window and stores each change. With queue false a
// change is stored without an event, so a later poll does not report it either. If the cursor
// cannot be read, nothing changes.
void pollMouse(GuiWindow& window, bool queue) {
  POINT screen{};
  if (!GetCursorPos(&screen)) return;
  window.cursorScreen = screen;
  POINT client = screen;
  ScreenToClient(window.window, &client);
  // The comparison is in client coordinates, so a window moving under a still cursor counts as a
  // mouse move too.
  if (client.x != window.cursorClient.x || client.y != window.cursorClient.y) {
    window.cursorClient = client;
    if (queue) queueSpecialEvent(window, GuiEventCode::MouseMove, client.x, client.y);
  }
  const GuiManager& gui = guiManager();
  // GetAsyncKeyState reports physical buttons and ignores the user's swap setting, hence the keys
  // chosen at start-up. The high bit means down now; it is reduced to 0 or 1 to compare with the
  // stored value.
  const int32_t primary = (GetAsyncKeyState(gui.primaryButtonKey) & 0x8000) ? 1 : 0;
  if (primary != window.primaryDown) {
    window.primaryDown = primary;
    if (queue) {
      queueSpecialEvent(window, primary ? GuiEventCode::PrimaryDown : GuiEventCode::PrimaryUp, client.x, client.y);
    }
  }
  const int32_t secondary = (GetAsyncKeyState(gui.secondaryButtonKey) & 0x8000) ? 1 : 0;
  if (secondary != window.secondaryDown) {
    window.secondaryDown = secondary;
    if (queue) {
      queueSpecialEvent(window, secondary ? GuiEventCode::SecondaryDown : GuiEventCode::SecondaryUp, client.x,
                        client.y);
    }
  }
}

int builtinGUIGetMsg(Engine& engine, VariantList& args, Variant& result) {
  GuiManager& gui = guiManager();
  // In on-event mode the queue belongs to dispatchGuiEvents, so nothing is popped here.
  if (engine.options.guiOnEventMode) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  GuiEvent event;
  if (gui.events.pop(event)) {
    gui.emptyPolls = 0;
  } else {
    // Only an empty queue waits, so queued events are drained without delay. An event that arrives
    // during the wait is returned by the next call.
    ++gui.emptyPolls;
    waitForInput(gui.emptyPolls < EmptyPollsBeforeLongSleep ? ShortPollSleep : LongPollSleep);
    // Holding the count at the threshold keeps it from overflowing in a script that idles for
    // long.
    if (gui.emptyPolls >= EmptyPollsBeforeLongSleep) gui.emptyPolls = EmptyPollsBeforeLongSleep;
  }
  if (args[0].toInt32() != 1) {
    result.setInt32(event.event);
    return 0;
  }
  if (!result.setArray1D(5)) return 0;
  result.elementAt(0)->setInt32(event.event);
  result.elementAt(1)->setPointer(event.window);
  result.elementAt(2)->setPointer(event.control);
  result.elementAt(3)->setInt32(event.x);
  result.elementAt(4)->setInt32(event.y);
  return 0;
}

namespace {

[[gnu::noinline]] bool runQueuedEvents(Engine& engine) {
  GuiManager& gui = guiManager();
  GuiEvent event;
  while (gui.events.pop(event)) {
    if (event.function.empty() || engine.functions.find(event.function) == nullptr) continue;
    engine.variables.declare("@GUI_CTRLID", Variant::fromInt32(event.event), true, Scope::Global);
    engine.variables.declare("@GUI_WINHANDLE", Variant::fromPointer(event.window), true, Scope::Global);
    engine.variables.declare("@GUI_CTRLHANDLE", Variant::fromPointer(event.control), true, Scope::Global);
    engine.adlib.guiEventRunning = true;
    callEventFunction(engine, event.function, "GUI event");
    engine.adlib.guiEventRunning = false;
    if (engine.runState == RunState::Stopped) return false;
  }
  return true;
}

}  // namespace

// Runs before every line: the test stays apart from the loop above, whose register
// saves on entry would otherwise be paid on every call.
bool dispatchGuiEvents(Engine& engine) {
  if (!engine.options.guiOnEventMode || engine.adlib.guiEventRunning) return true;
  return runQueuedEvents(engine);
}

int builtinGUISetOnEvent(Engine&, VariantList& args, Variant& result) {
  // The window is selected before the code is checked, so a handle changes the current window even
  // when the code is then refused.
  GuiWindow* window = selectGuiWindow(args[2]);
  const int32_t code = args[0].toInt32();
  if (!window || code < GuiEventCode::FirstSpecial || code > GuiEventCode::LastSpecial) {
    result.setInt32(0);
    return 0;
  }
  // An empty text switches the event function off, as the dispatcher skips events without a name.
  window->specialEventFunctions[static_cast<size_t>(code - GuiEventCode::FirstSpecial)] = args[1].toText();
  return 0;
}

int builtinGUICtrlSetOnEvent(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  ref.control->eventFunction = args[1].toText();
  return 0;
}

int builtinGUICtrlSetResizing(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  const int32_t flags = args[1].toInt32();
  if (!ref || flags >= ResizeFlag::Limit) {
    result.setInt32(0);
    return 0;
  }
  // Zero and negative flags are accepted but leave the control's resizing as it was.
  if (flags > 0) ref.control->resizing = static_cast<uint16_t>(flags);
  return 0;
}

}  // namespace zarnik
