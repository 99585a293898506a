// KeyNameTable: the names that braces in a key string may hold ({ENTER}, {F5},
// {CTRLDOWN}, ...), and parseHotKey, which reads a hot key written with them.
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

struct HotKeySpec {
  int virtualKey = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool win = false;
  // The code HotKeySet stores: virtual key * 65536 + Alt 1, Ctrl 2, Shift 4, Win 8.
  int keyCode() const { return virtualKey * 65536 + (alt ? 1 : 0) + (ctrl ? 2 : 0) + (shift ? 4 : 0) + (win ? 8 : 0); }
};

// Leading + ^ ! # modifiers, then {NAME} (an ordinary row) or one character, whose
// own shift state is added. Anything after the key is ignored. False when the key
// cannot be read.
bool parseHotKey(std::string_view text, HotKeySpec& hotKey);

}  // namespace zarnik
