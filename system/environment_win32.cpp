// The environment built-ins on Windows.
#include <windows.h>

#include <memory>
#include <string>

#include "system/environment.h"

namespace zarnik {
namespace {

constexpr DWORD MaxEnvironmentValue = 32767;  // characters of one value
// The narrow calls convert a name or value, with its terminating zero, into a counted
// wide string of at most 65,535 bytes; Wine's SetEnvironmentVariableA does not check
// that the conversion worked and crashes on a longer text, so longer texts are refused
// before they reach the system.
constexpr size_t MaxConvertibleText = 32766;
constexpr UINT BroadcastTimeout = 15000;      // milliseconds for each window that does not answer

}  // namespace

int builtinEnvGet(Engine&, VariantList& args, Variant& result) {
  const std::string& name = args[0].toText();
  if (name.size() > MaxConvertibleText) {
    result.setString(std::string_view());
    return 0;
  }
  auto buffer = std::make_unique<char[]>(MaxEnvironmentValue + 1);
  const DWORD length = GetEnvironmentVariableA(name.c_str(), buffer.get(), MaxEnvironmentValue + 1);
  result.setString(length <= MaxEnvironmentValue ? std::string_view(buffer.get(), length) : std::string_view());
  return 0;
}

// The system refuses some names (empty, or holding "="): the result says so. A refused
// value leaves the variable as it was.
int builtinEnvSet(Engine&, VariantList& args, Variant& result) {
  const std::string name = args[0].toText();
  const bool deleting = args.count() < 2;
  if (name.size() > MaxConvertibleText || (!deleting && args[1].toText().size() > MaxConvertibleText)) {
    // No variable can have such a name, so there is nothing to delete.
    if (!deleting) result.setInt32(0);
    return 0;
  }
  const BOOL done = deleting ? SetEnvironmentVariableA(name.c_str(), nullptr)
                             : SetEnvironmentVariableA(name.c_str(), args[1].toText().c_str());
  if (!done && !deleting) result.setInt32(0);
  return 0;
}

int builtinEnvUpdate(Engine& engine, VariantList&, Variant&) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("Environment"), SMTO_BLOCK,
                           BroadcastTimeout, &answer)) {
    setError(engine, 1);
  }
  return 0;
}

}  // namespace zarnik
