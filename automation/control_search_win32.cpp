// The control search over a window's descendants, in the system's enumeration order:
// instance numbers count the descendants of a class in that order, so Edit2 is the
// second descendant of class Edit at any depth.
#include "automation/control_search.h"

#include <string>
#include <string_view>

#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

constexpr unsigned AnswerTimeout = 5000;

struct ControlRun {
  std::string_view wanted;  // class and instance, or text
  int32_t identifier = 0;
  int instance = 0;
  HWND found = nullptr;
};

BOOL CALLBACK matchIdentifier(HWND child, LPARAM parameter) {
  auto& run = *reinterpret_cast<ControlRun*>(parameter);
  if (GetDlgCtrlID(child) != run.identifier) return TRUE;
  run.found = child;
  return FALSE;
}

// Every child whose class name leads the wanted text is counted; the child whose
// class name followed by the count equals it is the one.
BOOL CALLBACK matchClassInstance(HWND child, LPARAM parameter) {
  auto& run = *reinterpret_cast<ControlRun*>(parameter);
  char className[256];
  const int length = GetClassNameA(child, className, sizeof className);
  if (length <= 0) return TRUE;
  const std::string_view name(className, static_cast<size_t>(length));
  if (!run.wanted.starts_with(name)) return TRUE;
  ++run.instance;
  if (run.wanted.substr(name.size()) != std::to_string(run.instance)) return TRUE;
  run.found = child;
  return FALSE;
}

BOOL CALLBACK matchText(HWND child, LPARAM parameter) {
  auto& run = *reinterpret_cast<ControlRun*>(parameter);
  char text[1024];
  const int length = GetWindowTextA(child, text, sizeof text);
  if (std::string_view(text, length > 0 ? static_cast<size_t>(length) : 0) != run.wanted) return TRUE;
  run.found = child;
  return FALSE;
}

}  // namespace

HWND findControl(Engine& engine, const VariantList& args) {
  setSearchArgs(engine, args);
  WindowSearchState& search = searchToChange(engine);
  search.foundControl = 0;
  if (!findWindow(engine, true)) return nullptr;
  HWND window = lastFoundWindow(engine);
  const Variant& control = args[2];
  search.control = control;

  ControlRun run;
  if (control.isPointer()) {
    run.found = reinterpret_cast<HWND>(control.pointerValue());
  } else if (!control.isTrue()) {
    run.found = window;
  } else if (control.isNumber()) {
    run.identifier = control.toInt32();
    EnumChildWindows(window, matchIdentifier, reinterpret_cast<LPARAM>(&run));
  } else {
    run.wanted = control.toText();
    EnumChildWindows(window, matchClassInstance, reinterpret_cast<LPARAM>(&run));
    if (!run.found) EnumChildWindows(window, matchText, reinterpret_cast<LPARAM>(&run));
  }
  search.foundControl = reinterpret_cast<uintptr_t>(run.found);
  return run.found;
}

LRESULT sendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failureValue) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, AnswerTimeout, &answer)) {
    return failureValue;
  }
  return static_cast<LRESULT>(answer);
}

LRESULT sendBoundedWide(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failureValue) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, AnswerTimeout, &answer)) {
    return failureValue;
  }
  return static_cast<LRESULT>(answer);
}

std::string ansiFromWide(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string converted(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, converted.data(), size, nullptr, nullptr);
  converted.resize(static_cast<size_t>(size - 1));
  return converted;
}

}  // namespace zarnik
