// Hot keys and the host window's title, which need the window system.
#include <windows.h>

#include <vector>

#include "automation/key_grammar.h"
#include "core/variant.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/user_functions.h"
#include "host/builtins_events.h"
#include "host/host_window_win32.h"

namespace zarnik {
namespace {

// Registers script hot keys with Windows and gives scripts the host window's title, both through
// hostWindowHandle. Each hot key takes a slot in engine.hotKeys, whose index doubles as the
// system's hot key id. systemModifiers turns the parsed flags into RegisterHotKey's mask.
UINT systemModifiers(const HotKeySpec& hotKey) {
  return (hotKey.alt ? MOD_ALT : 0) | (hotKey.ctrl ? MOD_CONTROL : 0) | (hotKey.shift ? MOD_SHIFT : 0) |
         (hotKey.win ? MOD_WIN : 0);
}

}  // namespace

int builtinHotKeySet(Engine& engine, VariantList& args, Variant& result) {
  const bool withFunction = args.count() > 1;
  std::string functionName;
  // The function is looked up before the key is parsed, so an unknown name stops with an error
  // even when the key is bad too.
  if (withFunction) {
    functionName = args[1].toText();
    if (engine.functions.find(upperAscii(functionName)) == nullptr) {
      reportError(engine, MessageId::UnknownFunction, -1);
      return 1;
    }
  }
  HotKeySpec hotKey;
  if (!parseHotKey(args[0].toText(), hotKey)) {
    result.setInt32(0);
    return 0;
  }
  const int keyCode = hotKey.keyCode();
  HotKeys& hotKeys = engine.hotKeys;
  // A key already held stays registered when its function changes; without a function its id is
  // released and the slot emptied for reuse.
  for (size_t id = 0; id < hotKeys.slots.size(); ++id) {
    HotKeySlot& slot = hotKeys.slots[id];
    if (!slot.used || slot.keyCode != keyCode) continue;
    if (withFunction) {
      slot.functionName = functionName;
    } else {
      UnregisterHotKey(hostWindowHandle(), static_cast<int>(id));
      slot = HotKeySlot{};
    }
    return 0;
  }
  if (!withFunction) {
    result.setInt32(0);
    return 0;
  }
  for (size_t id = 0; id < hotKeys.slots.size(); ++id) {
    HotKeySlot& slot = hotKeys.slots[id];
    if (slot.used) continue;
    // The slot is marked used only once the system accepts the key, so a refusal leaves it free.
    if (!RegisterHotKey(hostWindowHandle(), static_cast<int>(id), systemModifiers(hotKey),
                        static_cast<UINT>(hotKey.virtualKey))) {
      result.setInt32(0);
      return 0;
    }
    slot.used = true;
    slot.keyCode = keyCode;
    slot.functionName = functionName;
    return 0;
  }
  result.setInt32(0);
  return 0;
}

int builtinZarnikWinSetTitle(Engine&, VariantList& args, Variant&) {
  SetWindowTextA(hostWindowHandle(), args[0].toText().c_str());
  return 0;
}

int builtinZarnikWinGetTitle(Engine&, VariantList&, Variant& result) {
  // The length excludes the terminator, so at most 32767 characters fit.
  std::vector<char> title(32768);
  const int length = GetWindowTextA(hostWindowHandle(), title.data(), static_cast<int>(title.size()));
  result.setString(std::string_view(title.data(), length > 0 ? static_cast<size_t>(length) : 0));
  return 0;
}

}  // namespace zarnik
