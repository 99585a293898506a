// Wide text on the native build, which has no code pages: each byte is the code point
// of the same number (Latin-1), and a character beyond it becomes "?".
#include "system/wide_text.h"

namespace zarnik {

std::u16string wideFromAnsi(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (const char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string ansiFromWide(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const char16_t c : text) narrow.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return narrow;
}

}  // namespace zarnik
