// Conversions between the run-time's 8-bit text (the ANSI code page) and the 16-bit
// text of wide-character system calls and "wstr" arguments.
#pragma once

#include <string>
#include <string_view>

namespace zarnik {

std::u16string wideFromAnsi(std::string_view text);
std::string ansiFromWide(std::u16string_view text);

}  // namespace zarnik
