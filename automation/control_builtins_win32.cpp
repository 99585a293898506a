// The Control built-ins that click, show, enable, move, focus and read or set the
// text of one control. Each finds its control first; a control that is not found
// gives the function's failure result and nothing is sent.
#include <string>

#include "automation/control_builtins.h"
#include "automation/control_click.h"
#include "automation/control_search.h"
#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// The search for the control runs first because later steps read back the last found window to
// attach input to that window's thread. Once attached, a function calls the window API or sends a
// message through sendBounded, then writes its answer. Failure shows as 0 or an empty string in
// result, as engine.error set to 1, or as both, depending on the function; the C++ return value is
// 0 throughout.
constexpr int TextLimit = 32767;

// For the functions that fail only when the control is not found or does not answer
// (showing or enabling a window of another thread waits for that thread): 1 when
// acted on, else 0.
template <typename Action>
int actOnControl(Engine& engine, VariantList& args, Variant& result, Action action) {
  HWND control = findControl(engine, args);
  const bool done = control && answers(control);
  if (done) action(control);
  result.setInt32(done ? 1 : 0);
  return 0;
}

// The instance number of the focused control among the descendants of its class.
struct FocusCount {
  HWND focus;
  // A view into the caller's buffer, which must outlive the enumeration.
  std::string_view className;
  int instance = 0;
  bool reached = false;
};

// Counts before comparing, so the focused control is included in its own number. With children
// Edit, Button, Edit and the focus on the last, instance ends at 2. Returning FALSE stops the
// enumeration there, so later controls of the class are not counted.
BOOL CALLBACK countToFocus(HWND child, LPARAM parameter) {
  auto& count = *reinterpret_cast<FocusCount*>(parameter);
  char name[256];
  const int length = GetClassNameA(child, name, sizeof name);
  if (length > 0 && std::string_view(name, static_cast<size_t>(length)) == count.className) ++count.instance;
  if (child != count.focus) return TRUE;
  count.reached = true;
  return FALSE;
}

// Any other name, an empty one included, means the left button.
MouseButton buttonNamed(const std::string& name) {
  if (equalsIgnoringCase(name, "RIGHT")) return MouseButton::Right;
  if (equalsIgnoringCase(name, "MIDDLE")) return MouseButton::Middle;
  return MouseButton::Left;
}

}  // namespace

int builtinControlClick(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    result.setInt32(0);
    return 0;
  }
  HWND window = lastFoundWindow(engine);
  const MouseButton button = args.count() > 3 ? buttonNamed(args[3].toText()) : MouseButton::Left;
  // A count of zero or less posts no clicks.
  const int clicks = args.count() > 4 ? args[4].toInt32() : 1;
  InputAttachment attachment(window);
  if (attachment.answered()) clickControl(window, control, button, clicks, engine.options.mouseClickDelay);
  return 0;
}

int builtinControlDisable(Engine& engine, VariantList& args, Variant& result) {
  return actOnControl(engine, args, result, [](HWND control) { EnableWindow(control, FALSE); });
}

int builtinControlEnable(Engine& engine, VariantList& args, Variant& result) {
  return actOnControl(engine, args, result, [](HWND control) { EnableWindow(control, TRUE); });
}

int builtinControlHide(Engine& engine, VariantList& args, Variant& result) {
  return actOnControl(engine, args, result, [](HWND control) { ShowWindow(control, SW_HIDE); });
}

int builtinControlShow(Engine& engine, VariantList& args, Variant& result) {
  // Shows the control without activating it, so the user's active window keeps its place.
  return actOnControl(engine, args, result, [](HWND control) { ShowWindow(control, SW_SHOWNOACTIVATE); });
}

// SetFocus answers the control that had the focus before, which is none when nothing
// had it: the focus being where it was asked for counts as success too.
int builtinControlFocus(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    result.setInt32(0);
    return 0;
  }
  InputAttachment attachment(lastFoundWindow(engine));
  // SetFocus and GetFocus work on the calling thread's input queue, so they reach another
  // program's control only while the attachment holds.
  const bool focused = attachment.answered() && (SetFocus(control) != nullptr || GetFocus() == control);
  result.setInt32(focused ? 1 : 0);
  return 0;
}

int builtinControlGetFocus(Engine& engine, VariantList& args, Variant& result) {
  setSearchArgs(engine, args);
  // Set ahead of the checks, so each early exit below leaves an empty string.
  result.setString("");
  if (!findWindow(engine, true)) {
    engine.error = 1;
    return 0;
  }
  HWND window = lastFoundWindow(engine);
  HWND focus;
  {
    // GetFocus would see only this thread's own focus without the attachment. The inner scope ends
    // it as soon as the handle is read; the enumeration does not need it.
    InputAttachment attachment(window);
    focus = GetFocus();
  }
  char className[256];
  // No focus and a failed name lookup both give 0, so one check covers them.
  const int length = focus ? GetClassNameA(focus, className, sizeof className) : 0;
  if (length <= 0) {
    engine.error = 1;
    return 0;
  }
  FocusCount count{focus, std::string_view(className, static_cast<size_t>(length))};
  EnumChildWindows(window, countToFocus, reinterpret_cast<LPARAM>(&count));
  // Not reached when the focus is on the window itself, which EnumChildWindows does not visit, or
  // when the control has gone meanwhile.
  if (!count.reached) {
    engine.error = 1;
    return 0;
  }
  // Class and number joined, such as Edit2.
  result.setString(std::string(count.className) + std::to_string(count.instance));
  return 0;
}

int builtinControlGetHandle(Engine& engine, VariantList& args, Variant& result) {
  if (HWND control = findControl(engine, args)) {
    result.setPointer(reinterpret_cast<uintptr_t>(control));
  } else {
    result.setString("");
  }
  return 0;
}

int builtinControlGetPos(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    engine.error = 1;
    return 0;
  }
  HWND window = lastFoundWindow(engine);
  InputAttachment attachment(window);
  RECT rectangle;
  if (!GetWindowRect(control, &rectangle)) {
    engine.error = 1;
    return 0;
  }
  POINT corner{rectangle.left, rectangle.top};
  // Only the corner is converted; the size is the same in either coordinate system. With the
  // client area starting at 100,200 on the screen, a control at 110,220 is reported at 10,20.
  ScreenToClient(window, &corner);
  result.setIntegers({corner.x, corner.y, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top});
  return 0;
}

int builtinControlGetText(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  result.setString("");
  if (!control) {
    engine.error = 1;
    return 0;
  }
  InputAttachment attachment(lastFoundWindow(engine));
  // Room for 32,767 characters and the terminating zero; the message is told the full size because
  // WM_GETTEXT counts the zero.
  std::string text(TextLimit + 1, '\0');
  const LRESULT length =
      sendBounded(control, WM_GETTEXT, TextLimit + 1, reinterpret_cast<LPARAM>(text.data()));
  // A control with empty text answers 0 and so also ends here with the error set.
  if (length <= 0) {
    engine.error = 1;
    return 0;
  }
  // Cuts at the first zero within the answered length, itself capped at the limit, so no padding
  // from the buffer reaches the script.
  text.resize(strnlen(text.data(), static_cast<size_t>(length < TextLimit ? length : TextLimit)));
  result.setString(std::move(text));
  return 0;
}

int builtinControlMove(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    result.setInt32(0);
    return 0;
  }
  InputAttachment attachment(lastFoundWindow(engine));
  RECT rectangle;
  if (!attachment.answered() || !GetWindowRect(control, &rectangle)) {
    result.setInt32(0);
    return 0;
  }
  // A size left out keeps the current one: edges at 110 and 190 give a width of 80. The position
  // is in client coordinates of the control's own parent, as MoveWindow takes it for a child
  // window.
  const int width = args.count() > 5 ? args[5].toInt32() : rectangle.right - rectangle.left;
  const int height = args.count() > 6 ? args[6].toInt32() : rectangle.bottom - rectangle.top;
  MoveWindow(control, args[3].toInt32(), args[4].toInt32(), width, height, TRUE);
  return 0;
}

int builtinControlSetText(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    result.setInt32(0);
    return 0;
  }
  InputAttachment attachment(lastFoundWindow(engine));
  const LRESULT answer = sendBounded(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[3].toText().c_str()));
  // WM_SETTEXT answers TRUE on success, and then result stays as the caller passed it in.
  if (answer != TRUE) result.setInt32(0);
  return 0;
}

}  // namespace zarnik
