// The tokenizer of key strings shared by Send, ControlSend and the hot-key parser.
#include "automation/key_grammar.h"

#include <limits>

namespace zarnik {
namespace {

// Folds only A to Z, and only in text: lowerWord must already be in lower case or it cannot match.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowerWord[i]) return false;
  }
  return true;
}

// Splits the text between the braces at its first space. "F5 3" gives the name F5 and a count of
// 3, "a down" the name a and the mode Down with the count left at 1, and "F5" alone one repeat.
void readBraced(std::string_view inner, KeyToken& token) {
  token.kind = KeyTokenKind::Braced;
  token.inner = inner;
  token.mode = KeyMode::Repeat;
  token.count = 1;
  token.parameter = {};
  const size_t space = inner.find(' ');
  token.name = inner.substr(0, space);
  if (space != std::string_view::npos) {
    size_t start = space + 1;
    while (start < inner.size() && (inner[start] == ' ' || inner[start] == '\t')) ++start;
    token.parameter = inner.substr(start);
    if (equalsIgnoringCase(token.parameter, "down")) token.mode = KeyMode::Down;
    else if (equalsIgnoringCase(token.parameter, "up")) token.mode = KeyMode::Up;
    else if (equalsIgnoringCase(token.parameter, "on")) token.mode = KeyMode::On;
    else if (equalsIgnoringCase(token.parameter, "off")) token.mode = KeyMode::Off;
    else token.count = repeatCount(token.parameter);
  }
  // May be null for an unknown name; the token is still delivered, with its name.
  token.row = findKeyName(token.name);
}

}  // namespace

// Reads an optional sign and leading digits, and yields at least 1: "12x" gives 12, while "0",
// "-5", "abc" and an empty text give 1.
int32_t repeatCount(std::string_view parameter) {
  size_t i = 0;
  bool negative = false;
  if (i < parameter.size() && (parameter[i] == '+' || parameter[i] == '-')) negative = parameter[i++] == '-';
  int64_t value = 0;
  for (; i < parameter.size() && parameter[i] >= '0' && parameter[i] <= '9'; ++i) {
    value = value * 10 + (parameter[i] - '0');
    // Capping after each digit keeps value small enough that the next multiplication cannot
    // overflow, however long the number.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  if (negative || value <= 0) return 1;
  return static_cast<int32_t>(value);
}

bool KeyTokenizer::next(KeyToken& token) {
  if (position_ >= text_.size()) return false;
  token = KeyToken{};
  const char c = text_[position_++];
  // Raw text has no syntax: braces and modifier signs come out as plain characters.
  if (raw_) {
    token.character = c;
    return true;
  }
  switch (c) {
    case '!': token.kind = KeyTokenKind::Modifier; token.modifier = OneShotAlt; return true;
    case '+': token.kind = KeyTokenKind::Modifier; token.modifier = OneShotShift; return true;
    case '^': token.kind = KeyTokenKind::Modifier; token.modifier = OneShotCtrl; return true;
    case '#': token.kind = KeyTokenKind::Modifier; token.modifier = OneShotWin; return true;
    case '{': {
      const size_t close = text_.find('}', position_);
      // Only the brace itself is consumed, so the text after it is still read as ordinary tokens.
      if (close == std::string_view::npos) {
        token.character = '{';
        token.unclosedBrace = true;
        return true;
      }
      readBraced(text_.substr(position_, close - position_), token);
      position_ = close + 1;
      return true;
    }
    default:
      token.character = c;
      return true;
  }
}

// Gathers modifiers until the first key and ignores what follows it. Text with modifiers alone, or
// none at all, fails; after a failure hotKey may hold the modifiers read so far.
bool parseHotKey(std::string_view text, KeyScanFunction keyScan, HotKeySpec& hotKey) {
  hotKey = HotKeySpec{};
  KeyTokenizer tokens(text, false);
  KeyToken token;
  while (tokens.next(token)) {
    switch (token.kind) {
      case KeyTokenKind::Modifier:
        if (token.modifier == OneShotShift) hotKey.shift = true;
        if (token.modifier == OneShotCtrl) hotKey.ctrl = true;
        if (token.modifier == OneShotAlt) hotKey.alt = true;
        if (token.modifier == OneShotWin) hotKey.win = true;
        continue;
      case KeyTokenKind::Braced: {
        // The whole text between the braces names the key: {F5 down} is no hot key.
        const KeyName* row = findKeyName(token.inner);
        if (row == nullptr || row->special) return false;
        hotKey.virtualKey = row->code;
        return true;
      }
      case KeyTokenKind::Character: {
        if (token.unclosedBrace) return false;
        const int16_t scan = keyScan(token.character);
        // Must come before the bytes are split, since -1 would otherwise pass as key 0xFF with
        // every shift bit set.
        if (scan == -1) return false;
        hotKey.virtualKey = scan & 0xFF;
        // The low byte is the key and the high byte its shift state: 0x0141 gives key 0x41 with
        // Shift. These bits only add to the modifiers already read.
        const int shiftState = (scan >> 8) & 0xFF;
        if (shiftState & 1) hotKey.shift = true;
        if (shiftState & 2) hotKey.ctrl = true;
        if (shiftState & 4) hotKey.alt = true;
        return true;
      }
    }
  }
  return false;
}

}  // namespace zarnik
