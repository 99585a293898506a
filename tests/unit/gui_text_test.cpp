// The texts GUI controls are made from: "|" lists, list-view columns, date and time
// texts, colours by colour mode.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "gui/date_time_text.h"
#include "gui/list_view_columns.h"
#include "gui/pipe_pieces.h"
#include "gui/script_colour.h"

using namespace zarnik;

// Checks the plain functions that turn script texts and numbers into what controls need: pieces of
// a "|" list, column titles and widths, date and time fields, and colour values. They work without
// a window, so the cases are tables of inputs and expected values. Much of it pins down odd input,
// such as empty pieces, cut-off dates and overlong texts.
TEST_CASE("texts split at | into pieces") {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // The longest piece that is accepted. One more character ends the list, and the "b" behind it is
  // lost as well.
  const std::string longPiece(4094, 'x');
  // A "|" closes a piece, so "a|" gives one piece and "|" one empty piece, while an empty text
  // gives none.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a|b", {"a", "b"}},
      {"a||c", {"a", "", "c"}},
      {"a|", {"a"}},
      {"|a", {"", "a"}},
      {"|", {""}},
      {"||", {"", ""}},
      {longPiece + "|b", {longPiece, "b"}},
      {"a|" + longPiece + "y|b", {"a"}},  // a piece over 4094 characters ends the list
  };
  for (const Case& c : cases) {
    INFO(c.text.substr(0, 20));
    CHECK(splitPipePieces(c.text) == c.pieces);
  }
}

TEST_CASE("list-view columns share the width by their titles' lengths") {
  // The divisor 9 is the length of the whole text with its "|". Fractions are dropped, so 108.4
  // and 88.9 become 108 and 88 and the widths add up to less than 200.
  auto columns = listViewColumns("Name|Size", 200);
  REQUIRE(columns.size() == 2);
  CHECK(columns[0].title == "Name");
  CHECK(columns[0].width == 108);  // (4 + 0.88) x 200 / 9
  CHECK(columns[1].width == 88);   // 4 x 200 / 9
  columns = listViewColumns("A", 150);
  REQUIRE(columns.size() == 1);
  // The same sum would give 1.88 x 150 = 282, but a lone column gets just the whole width.
  CHECK(columns[0].width == 150);
  CHECK(listViewColumns("", 150).empty());
  columns = listViewColumns("a||b", 100);  // an empty title still makes a column
  REQUIRE(columns.size() == 3);
  CHECK(columns[1].width == 22);  // 0.88 x 100 / 4
}

TEST_CASE("date and time texts fill the fields they give") {
  const DateTimeFields now{2026, 12, 15, 9, 45, 30};
  struct Case {
    const char* text;
    bool timeOnly;
    DateTimeFields expected;
  };
  // Fields are read by position, and the character between two is skipped unseen. In "20040229"
  // the 0 after the year is skipped, "22" becomes the month and nothing is left for the day, which
  // gives 0. As a time, "2004/02/29" reads as "20", "4/" and "2/", so 20, 4 and 2.
  const Case cases[] = {
      {"2004/12/31 23:59:30", false, {2004, 12, 31, 23, 59, 30}},
      {"2004-02-29", false, {2004, 2, 29, 9, 45, 30}},
      {"2004/02/29 10", false, {2004, 2, 29, 10, 45, 30}},
      {"2004/02/29 10:05", false, {2004, 2, 29, 10, 5, 30}},
      {"20040229", false, {2004, 22, 0, 9, 45, 30}},  // fields are fixed-width with separators between
      {"200", false, now},
      {"", false, now},
      {"2004", false, {2004, 0, 0, 9, 45, 30}},
      {"23:59:30", true, {2026, 12, 15, 23, 59, 30}},
      {"07:08", true, {2026, 12, 15, 7, 8, 30}},
      {"2004/02/29", true, {2026, 12, 15, 20, 4, 2}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.text), c.timeOnly ? " (time)" : "");
    CHECK(readDateTimeText(c.text, c.timeOnly, now) == c.expected);
  }
}

TEST_CASE("colours swap red and blue in colour mode 0 only") {
  CHECK(systemColour(0xFF0000, false) == 0x0000FF);
  // The outer bytes 0x12 and 0x56 change places and the middle byte 0x34 stays.
  CHECK(systemColour(0x123456, false) == 0x563412);
  CHECK(systemColour(0x7F123456, false) == 0x563412);  // bits above 23 are dropped
  CHECK(systemColour(0xFF0000, true) == 0xFF0000);
}
