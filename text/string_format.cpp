// The StringFormat scanner. A conversion runs from "%" to the first of the letters
// diouxXeEfgGs; between them only printf flags, a width, a precision and a size
// prefix (h, l, ll, L, I, I32, I64, q, j, z, t, w, which change nothing here: the
// value's type is fixed by the letter) are understood. Anything else there ("*",
// "n", "$", a second conversion letter...) would make printf read arguments that
// were never passed, so such a conversion is copied as written instead and its
// value is used up. The numbers themselves are produced by snprintf with a format
// this file builds, so the C library's rounding and exponent rules apply.
#include "text/string_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/limits.h"
#include "core/variant.h"

namespace zarnik {
namespace {

constexpr std::string_view ConversionLetters = "diouxXeEfgGs";
constexpr std::string_view FlagCharacters = "-+ #0";

struct Conversion {
  std::string flags;
  int width = -1;      // -1: none given
  int precision = -1;  // -1: none given
  char letter = 0;
};

// Reads a run of digits, clamped so that no digit count can overflow.
int readNumber(std::string_view text, size_t& pos) {
  int value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = std::min(MaxFormatField, value * 10 + (text[pos] - '0'));
    ++pos;
  }
  return value;
}

bool skipSizePrefix(std::string_view body, size_t& pos) {
  static constexpr std::string_view prefixes[] = {"I64", "I32", "hh", "ll", "h", "l", "L",
                                                  "I",   "q",   "j",  "z",  "t", "w"};
  for (std::string_view prefix : prefixes) {
    if (body.substr(pos, prefix.size()) == prefix) {
      pos += prefix.size();
      return true;
    }
  }
  return false;
}

// body is the text between "%" and the conversion letter.
bool parseConversion(std::string_view body, Conversion& conversion) {
  size_t pos = 0;
  while (pos < body.size() && FlagCharacters.find(body[pos]) != std::string_view::npos) {
    if (conversion.flags.find(body[pos]) == std::string::npos) conversion.flags += body[pos];
    ++pos;
  }
  if (pos < body.size() && body[pos] >= '1' && body[pos] <= '9') conversion.width = readNumber(body, pos);
  if (pos < body.size() && body[pos] == '.') {
    ++pos;
    conversion.precision = readNumber(body, pos);
  }
  skipSizePrefix(body, pos);
  return pos == body.size();
}

template <typename T>
void appendPrintf(std::string& out, const Conversion& conversion, T value) {
  std::string format = "%" + conversion.flags + "*.*" + conversion.letter;
  // A negative precision means "none" to printf, and a width of 0 pads nothing.
  int width = std::max(conversion.width, 0);
  int needed = std::snprintf(nullptr, 0, format.c_str(), width, conversion.precision, value);
  if (needed <= 0) return;
  size_t start = out.size();
  out.resize(start + static_cast<size_t>(needed) + 1);
  std::snprintf(out.data() + start, static_cast<size_t>(needed) + 1, format.c_str(), width,
                conversion.precision, value);
  out.resize(start + static_cast<size_t>(needed));
}

void appendText(std::string& out, const Conversion& conversion, const std::string& value) {
  size_t length = std::min(value.size(), static_cast<size_t>(MaxFormatField));
  if (conversion.precision >= 0) length = std::min(length, static_cast<size_t>(conversion.precision));
  size_t padding = conversion.width > 0 && static_cast<size_t>(conversion.width) > length
                       ? static_cast<size_t>(conversion.width) - length
                       : 0;
  bool leftAligned = conversion.flags.find('-') != std::string::npos;
  if (!leftAligned) out.append(padding, ' ');
  out.append(value, 0, length);
  if (leftAligned) out.append(padding, ' ');
}

void appendConversion(std::string& out, const Conversion& conversion, const Variant& value) {
  switch (conversion.letter) {
    case 'd':
    case 'i':
      appendPrintf(out, conversion, static_cast<int>(value.toInt32()));
      break;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      appendPrintf(out, conversion, static_cast<unsigned int>(static_cast<uint32_t>(value.toInt32())));
      break;
    case 's':
      appendText(out, conversion, value.toText());
      break;
    default:  // e E f g G
      appendPrintf(out, conversion, value.toDouble());
      break;
  }
}

}  // namespace

std::string formatValues(std::string_view format, const VariantList& args, int first) {
  std::string out;
  int next = first;
  size_t pos = 0;
  while (pos < format.size()) {
    size_t special = format.find_first_of("%\\", pos);
    if (special == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, special - pos));
    pos = special;
    if (format[pos] == '\\') {
      if (pos + 1 >= format.size()) {  // a backslash ending the format stays as it is
        out += '\\';
        break;
      }
      char escaped = format[pos + 1];
      switch (escaped) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '%': out += '%'; break;
        case '\\': out += '\\'; break;
        default:  // not an escape: both characters are kept
          out += '\\';
          out += escaped;
          break;
      }
      pos += 2;
      continue;
    }
    if (pos + 1 < format.size() && format[pos + 1] == '%') {
      out += '%';
      pos += 2;
      continue;
    }
    if (next >= args.count()) break;  // a conversion without a value ends the output
    const Variant& value = args[next++];
    size_t letterPos = format.find_first_of(ConversionLetters, pos + 1);
    if (letterPos == std::string_view::npos) {  // no conversion follows: the "%" stays
      out += '%';
      ++pos;
      continue;
    }
    Conversion conversion;
    conversion.letter = format[letterPos];
    if (parseConversion(format.substr(pos + 1, letterPos - pos - 1), conversion)) {
      appendConversion(out, conversion, value);
    } else {
      out.append(format.substr(pos, letterPos + 1 - pos));
    }
    pos = letterPos + 1;
  }
  return out;
}

}  // namespace zarnik
