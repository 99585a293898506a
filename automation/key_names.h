// KeyNameTable: the names that braces in a key string may hold ({ENTER}, {F5},
// {CTRLDOWN}, ...): 93 rows, each an ordinary key with its virtual key or a special
// action of the keystroke sender.
#pragma once

#include <string_view>

namespace zarnik {

enum class SpecialKey : int {
  CtrlDown = 0, CtrlUp = 1, AltDown = 2, AltUp = 3, ShiftDown = 4, ShiftUp = 5,
  LWinDown = 6, LWinUp = 7, RWinDown = 8, RWinUp = 9, Asc = 10, NumpadEnter = 11, Alt = 12,
};

struct KeyName {
  const char* name;
  bool special;
  int code;  // a virtual key, or a SpecialKey for special rows
};

// The row of a name (any letter case), or nullptr.
const KeyName* findKeyName(std::string_view name);

// Whether a virtual key is sent with the extended-key flag.
bool isExtendedKey(int virtualKey);

}  // namespace zarnik
