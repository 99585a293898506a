// StringFormat: printf-style formatting of script values. The format's conversions
// take the values one after the other; every field is built into a growing string,
// and widths and precisions are clamped to MaxFormatField, so no request can
// overflow anything or make one field unreasonably large.
#pragma once

#include <string>
#include <string_view>

namespace zarnik {

class VariantList;

// Formats with the values args[first], args[first + 1], ... up to args.count() - 1.
std::string formatValues(std::string_view format, const VariantList& args, int first);

}  // namespace zarnik
