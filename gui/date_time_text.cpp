// Fixed-width fields with one separator character between them. A field is read
// as far as its digits go ("4/" reads 4), so a text in the wrong shape gives values
// the picker then refuses rather than ones from beyond the text's end.
#include "gui/date_time_text.h"

namespace zarnik {
namespace {

class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}
  size_t remaining() const { return pos_ < text_.size() ? text_.size() - pos_ : 0; }
  void skip() {
    if (pos_ < text_.size()) ++pos_;
  }
  int32_t take(size_t width) {
    const std::string_view field = text_.substr(pos_ < text_.size() ? pos_ : text_.size(), width);
    pos_ += field.size();
    int32_t value = 0;
    for (char c : field) {
      if (c < '0' || c > '9') break;
      value = value * 10 + (c - '0');
    }
    return value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

DateTimeFields readDateTimeText(std::string_view text, bool timeOnly, DateTimeFields start) {
  DateTimeFields result = start;
  if (text.size() < 4) return result;
  FieldReader reader(text);
  if (!timeOnly) {
    result.year = reader.take(4);
    reader.skip();
    result.month = reader.take(2);
    reader.skip();
    result.day = reader.take(2);
    if (reader.remaining() > 0) reader.skip();
  }
  if (reader.remaining() >= 2) {
    result.hour = reader.take(2);
    reader.skip();
    if (reader.remaining() >= 2) {
      result.minute = reader.take(2);
      reader.skip();
      if (reader.remaining() >= 2) result.second = reader.take(2);
    }
  }
  return result;
}

}  // namespace zarnik
