// Fuzz entry for StringFormat. The input is a format and up to 32 values separated by
// NUL bytes; the first byte of each value picks its kind (Int32, Double or String
// read from the rest). Every call must finish without touching memory it does not
// own, and no field may grow beyond the clamped width, precision and text length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/limits.h"
#include "core/variant.h"
#include "text/string_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarnik;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t end = input.find('\0');
  std::string_view format = input.substr(0, end);

  VariantList args;
  args.append(Variant::fromString(format));
  while (end != std::string_view::npos && args.count() <= 32) {
    size_t start = end + 1;
    end = input.find('\0', start);
    std::string_view piece = input.substr(start, end == std::string_view::npos ? end : end - start);
    if (piece.empty()) continue;
    Variant text = Variant::fromString(piece.substr(1));
    switch (static_cast<uint8_t>(piece[0]) % 3) {
      case 0: args.append(Variant::fromInt32(text.toInt32())); break;
      case 1: args.append(Variant::fromDouble(text.toDouble())); break;
      default: args.append(text); break;
    }
  }

  std::string out = formatValues(format, args, 1);
  // Each value makes at most one field: the largest is a %f of a huge double with the
  // largest precision, a few hundred characters beyond the clamp.
  size_t limit = format.size() + static_cast<size_t>(args.count()) * (MaxFormatField + 1024);
  if (out.size() > limit) __builtin_trap();
  return 0;
}
