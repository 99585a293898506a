// UTF-8 script files to the 8-bit code page they run in. Code page 1252 is built in;
// others go through the C library's converter where there is one (the packer and the
// checker run on the developer's machine).
#include "archive/script_encoding.h"

#include <cstdint>
#include <cstdio>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace zarnik {
namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// The characters of bytes 0x80 to 0x9F in code page 1252; the five bytes it leaves
// unassigned stand for the control characters of their own value, as the system
// converts them.
constexpr uint16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One UTF-8 sequence at `at`: its code point and length; false for a malformed one
// (overlong, a surrogate, past U+10FFFF, cut short).
bool decodeUtf8(const std::string& bytes, size_t at, uint32_t& codePoint, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    codePoint = first;
    length = 1;
    return true;
  }
  uint32_t minimum = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, codePoint = first & 0x1F, minimum = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, codePoint = first & 0x0F, minimum = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, codePoint = first & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (at + length > bytes.size()) return false;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  return codePoint >= minimum && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

bool windows1252Byte(uint32_t codePoint, char& byte) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    byte = static_cast<char>(codePoint);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (Windows1252High[i] == codePoint) {
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

#ifndef _WIN32
struct Converter {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  explicit Converter(int codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    handle = iconv_open(name.c_str(), "UTF-8");
  }
  ~Converter() {
    if (ok()) iconv_close(handle);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
  // The character's bytes in the code page; false when it has none there.
  bool convert(const std::string& sequence, std::string& out) {
    char buffer[8];
    char* input = const_cast<char*>(sequence.data());
    size_t inputLeft = sequence.size();
    char* output = buffer;
    size_t outputLeft = sizeof buffer;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle, &input, &inputLeft, &output, &outputLeft) == static_cast<size_t>(-1) || inputLeft != 0) {
      return false;
    }
    out.append(buffer, static_cast<size_t>(output - buffer));
    return true;
  }
};
#else
struct Converter {
  explicit Converter(int) {}
  bool ok() const { return false; }
  bool convert(const std::string&, std::string&) { return false; }
};
#endif

std::string codePointName(uint32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

}  // namespace

bool readsAsUtf8(const std::string& bytes) {
  if (bytes.compare(0, 3, ByteOrderMark) == 0) return true;
  bool high = false;
  for (size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    uint32_t codePoint = 0;
    size_t length = 0;
    if (!decodeUtf8(bytes, at, codePoint, length)) return false;
    high = true;
    at += length;
  }
  return high;
}

bool knownScriptCodePage(int codePage) {
  if (codePage == DefaultScriptCodePage) return true;
  return codePage > 0 && Converter(codePage).ok();
}

bool scriptTextInCodePage(const std::string& bytes, int codePage, std::string& text,
                          std::vector<EncodingProblem>& problems) {
  if (!readsAsUtf8(bytes)) {
    text = bytes;
    return true;
  }
  const size_t problemsBefore = problems.size();
  Converter converter(codePage);
  text.clear();
  text.reserve(bytes.size());
  int line = 1;
  int column = 1;
  for (size_t at = bytes.compare(0, 3, ByteOrderMark) == 0 ? 3 : 0; at < bytes.size();) {
    uint32_t codePoint = 0;
    size_t length = 0;
    if (!decodeUtf8(bytes, at, codePoint, length)) {
      problems.push_back({line, column, "the file starts as UTF-8 (its byte-order mark) but this is no UTF-8 character"});
      return false;
    }
    bool placed = false;
    if (codePage == DefaultScriptCodePage) {
      char byte = 0;
      placed = windows1252Byte(codePoint, byte);
      if (placed) text += byte;
    } else {
      placed = converter.convert(bytes.substr(at, length), text);
    }
    if (!placed) {
      problems.push_back({line, column,
                          "the character \"" + bytes.substr(at, length) + "\" (" + codePointName(codePoint) +
                              ") has no place in code page " + std::to_string(codePage) +
                              ", the 8-bit text the script runs in"});
    }
    at += length;
    if (codePoint == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return problems.size() == problemsBefore;
}

}  // namespace zarnik
