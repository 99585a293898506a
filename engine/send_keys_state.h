// The keystroke state that outlives one Send or ControlSend: the modifier bits. One-
// shot bits (Alt 1, Shift 2, Ctrl 4, Windows 8) left at the end of a key string apply
// to the first key of the next one; held bits (Alt 16, Shift 32, Ctrl 64, left
// Windows 128, right Windows 256) stay until the string releases the key.
#pragma once

#include <cstdint>

namespace zarnik {

struct SendKeysState {
  uint32_t modifiers = 0;
};

}  // namespace zarnik
