// Letter case and character classes of the Western ANSI code page (1252), the code
// page the run-time's 8-bit text is in. A fixed table rather than the C library's
// locale or the system's CharUpperA, so that every build answers the same for every
// byte: StringUpper, StringIsAlpha and the regular-expression classes rely on it.
#pragma once

#include <string>

namespace zarnik::ansi {

char toUpper(char c);
char toLower(char c);
void upperInPlace(std::string& text);
void lowerInPlace(std::string& text);

bool isAlpha(char c);
bool isUpper(char c);
bool isLower(char c);
// Letters, the digits 0-9 and the superscript digits 1, 2 and 3.
bool isAlphaNumeric(char c);

// ASCII-only helpers for the places that fold case by bytes (comparisons, searches).
inline char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// White space as the string functions see it: 9 to 13 and the blank.
inline bool isSpace(char c) { return (c >= 9 && c <= 13) || c == ' '; }

}  // namespace zarnik::ansi
