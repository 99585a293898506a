// Hot keys: the 64 slots a script registers with HotKeySet and the ring of pressed
// hot-key identifiers that the host window fills and the idle step drains.
#pragma once

#include <array>
#include <string>

#include "core/limits.h"

namespace zarnik {

struct HotKeySlot {
  bool used = false;
  int keyCode = 0;  // virtual key * 65536 + modifier bits (Alt 1, Ctrl 2, Shift 4, Win 8)
  std::string functionName;
};

struct HotKeys {
  std::array<HotKeySlot, HotKeySlots> slots;  // a slot's index is its system identifier
  std::array<int, HotKeySlots> queue{};       // 64 presses ahead of the reader overwrite older ones
  int writePosition = 0;                      // the host window's
  int readPosition = 0;                       // the engine's

  void queueHotKey(int identifier) {
    queue[static_cast<size_t>(writePosition)] = identifier;
    writePosition = (writePosition + 1) % HotKeySlots;
  }
  // The next pressed identifier, or -1 when none waits.
  int takeHotKey() {
    if (readPosition == writePosition) return -1;
    const int identifier = queue[static_cast<size_t>(readPosition)];
    readPosition = (readPosition + 1) % HotKeySlots;
    return identifier;
  }
};

}  // namespace zarnik
