// The environment built-ins on Windows.
#include <windows.h>

#include <memory>
#include <string>

#include "system/environment.h"

namespace zarnik {
namespace {

constexpr DWORD MaxEnvironmentValue = 32767;  // characters of one value
constexpr UINT BroadcastTimeout = 15000;      // milliseconds for each window that does not answer

}  // namespace

int builtinEnvGet(Engine&, VariantList& args, Variant& result) {
  auto buffer = std::make_unique<char[]>(MaxEnvironmentValue + 1);
  const DWORD length = GetEnvironmentVariableA(args[0].toText().c_str(), buffer.get(), MaxEnvironmentValue + 1);
  result.setString(length <= MaxEnvironmentValue ? std::string_view(buffer.get(), length) : std::string_view());
  return 0;
}

// The system refuses some names (empty, or holding "="): the result says so.
int builtinEnvSet(Engine&, VariantList& args, Variant& result) {
  const std::string name = args[0].toText();
  const BOOL done = args.count() > 1 ? SetEnvironmentVariableA(name.c_str(), args[1].toText().c_str())
                                     : SetEnvironmentVariableA(name.c_str(), nullptr);
  if (!done && args.count() > 1) result.setInt32(0);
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
