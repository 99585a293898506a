// Checks that an INI file rewritten by the system's profile functions holds what it
// held before plus the one change asked for. The profile writer does not report a
// write that ran out of room; a file cut short fails this check, so the change is
// dropped instead of replacing the user's file with the cut one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarnik {

struct IniEntry {
  std::string section;  // section and key in ASCII lower case: the profile functions ignore case
  std::string key;
  std::string value;    // without the blanks around it
  bool operator==(const IniEntry&) const = default;
};

// The key lines of an INI text in order; comments and lines without "=" are left out.
std::vector<IniEntry> parseIniEntries(std::string_view text);

// Whether `after` is `before` with the first `key` of `section` set to `value` (or
// added), or with a null value deleted. A UTF-16 file is not read here and passes.
bool isIniChange(std::string_view before, std::string_view after, std::string_view section, std::string_view key,
                 const std::string* value);

}  // namespace zarnik
