// The window search: the special title forms of match mode 4, then an enumeration of
// top-level windows (or of every window, with WinSearchChildren) in which each
// candidate passes a title test and, when a text is given, a test of its child
// windows' texts. Fixed buffers keep a search free of allocation per window.
#include "automation/window_search.h"

#include <cstring>
#include <string>

#include "core/variant.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

constexpr int TitleBufferSize = 1024;       // titles and class names compare on 1,023 characters
constexpr int ChildTextBufferSize = 32768;  // one child's text, at most 32,767 characters
constexpr unsigned HungTimeout = 5000;      // milliseconds a window may take to answer

char titleBuffer[TitleBufferSize];
char childTextBuffer[ChildTextBufferSize];

enum class TitleTest { Start, Anywhere, Whole, ClassName, All };

struct SearchRun {
  Engine& engine;
  TitleTest test;
  std::string_view title;  // for ClassName: the class name after the keyword
  std::string_view text;
  bool fastText;
  bool hiddenText;
  bool childFound = false;
};

bool titleMatches(const SearchRun& run, HWND window) {
  if (run.test == TitleTest::All) return true;
  if (run.test == TitleTest::ClassName) {
    const int length = GetClassNameA(window, titleBuffer, TitleBufferSize);
    return std::string_view(titleBuffer, length > 0 ? static_cast<size_t>(length) : 0) == run.title;
  }
  const int length = GetWindowTextA(window, titleBuffer, TitleBufferSize);
  const std::string_view windowTitle(titleBuffer, length > 0 ? static_cast<size_t>(length) : 0);
  switch (run.test) {
    case TitleTest::Anywhere: return windowTitle.find(run.title) != std::string_view::npos;
    case TitleTest::Whole: return windowTitle == run.title;
    default: return windowTitle.starts_with(run.title);
  }
}

// The text of one child, read as the text match mode says: fast mode takes the
// caption the system keeps, slow mode asks the control (which also reaches the
// contents of edit controls in other programs). A child that does not answer in
// time counts as having no text rather than stopping the search.
std::string_view childText(HWND child, bool fast) {
  LRESULT length = 0;
  if (fast) {
    length = GetWindowTextA(child, childTextBuffer, ChildTextBufferSize);
  } else {
    DWORD_PTR answer = 0;
    childTextBuffer[0] = '\0';
    if (SendMessageTimeoutA(child, WM_GETTEXT, ChildTextBufferSize, reinterpret_cast<LPARAM>(childTextBuffer),
                            SMTO_ABORTIFHUNG, HungTimeout, &answer)) {
      length = static_cast<LRESULT>(answer);
    }
  }
  if (length <= 0) return {};
  if (length > ChildTextBufferSize - 1) length = ChildTextBufferSize - 1;
  return std::string_view(childTextBuffer, strnlen(childTextBuffer, static_cast<size_t>(length)));
}

BOOL CALLBACK testChildText(HWND child, LPARAM parameter) {
  auto& run = *reinterpret_cast<SearchRun*>(parameter);
  if (!run.hiddenText && !IsWindowVisible(child)) return TRUE;
  const std::string_view text = childText(child, run.fastText);
  if (text.empty() || text.find(run.text) == std::string_view::npos) return TRUE;
  run.childFound = true;
  return FALSE;
}

// The text must occur within one child's text; the window's own title is not part
// of it.
bool textMatches(SearchRun& run, HWND window) {
  if (run.text.empty()) return true;
  if (!run.fastText && isHung(window, HungTimeout)) return false;
  run.childFound = false;
  EnumChildWindows(window, testChildText, reinterpret_cast<LPARAM>(&run));
  return run.childFound;
}

BOOL CALLBACK testCandidate(HWND window, LPARAM parameter) {
  auto& run = *reinterpret_cast<SearchRun*>(parameter);
  if (!titleMatches(run, window) || !textMatches(run, window)) return TRUE;
  WindowSearchState& search = run.engine.search;
  search.windowList.push_back(reinterpret_cast<uintptr_t>(window));
  return search.firstOnly ? FALSE : TRUE;
}

bool foundOne(WindowSearchState& search, HWND window) {
  search.lastFound = reinterpret_cast<uintptr_t>(window);
  search.windowList.push_back(search.lastFound);
  return true;
}

// "handle=" and up to eight hexadecimal digits; anything else is handle 0.
uintptr_t parseHandle(std::string_view digits) {
  if (digits.size() > 8) return 0;
  uint32_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return 0;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
    const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

void setSearchArgs(Engine& engine, const VariantList& args) {
  WindowSearchState& search = searchToChange(engine);
  search.title = args[0];
  search.text.setString(args.count() > 1 ? std::string_view(args[1].toText()) : std::string_view());
}

bool findWindow(Engine& engine, bool firstOnly) {
  WindowSearchState& search = searchToChange(engine);
  search.firstOnly = firstOnly;
  search.windowList.clear();

  if (search.title.isPointer()) {
    HWND window = reinterpret_cast<HWND>(search.title.pointerValue());
    if (!IsWindow(window)) return false;
    return foundOne(search, window);
  }

  const std::string_view title = search.title.toText();
  const std::string_view text = search.text.toText();
  const int mode = engine.options.winTitleMatchMode;
  TitleTest test = TitleTest::Start;
  std::string_view titleArgument = title;
  if (mode != 4) {
    // Empty title and text name the foreground window. With no foreground window
    // there is nothing to report as found.
    if (title.empty() && text.empty()) {
      HWND foreground = GetForegroundWindow();
      return foreground != nullptr && foundOne(search, foreground);
    }
    test = mode == 2 ? TitleTest::Anywhere : mode == 3 ? TitleTest::Whole : TitleTest::Start;
  } else {
    constexpr std::string_view HandleKeyword = "handle=";
    constexpr std::string_view ClassKeyword = "classname=";
    if (title.empty() || equalsIgnoringCase(title, "last")) {
      if (search.lastFound == 0) return false;
      search.windowList.push_back(search.lastFound);
      return true;
    }
    if (equalsIgnoringCase(title, "active")) {
      HWND foreground = GetForegroundWindow();
      return foreground != nullptr && foundOne(search, foreground);
    }
    if (startsWithIgnoringCase(title, HandleKeyword)) {
      search.lastFound = parseHandle(title.substr(HandleKeyword.size()));
      if (search.lastFound == 0 || !IsWindow(reinterpret_cast<HWND>(search.lastFound))) return false;
      search.windowList.push_back(search.lastFound);
      return true;
    }
    if (startsWithIgnoringCase(title, ClassKeyword)) {
      test = TitleTest::ClassName;
      titleArgument = title.substr(ClassKeyword.size());
    } else if (equalsIgnoringCase(title, "all")) {
      test = TitleTest::All;
    }
  }

  SearchRun run{engine, test, titleArgument, text, engine.options.winTextMatchMode == 2,
                engine.options.winDetectHiddenText};
  if (engine.options.winSearchChildren) {
    EnumChildWindows(GetDesktopWindow(), testCandidate, reinterpret_cast<LPARAM>(&run));
  } else {
    EnumWindows(testCandidate, reinterpret_cast<LPARAM>(&run));
  }
  search.lastFound = search.windowList.empty() ? 0 : search.windowList.front();
  return !search.windowList.empty();
}

bool windowExists(Engine& engine) { return findWindow(engine, true); }

bool windowIsActive(Engine& engine) {
  return findWindow(engine, true) && GetForegroundWindow() == lastFoundWindow(engine);
}

HWND lastFoundWindow(const Engine& engine) { return reinterpret_cast<HWND>(engine.search.lastFound); }

bool isHung(HWND window, unsigned milliseconds) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &answer) == 0;
}

bool answers(HWND window) { return !isHung(window, HungTimeout); }

bool attachInput(HWND window, bool on) {
  if (window == nullptr) return false;
  if (on && !answers(window)) return false;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread != 0 && thread != GetCurrentThreadId()) AttachThreadInput(GetCurrentThreadId(), thread, on);
  return true;
}

}  // namespace zarnik
