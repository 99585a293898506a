// The Win built-ins that look at a window without changing it: existence and
// activity, title, text, class list, position, client size, handle, state, process,
// the caret, and WinList.
#include <cstring>
#include <string>

#include "automation/window_activation.h"
#include "automation/window_builtins.h"
#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// Answers script questions about a window by running the engine's shared search and then asking
// Win32 about the first match. Most functions go through searchWindow, which stores the arguments,
// searches and hands back a handle or nullptr; the caret query uses the foreground window instead,
// and the listing walks every match. Text and class lists are gathered by child-window callbacks
// that append to a string capped at TextLimit. Each built-in returns 0 and reports a miss through
// its result or engine.error.
constexpr int TextLimit = 32767;  // titles, collected texts and class lists
// Milliseconds for each message, not for the whole call: one child may be sent three messages,
// each with its own limit.
constexpr unsigned HungTimeout = 5000;

// The window named by the call's title and text, or nullptr.
HWND searchWindow(Engine& engine, const VariantList& args) {
  // The arguments must be stored first, because findWindow reads them from the engine. Its return
  // value has to be checked too: a Pointer title that is no longer a window fails without
  // resetting the last found window, which would then be an unrelated one.
  setSearchArgs(engine, args);
  return findWindow(engine, true) ? lastFoundWindow(engine) : nullptr;
}

std::string windowTitle(HWND window) {
  // The extra byte is for the terminating zero. The resize then drops the unused tail, leaving an
  // empty string for an untitled window or a failed call.
  std::string title(TextLimit + 1, '\0');
  const int length = GetWindowTextA(window, title.data(), TextLimit + 1);
  title.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return title;
}

// Appends up to the collected-text limit; what does not fit is cut off.
void appendLimited(std::string& collected, std::string_view text) {
  // Cannot wrap below zero, since this function never lets the string pass TextLimit. With 32,760
  // characters held, room is 7 and a longer text loses its end.
  const size_t room = TextLimit - collected.size();
  collected.append(text.substr(0, room));
}

// Travels to the callback as the LPARAM of EnumChildWindows, so it must outlive the enumeration.
struct TextCollection {
  std::string text;
  bool includeHidden;
};

// A child that does not answer, or answers nothing, adds nothing.
BOOL CALLBACK collectChildText(HWND child, LPARAM parameter) {
  auto& collection = *reinterpret_cast<TextCollection*>(parameter);
  if (!collection.includeHidden && !IsWindowVisible(child)) return TRUE;
  // Tested first so that a stuck child is passed over before it is asked for its text.
  if (isHung(child, HungTimeout)) return TRUE;
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(child, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, HungTimeout, &length) || length == 0) {
    return TRUE;
  }
  // Shared by all children and overwritten by the next one, so the text is copied out before the
  // callback returns.
  static char buffer[TextLimit + 1];
  DWORD_PTR read = 0;
  buffer[0] = '\0';
  if (!SendMessageTimeoutA(child, WM_GETTEXT, TextLimit + 1, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                           HungTimeout, &read)) {
    return TRUE;
  }
  // The count comes from the other window and may be too large, so it is clamped to the buffer and
  // the text ends at the first zero byte.
  appendLimited(collection.text, std::string_view(buffer, strnlen(buffer, read < TextLimit ? read : TextLimit)));
  appendLimited(collection.text, "\n");
  return TRUE;
}

// Takes hidden children as well, and repeats a class name for each child that has it.
BOOL CALLBACK collectChildClass(HWND child, LPARAM parameter) {
  auto& classes = *reinterpret_cast<std::string*>(parameter);
  char name[256];
  const int length = GetClassNameA(child, name, sizeof name);
  if (length > 0) {
    appendLimited(classes, std::string_view(name, static_cast<size_t>(length)));
    appendLimited(classes, "\n");
  }
  return TRUE;
}

}  // namespace

int builtinWinExists(Engine& engine, VariantList& args, Variant& result) {
  setSearchArgs(engine, args);
  result.setInt32(windowExists(engine) ? 1 : 0);
  return 0;
}

// Only the first match is compared with the foreground window, so the result is 0 when a later
// match is the active one.
int builtinWinActive(Engine& engine, VariantList& args, Variant& result) {
  setSearchArgs(engine, args);
  result.setInt32(windowIsActive(engine) ? 1 : 0);
  return 0;
}

// A window that is not found leaves the preset result 1 and @error 0.
int builtinWinGetTitle(Engine& engine, VariantList& args, Variant& result) {
  if (HWND window = searchWindow(engine, args)) result.setString(windowTitle(window));
  return 0;
}

// On a miss the result keeps the value it had on entry and engine.error is untouched; a window
// without child text gives an empty string.
int builtinWinGetText(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  if (!window) return 0;
  TextCollection collection{{}, engine.options.winDetectHiddenText};
  EnumChildWindows(window, collectChildText, reinterpret_cast<LPARAM>(&collection));
  result.setString(std::move(collection.text));
  return 0;
}

int builtinWinGetClassList(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  if (!window) {
    engine.error = 1;
    return 0;
  }
  std::string classes;
  EnumChildWindows(window, collectChildClass, reinterpret_cast<LPARAM>(&classes));
  result.setString(std::move(classes));
  return 0;
}

int builtinWinGetPos(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  RECT rectangle;
  if (!window || !GetWindowRect(window, &rectangle)) {
    engine.error = 1;
    return 0;
  }
  // Left, top, width, height: edges 100, 50, 900, 650 give 100, 50, 800, 600.
  result.setIntegers({rectangle.left, rectangle.top, rectangle.right - rectangle.left,
                           rectangle.bottom - rectangle.top});
  return 0;
}

int builtinWinGetClientSize(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  RECT rectangle;
  if (!window || !GetClientRect(window, &rectangle)) {
    engine.error = 1;
    return 0;
  }
  result.setIntegers({rectangle.right - rectangle.left, rectangle.bottom - rectangle.top});
  return 0;
}

int builtinWinGetHandle(Engine& engine, VariantList& args, Variant& result) {
  if (HWND window = searchWindow(engine, args)) {
    result.setPointer(reinterpret_cast<uintptr_t>(window));
  } else {
    result.setString("");
    engine.error = 1;
  }
  return 0;
}

int builtinWinGetState(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  if (!window) {
    result.setInt32(0);
    engine.error = 1;
    return 0;
  }
  // Bits add up from 1 for existing: a visible, enabled foreground window is 1 + 2 + 4 + 8 = 15,
  // and a visible, enabled, minimised one in the background is 23.
  int32_t state = 1;
  if (IsWindowVisible(window)) state += 2;
  if (IsWindowEnabled(window)) state += 4;
  if (GetForegroundWindow() == window) state += 8;
  if (IsIconic(window)) state += 16;
  if (IsZoomed(window)) state += 32;
  result.setInt32(state);
  return 0;
}

// A miss is told by -1 alone, without setting engine.error.
int builtinWinGetProcess(Engine& engine, VariantList& args, Variant& result) {
  HWND window = searchWindow(engine, args);
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  result.setInt32(window ? static_cast<int32_t>(process) : -1);
  return 0;
}

// The caret belongs to the focused control of the foreground window's thread, and
// its position is in that control's client coordinates, so it is converted with the
// control that owns it (the foreground window when the system does not say).
int builtinWinGetCaretPos(Engine& engine, VariantList&, Variant& result) {
  HWND foreground = GetForegroundWindow();
  // GetCaretPos reports the caret of the calling thread's input queue, so the queues must be
  // joined first. The destructor detaches on both return paths.
  InputAttachment attachment(foreground);
  POINT caret;
  if (!GetCaretPos(&caret)) {
    engine.error = 1;
    return 0;
  }
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND owner = foreground;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) && info.hwndCaret) {
    owner = info.hwndCaret;
  }
  ClientToScreen(owner, &caret);
  // Both points are now in screen coordinates: a caret at 340, 220 with an origin of 100, 50 gives
  // 240, 170.
  const POINT origin = coordinateOrigin(engine.options.caretCoordMode);
  result.setIntegers({caret.x - origin.x, caret.y - origin.y});
  return 0;
}

int builtinWinList(Engine& engine, VariantList& args, Variant& result) {
  WindowSearchState& search = searchToChange(engine);
  const int32_t mode = engine.options.winTitleMatchMode;
  if (args.count() == 0) {
    // The keyword "all" is only recognised in match mode 4, hence the temporary switch, which is
    // undone right after the search.
    search.title.setString("all");
    search.text.setString("");
    engine.options.winTitleMatchMode = 4;
  } else {
    // Read as text: a Pointer title compares as its hexadecimal digits.
    search.title.setString(args[0].toText());
    search.text.setString(args.count() > 1 ? std::string_view(args[1].toText()) : std::string_view());
  }
  findWindow(engine, false);
  engine.options.winTitleMatchMode = mode;

  const auto count = static_cast<int32_t>(search.windowList.size());
  result.setInt32(0);
  result.makeArray();
  result.beginSubscripts();
  // Row 0 holds the count, so three windows make a 4 by 2 array and none makes a 1 by 2 array with
  // 0 in its first cell.
  result.pushSubscript(count + 1);
  result.pushSubscript(2);
  result.dimension();
  const int32_t first[2] = {0, 0};
  result.element(first, 2)->setInt32(count);
  for (int32_t i = 1; i <= count; ++i) {
    // Rows start at 1 but the list at 0. Titles are read now, after the search, so one may differ
    // from the title that matched.
    const uintptr_t window = search.windowList[static_cast<size_t>(i - 1)];
    const int32_t titleCell[2] = {i, 0};
    const int32_t handleCell[2] = {i, 1};
    result.element(titleCell, 2)->setString(windowTitle(reinterpret_cast<HWND>(window)));
    result.element(handleCell, 2)->setPointer(window);
  }
  return 0;
}

}  // namespace zarnik
