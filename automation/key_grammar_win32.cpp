// Hot keys read on the keyboard layout that is active when the script asks.
#include <windows.h>

#include "automation/key_grammar.h"

namespace zarnik {
namespace {

int16_t activeLayoutKey(char character) { return VkKeyScanA(character); }

}  // namespace

bool parseHotKey(std::string_view text, HotKeySpec& hotKey) { return parseHotKey(text, activeLayoutKey, hotKey); }

}  // namespace zarnik
