// The registry key strings scripts write: [\\computer\]root[\subkey path], with the
// root named in full or by its short form, and the text forms of binary and
// multi-string data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarnik {

enum class RegistryRoot { LocalMachine, ClassesRoot, CurrentConfig, CurrentUser, Users };

struct RegistryKeyName {
  std::string computer;  // "" for this machine
  RegistryRoot root = RegistryRoot::LocalMachine;
  std::string subkey;    // without trailing backslashes; "" for the root itself
};

// Nothing when the root name is none of the five roots.
std::optional<RegistryKeyName> parseRegistryKey(std::string_view text);

// "0aFF" -> the bytes 0A FF; nothing for an odd length or a character that is not a
// hexadecimal digit.
std::optional<std::string> bytesFromHex(std::string_view hex);
// Two upper-case hexadecimal digits per byte, high digit first.
std::string hexFromBytes(std::string_view bytes);

// A REG_MULTI_SZ value from text with line feeds between the strings, and back.
std::string multiStringFromText(std::string_view text);
std::string textFromMultiString(std::string_view data);

}  // namespace zarnik
