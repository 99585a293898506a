// The key-string tokenizer shared by Send, ControlSend and HotKeySet: modifiers,
// braced names with modes and repeat counts, unclosed braces, raw mode, and the
// hot-key reading on a small fixed layout.
#include <doctest/doctest.h>

#include <string>

#include "automation/key_grammar.h"

using namespace zarnik;

namespace {

// The tokens as one line: M<bit> for a modifier, 'c' for a character ('{?' for an
// unclosed brace), and [name|row-or-?|mode|count|parameter] for a braced name.
std::string tokens(std::string_view text, bool raw = false) {
  // Indexed by the numeric value of token.mode, so the order here has to follow the enumerators; a
  // mode added in the middle would shift the printed words.
  static const char* const modes[] = {"repeat", "down", "up", "on", "off"};
  std::string out;
  KeyTokenizer tokenizer(text, raw);
  KeyToken token;
  while (tokenizer.next(token)) {
    if (!out.empty()) out += ' ';
    switch (token.kind) {
      case KeyTokenKind::Modifier:
        out += 'M';
        out += std::to_string(token.modifier);
        break;
      case KeyTokenKind::Character:
        // An unclosed brace arrives as a character token with a flag. It gets its own mark so that
        // it can't be confused with '{' typed in raw mode.
        if (token.unclosedBrace) {
          out += "{?";
        } else {
          out += '\'';
          out += token.character;
          out += '\'';
        }
        break;
      case KeyTokenKind::Braced:
        out += '[';
        out += token.name;
        out += '|';
        // A name without a table row has a null row, which prints as ?. That includes single
        // characters: {a down} gives [a|?|down|1|down].
        out += token.row ? token.row->name : "?";
        out += '|';
        out += modes[static_cast<int>(token.mode)];
        out += '|';
        out += std::to_string(token.count);
        out += '|';
        out += token.parameter;
        out += ']';
        break;
    }
  }
  return out;
}

}  // namespace

TEST_CASE("key strings read as modifiers, characters and braced names") {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // A closing brace directly after the opening one still closes it: {}} is an empty name and then
  // a typed }. In {{} the second brace is the name.
  const Case cases[] = {
      {"^a", "M4 'a'"},
      {"+abc", "M2 'a' 'b' 'c'"},
      {"#r!x", "M8 'r' M1 'x'"},
      {"!", "M1"},
      {"{ENTER 3}", "[ENTER|ENTER|repeat|3|3]"},
      {"{enter 0}{Enter -2}{ENTER x}", "[enter|ENTER|repeat|1|0] [Enter|ENTER|repeat|1|-2] [ENTER|ENTER|repeat|1|x]"},
      {"{ENTER +4}{ENTER 7up}", "[ENTER|ENTER|repeat|4|+4] [ENTER|ENTER|repeat|7|7up]"},
      {"{TAB  \t 2}", "[TAB|TAB|repeat|2|2]"},
      {"{a 1000000}", "[a|?|repeat|1000000|1000000]"},
      {"{a 99999999999}", "[a|?|repeat|2147483647|99999999999]"},
      {"{CTRLDOWN}c{CTRLUP}", "[CTRLDOWN|CTRLDOWN|repeat|1|] 'c' [CTRLUP|CTRLUP|repeat|1|]"},
      {"{a down}{a UP}", "[a|?|down|1|down] [a|?|up|1|UP]"},
      {"{CAPSLOCK on}{NumLock Off}", "[CAPSLOCK|CAPSLOCK|on|1|on] [NumLock|NUMLOCK|off|1|Off]"},
      {"{!}{+}{^}{#}{{}", "[!|?|repeat|1|] [+|?|repeat|1|] [^|?|repeat|1|] [#|?|repeat|1|] [{|?|repeat|1|]"},
      {"{ASC 065}", "[ASC|ASC|repeat|65|065]"},
      {"{NOSUCHKEY}", "[NOSUCHKEY|?|repeat|1|]"},
      {"{}}", "[|?|repeat|1|] '}'"},
      {"+{abc", "M2 {? 'a' 'b' 'c'"},
      {"{a}b}", "[a|?|repeat|1|] 'b' '}'"},
      {"x{", "'x' {?"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    CHECK(tokens(c.text) == c.tokens);
  }
}

TEST_CASE("raw mode types every character as itself") {
  CHECK(tokens("+^!#{a}", true) == "'+' '^' '!' '#' '{' 'a' '}'");
}

TEST_CASE("repeat counts: a decimal prefix, at least 1, at most the 32-bit limit") {
  struct Case {
    const char* parameter;
    int32_t count;
  };
  // Zero, negative numbers and text without leading digits all become 1. Reading stops at the
  // first non-digit, so 12ab is 12, and 2147483648 is held at 2147483647 instead of wrapping to a
  // negative number.
  const Case cases[] = {{"3", 3},   {"0", 1},      {"-2", 1},          {"x", 1},
                        {"", 1},    {"12ab", 12},  {"2147483647", 2147483647}, {"2147483648", 2147483647},
                        {"+5", 5},  {"- 5", 1}};
  for (const Case& c : cases) {
    CAPTURE(c.parameter);
    CHECK(repeatCount(c.parameter) == c.count);
  }
}

namespace {

// A layout for the hot-key tests: letters, digits and the shifted exclamation mark;
// nothing for the others.
int16_t smallLayout(char c) {
  // The low byte is the virtual key and 0x100 means Shift is needed: a gives 65, A gives 0x141,
  // and ! gives 0x131, the 1 key with Shift.
  if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(0x100 | c);
  if (c >= '0' && c <= '9') return c;
  if (c == '!') return 0x100 | '1';
  return -1;
}

}  // namespace

TEST_CASE("hot keys: modifiers, one key, and keys that cannot be hot keys") {
  struct Case {
    const char* text;
    bool ok;
    int virtualKey;
    const char* modifiers;  // s c a w
  };
  // Reading ends at the first key, so text after {F9} or an unclosed brace after x changes
  // nothing. Modifiers alone, a down mode and a key the layout answers with -1 are refused.
  const Case cases[] = {
      {"^!{F5}", true, 116, "ca"},
      {"+a", true, 'A', "s"},
      {"A", true, 'A', "s"},
      {"#^+!{Delete}", true, 46, "scaw"},
      {"{!}", false, 0, ""},  // no row of that name
      {"^{F9} trailing text", true, 120, "c"},
      {"x{", true, 'X', ""},
      {"{ALTDOWN}", false, 0, ""},
      {"{NOSUCHKEY}", false, 0, ""},
      {"{F5 down}", false, 0, ""},
      {"{F5", false, 0, ""},
      {"^+", false, 0, ""},
      {"", false, 0, ""},
      {"^~", false, 0, ""},  // the layout has no key for it
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    HotKeySpec hotKey;
    CHECK(parseHotKey(c.text, smallLayout, hotKey) == c.ok);
    if (!c.ok) continue;
    CHECK(hotKey.virtualKey == c.virtualKey);
    std::string modifiers;
    // Letters are added in the order s, c, a, w, whatever the order in the text, so #^+!{Delete}
    // must be written scaw in the table.
    if (hotKey.shift) modifiers += 's';
    if (hotKey.ctrl) modifiers += 'c';
    if (hotKey.alt) modifiers += 'a';
    if (hotKey.win) modifiers += 'w';
    CHECK(modifiers == c.modifiers);
  }
  HotKeySpec f5;
  REQUIRE(parseHotKey("^!{F5}", smallLayout, f5));
  // The virtual key sits in the upper 16 bits and the modifiers below it: 116 * 65536 = 7602176,
  // and Ctrl with Alt adds 3.
  CHECK(f5.keyCode() == 116 * 65536 + 1 + 2);
}
