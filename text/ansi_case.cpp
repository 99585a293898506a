// The code page 1252 table behind ansi_case.h. Beside ASCII, 1252 has letters at
// 0x83 (f with hook), 0x8A/0x9A (S caron), 0x8C/0x9C (OE), 0x8E/0x9E (Z caron),
// 0x9F/0xFF (Y diaeresis), 0xAA and 0xBA (ordinal indicators), 0xB5 (micro), the
// modifier circumflex 0x88 (a letter of neither case) and the Latin-1 block
// 0xC0-0xFF except the two operators 0xD7 and 0xF7. Letters whose
// partner lies outside the code page (f with hook, micro, sharp s, the ordinals)
// keep their byte when the case is changed.
#include "text/ansi_case.h"

#include <array>
#include <cstdint>

namespace zarnik::ansi {
namespace {

enum : uint8_t { Upper = 1, Lower = 2, Caseless = 4, Digit = 8 };

struct Table {
  std::array<uint8_t, 256> kind{};
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
};

constexpr void pair(Table& t, int up, int low) {
  t.kind[up] = Upper;
  t.kind[low] = Lower;
  t.lower[up] = static_cast<uint8_t>(low);
  t.upper[low] = static_cast<uint8_t>(up);
}

constexpr Table buildTable() {
  Table t;
  for (int i = 0; i < 256; ++i) {
    t.upper[i] = static_cast<uint8_t>(i);
    t.lower[i] = static_cast<uint8_t>(i);
  }
  for (int c = 'A'; c <= 'Z'; ++c) pair(t, c, c + 32);
  for (int c = '0'; c <= '9'; ++c) t.kind[c] = Digit;
  pair(t, 0x8A, 0x9A);
  pair(t, 0x8C, 0x9C);
  pair(t, 0x8E, 0x9E);
  pair(t, 0x9F, 0xFF);
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) pair(t, c, c + 32);
  }
  for (int c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) t.kind[c] = Lower;
  t.kind[0x88] = Caseless;
  for (int c : {0xB2, 0xB3, 0xB9}) t.kind[c] = Digit;
  return t;
}

constexpr Table table = buildTable();

inline uint8_t byteOf(char c) { return static_cast<uint8_t>(c); }

}  // namespace

char toUpper(char c) { return static_cast<char>(table.upper[byteOf(c)]); }
char toLower(char c) { return static_cast<char>(table.lower[byteOf(c)]); }

void upperInPlace(std::string& text) {
  for (char& c : text) c = toUpper(c);
}

void lowerInPlace(std::string& text) {
  for (char& c : text) c = toLower(c);
}

bool isAlpha(char c) { return (table.kind[byteOf(c)] & (Upper | Lower | Caseless)) != 0; }
bool isUpper(char c) { return table.kind[byteOf(c)] == Upper; }
bool isLower(char c) { return table.kind[byteOf(c)] == Lower; }
bool isAlphaNumeric(char c) { return table.kind[byteOf(c)] != 0; }

}  // namespace zarnik::ansi
