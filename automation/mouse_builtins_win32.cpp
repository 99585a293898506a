// The mouse built-ins: moves, clicks, drags and wheel notches as synthesised input
// (mouse_event), and the cursor's position and shape. Script coordinates are
// relative to the origin that MouseCoordMode selects.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "automation/input_builtins.h"
#include "automation/long_work.h"
#include "automation/window_activation.h"
#include "core/builtin_handler.h"
#include "core/platform.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

constexpr int32_t DefaultSpeed = 10;
constexpr int32_t StepPause = 10;        // ms between two events of a move
constexpr int64_t SmallestStep = 32;     // absolute units of one step of a move
constexpr DWORD WheelNotch = WHEEL_DELTA;

bool equalsIgnoringCase(const std::string& text, const char* name) { return lstrcmpiA(text.c_str(), name) == 0; }

// The user's swapped-buttons setting, read at every press and release as the
// system's own control panel may change it at any time.
bool buttonsSwapped() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Mouse", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  char value[4] = {};
  DWORD size = sizeof value;
  const LONG status = RegQueryValueExA(key, "SwapMouseButtons", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && size > 0 && value[0] == '1';
}

enum class Button { Refused, Left, Right, Middle };

Button buttonNamed(const std::string& name) {
  if (name.empty() || equalsIgnoringCase(name, "LEFT")) return Button::Left;
  if (equalsIgnoringCase(name, "RIGHT")) return Button::Right;
  if (equalsIgnoringCase(name, "MIDDLE")) return Button::Middle;
  if (equalsIgnoringCase(name, "MAIN") || equalsIgnoringCase(name, "PRIMARY")) {
    return buttonsSwapped() ? Button::Right : Button::Left;
  }
  if (equalsIgnoringCase(name, "MENU") || equalsIgnoringCase(name, "SECONDARY")) {
    return buttonsSwapped() ? Button::Left : Button::Right;
  }
  return Button::Refused;
}

bool buttonEvent(const std::string& name, bool down) {
  DWORD flags = 0;
  switch (buttonNamed(name)) {
    case Button::Refused: return false;
    case Button::Left: flags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
    case Button::Right: flags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
    case Button::Middle: flags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
  }
  mouse_event(flags, 0, 0, 0, 0);
  return true;
}

bool pressButton(const std::string& name) { return buttonEvent(name, true); }
bool releaseButton(const std::string& name) { return buttonEvent(name, false); }

// The screen in the absolute units of mouse_event (0 to 65,535 over its width and
// height): the desktop window's right and bottom edges.
struct AbsoluteScale {
  int64_t width = 1;
  int64_t height = 1;

  AbsoluteScale() {
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    width = std::max<int64_t>(screen.right, 1);
    height = std::max<int64_t>(screen.bottom, 1);
  }

  // A one-pixel-wide screen would divide by zero; it maps to the origin.
  static int64_t toAbsolute(int64_t value, int64_t extent) { return value * 65535 / std::max<int64_t>(extent - 1, 1) + 1; }
  // Where the system puts the cursor for an absolute coordinate.
  static int64_t toScreen(int64_t value, int64_t extent) { return std::clamp<int64_t>(value * extent / 65536, 0, extent - 1); }
};

struct AbsolutePoint {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const AbsolutePoint&) const = default;
};

void moveEvent(const AbsolutePoint& point) {
  const auto clamp = [](int64_t value) { return static_cast<DWORD>(static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX))); };
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, clamp(point.x), clamp(point.y), 0, 0);
}

// Under Wine the pointer of the X server follows a synthesised move only when the
// window under the cursor takes the move from its queue, and until then pointer
// events of the X server can put the cursor back where it was, so that a button
// pressed right after a move lands at the old point. Setting the cursor where the
// move put it (a no-op where it is there already) moves that pointer at once.
void settleCursor(const AbsoluteScale& scale, const AbsolutePoint& point) {
  SetCursorPos(static_cast<int>(AbsoluteScale::toScreen(point.x, scale.width)),
               static_cast<int>(AbsoluteScale::toScreen(point.y, scale.height)));
}

// One axis of a step: 1/speed of the way that is left, at least the smallest step,
// never past the target.
int64_t stepToward(int64_t current, int64_t target, int64_t speed) {
  if (current < target) return std::min(target, current + std::max((target - current) / speed, SmallestStep));
  if (current > target) return std::max(target, current - std::max((current - target) / speed, SmallestStep));
  return current;
}

// Moves the cursor to script coordinates: in one event at speed 0, otherwise in steps
// 10 ms apart. False when the script was ended during a slow move.
bool moveMouse(Engine& engine, int64_t x, int64_t y, int32_t speed) {
  const POINT origin = coordinateOrigin(engine.options.mouseCoordMode);
  const AbsoluteScale scale;
  const AbsolutePoint target{scale.toAbsolute(x + origin.x, scale.width), scale.toAbsolute(y + origin.y, scale.height)};
  if (speed == 0) {
    moveEvent(target);
    platform::delay(StepPause);
    settleCursor(scale, target);
    return true;
  }
  if (speed < 0 || speed > 100) speed = DefaultSpeed;
  POINT cursor{};
  GetCursorPos(&cursor);
  AbsolutePoint current{scale.toAbsolute(cursor.x, scale.width), scale.toAbsolute(cursor.y, scale.height)};
  LongWork work(engine);
  while (current != target) {
    current = {stepToward(current.x, target.x, speed), stepToward(current.y, target.y, speed)};
    moveEvent(current);
    platform::delay(StepPause);
    if (!work.keepGoing()) return false;
  }
  settleCursor(scale, target);
  return true;
}

int32_t optionalInt(const VariantList& args, int index, int32_t fallback) {
  return args.count() > index ? args[index].toInt32() : fallback;
}

void setPoint(Variant& result, int64_t x, int64_t y) {
  result.setIntegers({static_cast<int32_t>(x), static_cast<int32_t>(y)});
}

}  // namespace

int builtinMouseMove(Engine& engine, VariantList& args, Variant&) {
  moveMouse(engine, args[0].toInt32(), args[1].toInt32(), optionalInt(args, 2, DefaultSpeed));
  return 0;
}

int builtinMouseClick(Engine& engine, VariantList& args, Variant& result) {
  if (args.count() == 2) {
    reportError(engine, MessageId::WrongParameterCount, -1);
    return 1;
  }
  const std::string& button = args[0].toText();
  const int32_t clicks = optionalInt(args, 3, 1);
  if (clicks <= 0) return 0;
  if (args.count() >= 3 && !moveMouse(engine, args[1].toInt32(), args[2].toInt32(), optionalInt(args, 4, -1))) return 0;
  const Options& options = engine.options;
  LongWork work(engine);
  for (int32_t i = 0; i < clicks; ++i) {
    if (!pressButton(button)) {
      result.setInt32(0);
      return 0;
    }
    platform::delay(options.mouseClickDownDelay);
    releaseButton(button);
    platform::delay(options.mouseClickDelay);
    if (!work.keepGoing()) break;
  }
  return 0;
}

int builtinMouseClickDrag(Engine& engine, VariantList& args, Variant& result) {
  const std::string& button = args[0].toText();
  int32_t speed = optionalInt(args, 5, -1);
  if (!moveMouse(engine, args[1].toInt32(), args[2].toInt32(), speed)) return 0;
  // A drag is never instantaneous: the receiver would see the press and the release
  // at one point.
  if (speed < 2 && speed != -1) speed = 2;
  const Options& options = engine.options;
  if (!pressButton(button)) {
    result.setInt32(0);
    return 0;
  }
  platform::delay(options.mouseClickDragDelay);
  moveMouse(engine, args[3].toInt32(), args[4].toInt32(), speed);
  platform::delay(options.mouseClickDragDelay);
  if (!releaseButton(button)) result.setInt32(0);
  platform::delay(options.mouseClickDelay);
  return 0;
}

int builtinMouseDown(Engine&, VariantList& args, Variant& result) {
  if (!pressButton(args[0].toText())) result.setInt32(0);
  return 0;
}

int builtinMouseUp(Engine&, VariantList& args, Variant& result) {
  if (!releaseButton(args[0].toText())) result.setInt32(0);
  return 0;
}

int builtinMouseWheel(Engine& engine, VariantList& args, Variant& result) {
  const std::string& direction = args[0].toText();
  const int32_t clicks = optionalInt(args, 1, 1);
  if (clicks <= 0) return 0;
  DWORD delta = 0;
  if (equalsIgnoringCase(direction, "UP")) {
    delta = WheelNotch;
  } else if (equalsIgnoringCase(direction, "DOWN")) {
    delta = static_cast<DWORD>(-static_cast<LONG>(WheelNotch));
  } else {
    result.setInt32(0);
    return 0;
  }
  LongWork work(engine);
  for (int32_t i = 0; i < clicks; ++i) {
    mouse_event(MOUSEEVENTF_WHEEL, 0, 0, delta, 0);
    platform::delay(engine.options.mouseClickDelay);
    if (!work.keepGoing()) break;
  }
  return 0;
}

int builtinMouseGetPos(Engine& engine, VariantList&, Variant& result) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const POINT origin = coordinateOrigin(engine.options.mouseCoordMode);
  setPoint(result, int64_t{cursor.x} - origin.x, int64_t{cursor.y} - origin.y);
  return 0;
}

int builtinMouseGetCursor(Engine&, VariantList&, Variant& result) {
  // The standard cursors in the order of the kinds 1 to 15.
  static const LPCSTR standard[] = {IDC_APPSTARTING, IDC_ARROW,    IDC_CROSS,    IDC_HELP,     IDC_IBEAM,
                                    IDC_ICON,        IDC_NO,       IDC_SIZE,     IDC_SIZEALL,  IDC_SIZENESW,
                                    IDC_SIZENS,      IDC_SIZENWSE, IDC_SIZEWE,   IDC_UPARROW,  IDC_WAIT};
  POINT cursor{};
  GetCursorPos(&cursor);
  // The cursor is per input queue: read it with this thread's input joined to that
  // of the window under the cursor.
  const DWORD script = GetCurrentThreadId();
  const HWND under = WindowFromPoint(cursor);
  const DWORD owner = under ? GetWindowThreadProcessId(under, nullptr) : 0;
  const bool attached = owner != 0 && owner != script && AttachThreadInput(script, owner, TRUE);
  const HCURSOR current = GetCursor();
  if (attached) AttachThreadInput(script, owner, FALSE);
  result.setInt32(0);
  if (current == nullptr) return 0;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(standard)); ++i) {
    if (LoadCursorA(nullptr, standard[i]) == current) {
      result.setInt32(i + 1);
      break;
    }
  }
  return 0;
}

}  // namespace zarnik
