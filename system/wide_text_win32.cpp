// Wide text through the system's own tables for the ANSI code page.
#include <windows.h>

#include "system/wide_text.h"

namespace zarnik {

// Converts in two passes each way: a call without an output buffer returns the length needed, then
// a second call fills a string of that size.
std::u16string wideFromAnsi(std::string_view text) {
  // MultiByteToWideChar treats a source length of 0 as an error, so empty text is answered before
  // the call.
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(wide.data()),
                      length);
  return wide;
}

std::string ansiFromWide(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int length = WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace zarnik
