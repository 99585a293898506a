// The grammar of key strings, read by one tokenizer for Send, ControlSend and hot
// keys: ! + ^ # add Alt, Shift, Ctrl and the Windows key to the next key; braces hold
// a key name with an optional parameter ({ENTER 3}, {a down}, {CAPSLOCK on},
// {ASC 065}); every other character is typed as itself. A brace without its closing
// brace is an ordinary character. In raw mode no character is special.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/key_names.h"

namespace zarnik {

// One-shot modifier bits of a key string (the bits of the keystroke state).
inline constexpr uint32_t OneShotAlt = 1;
inline constexpr uint32_t OneShotShift = 2;
inline constexpr uint32_t OneShotCtrl = 4;
inline constexpr uint32_t OneShotWin = 8;

enum class KeyTokenKind { Modifier, Character, Braced };

// What the parameter of a braced name asks for: a repeat count, or a key state.
enum class KeyMode { Repeat, Down, Up, On, Off };

struct KeyToken {
  KeyTokenKind kind = KeyTokenKind::Character;
  uint32_t modifier = 0;       // Modifier: one of the one-shot bits
  char character = 0;          // Character: the character to type
  bool unclosedBrace = false;  // Character '{' that has no closing brace after it
  std::string_view inner;      // Braced: everything between the braces
  std::string_view name;       // Braced: the part before the first space
  std::string_view parameter;  // Braced: the rest after that space and the blanks after it
  const KeyName* row = nullptr;  // Braced: the table row of the name, or nullptr
  KeyMode mode = KeyMode::Repeat;
  int32_t count = 1;           // Braced: the repeat count, at least 1
};

class KeyTokenizer {
 public:
  KeyTokenizer(std::string_view text, bool raw) : text_(text), raw_(raw) {}
  // The next token; false at the end of the text.
  bool next(KeyToken& token);
  // How far the text has been read (the start of the next token).
  size_t position() const { return position_; }

 private:
  std::string_view text_;
  size_t position_ = 0;
  bool raw_;
};

// The parameter of a braced name read as a repeat count: a decimal integer prefix
// with an optional sign; no digits, 0 or less give 1, and a count beyond the 32-bit
// range stays at its largest value.
int32_t repeatCount(std::string_view parameter);

struct HotKeySpec {
  int virtualKey = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool win = false;
  // The code HotKeySet stores: virtual key * 65536 + Alt 1, Ctrl 2, Shift 4, Win 8.
  int keyCode() const { return virtualKey * 65536 + (alt ? 1 : 0) + (ctrl ? 2 : 0) + (shift ? 4 : 0) + (win ? 8 : 0); }
};

// The key of a character on a keyboard layout: virtual key in the low byte, the
// shift state (1 Shift, 2 Ctrl, 4 Alt) in the high byte, -1 when it has none
// (VkKeyScanA's answer).
using KeyScanFunction = int16_t (*)(char character);

// A hot key: leading + ^ ! # modifiers in any order and number, then {NAME} (an
// ordinary row, the whole text between the braces) or one character, whose own
// shift state is added. Anything after the key is ignored. False when the key cannot
// be read.
bool parseHotKey(std::string_view text, KeyScanFunction keyScan, HotKeySpec& hotKey);
// The same on the active keyboard layout (Windows only).
bool parseHotKey(std::string_view text, HotKeySpec& hotKey);

}  // namespace zarnik
