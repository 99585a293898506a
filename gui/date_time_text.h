// The date and time texts of date pickers: "2004/12/31 23:59:30", "2004-12-31" or,
// for a picker that shows a time, "23:59". Any single character separates the
// fields; what the text does not give keeps the value it started from.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarnik {

struct DateTimeFields {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;

  bool operator==(const DateTimeFields&) const = default;
};

// Reads text over start (the current local time). With timeOnly the text starts at
// the hour. A text shorter than 4 characters changes nothing.
DateTimeFields readDateTimeText(std::string_view text, bool timeOnly, DateTimeFields start);

}  // namespace zarnik
