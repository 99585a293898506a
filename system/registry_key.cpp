// Registry key strings and value texts, portable so that the unit tests read them
// without a registry.
#include "system/registry_key.h"

#include "text/ansi_case.h"

namespace zarnik {
namespace {

// Splits a registry key string into computer, root and subkey, and converts value data between
// stored bytes and script text. The key parser peels the string from left to right and ends at a
// table of root names, matched in either letter case. The converters work in pairs, one for each
// direction. Nothing here keeps state, so the functions can be called in any order.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ansi::foldAscii(a[i]) != ansi::foldAscii(b[i])) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<RegistryKeyName> parseRegistryKey(std::string_view text) {
  RegistryKeyName key;
  // For \\srv\HKLM\Software the computer is srv and HKLM\Software is left to parse. Without a
  // further backslash the rest is empty, matches no root, and the result is nothing.
  if (text.substr(0, 2) == "\\\\") {
    text.remove_prefix(2);
    const size_t end = text.find('\\');
    key.computer = std::string(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  const size_t separator = text.find('\\');
  const std::string_view root = text.substr(0, separator);
  if (separator != std::string_view::npos) {
    std::string_view subkey = text.substr(separator + 1);
    while (!subkey.empty() && subkey.back() == '\\') subkey.remove_suffix(1);
    key.subkey = std::string(subkey);
  }
  constexpr struct {
    const char* full;
    const char* shortName;
    RegistryRoot root;
  } Roots[] = {
      {"HKEY_LOCAL_MACHINE", "HKLM", RegistryRoot::LocalMachine},
      {"HKEY_CLASSES_ROOT", "HKCR", RegistryRoot::ClassesRoot},
      {"HKEY_CURRENT_CONFIG", "HKCC", RegistryRoot::CurrentConfig},
      {"HKEY_CURRENT_USER", "HKCU", RegistryRoot::CurrentUser},
      {"HKEY_USERS", "HKU", RegistryRoot::Users},
  };
  for (const auto& row : Roots) {
    if (sameIgnoringAsciiCase(root, row.full) || sameIgnoringAsciiCase(root, row.shortName)) {
      key.root = row.root;
      return key;
    }
  }
  return std::nullopt;
}

std::optional<std::string> bytesFromHex(std::string_view hex) {
  // An even length keeps hex[i + 1] below in range. Empty text passes and gives an empty string,
  // not a failure.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]);
    const int low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string hexFromBytes(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The byte must be unsigned: a negative char would index before Digits. 0xAF gives 10 and 15, so
  // "AF".
  for (unsigned char byte : bytes) {
    hex.push_back(Digits[byte >> 4]);
    hex.push_back(Digits[byte & 15]);
  }
  return hex;
}

std::string multiStringFromText(std::string_view text) {
  // Empty text becomes no bytes at all, not a pair of zeros.
  if (text.empty()) return {};
  // "a\nb" ends up as a, 0, b, 0, 0.
  std::string data(text);
  for (char& c : data) {
    if (c == '\n') c = '\0';
  }
  data.push_back('\0');  // the end of the last string
  data.push_back('\0');  // the end of the list
  return data;
}

// The closing zeros go first, or they would turn into trailing line feeds. Empty strings at the
// end of the list are dropped with them.
std::string textFromMultiString(std::string_view data) {
  while (!data.empty() && data.back() == '\0') data.remove_suffix(1);
  std::string text(data);
  for (char& c : text) {
    if (c == '\0') c = '\n';
  }
  return text;
}

}  // namespace zarnik
