// The argument rules of the standard dialogs: InputBox's password-and-options text and
// layout, file filters and flags, folder flags, the joined list of chosen files, the
// message box's time-out and the notice windows' styles.
#include <doctest/doctest.h>

#include <string>

#include "gui/dialog_settings.h"

using namespace zarnik;
using namespace std::string_literals;

// Checks the dialog rules as plain calculations: option text, sizes, flags and buffers go in, and
// the parsed values, rectangles or style bits are compared with fixed numbers, so no window is
// opened. Parsers that can refuse their input return an optional, which is tested before its value
// is read. Most cases sit in tables whose loops capture the input, so a failure names its row.
TEST_CASE("InputBox reads a password character, then a length and M") {
  // Password 0 stands for no password character and length 0 for no length given. An oversized
  // length is held at 0x7FFFFFFF instead of wrapping. After the first character, anything but
  // digits and M in either case makes the whole text invalid, even a trailing blank.
  struct Case {
    const char* text;
    bool valid;
    char password;
    int32_t length;
    bool mandatory;
  } cases[] = {
      {"", true, 0, 0, false},
      {"*", true, '*', 0, false},
      {"*M", true, '*', 0, true},
      {"*m5", true, '*', 5, true},
      {"*5", true, '*', 5, false},
      {"#12M", true, '#', 12, true},
      {" M", true, 0, 0, true},        // white space first: no password, options still read
      {"\t20", true, 0, 20, false},
      {"M", true, 'M', 0, false},      // the first character is always the password character
      {"5", true, '5', 0, false},
      {"*3m4", true, '*', 4, true},    // a later length replaces an earlier one
      {"*99999999999", true, '*', 0x7FFFFFFF, false},
      {"*X", false, 0, 0, false},
      {"*5 ", false, 0, 0, false},
      {"**", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const auto options = parseInputBoxOptions(c.text);
    // REQUIRE ends the test on a mismatch, so the dereferences below cannot reach an empty
    // optional.
    REQUIRE(options.has_value() == c.valid);
    if (!c.valid) continue;
    CHECK(options->passwordChar == c.password);
    CHECK(options->maxLength == c.length);
    CHECK(options->mandatory == c.mandatory);
  }
}

TEST_CASE("InputBox's entry gets what OK reads back of the default text, within the limit") {
  const std::string million(1000000, 'x');
  // A limit of 0 means none was given, yet InputBoxMaxText still applies. It also caps a larger
  // limit such as 100000, so the smaller bound wins.
  CHECK(inputBoxEntryText(million, 0).size() == static_cast<size_t>(InputBoxMaxText));
  CHECK(inputBoxEntryText(million, 5) == "xxxxx");
  CHECK(inputBoxEntryText(million, 100000).size() == static_cast<size_t>(InputBoxMaxText));
  CHECK(inputBoxEntryText("Grace", 0) == "Grace");
  CHECK(inputBoxEntryText("Grace", 3) == "Gra");
}

TEST_CASE("InputBox layout keeps buttons and entry sizes and stacks them from the bottom") {
  // With 75 by 23 buttons in a 400 by 200 area, OK starts at 100 - 32 = 68 and Cancel at 300 - 42
  // = 258, as integer division drops the halves. Both tops are at 200 - 23 - 10 = 167, so the
  // entry ends at 162.
  const InputBoxLayout layout = layoutInputBox(400, 200, 75, 23, 20);
  CHECK(layout.ok.left == 100 + (10 - 75) / 2);
  CHECK(layout.ok.top == 200 - 23 - 10);
  CHECK(layout.cancel.left == 300 - (75 + 10) / 2);
  CHECK(layout.cancel.top == layout.ok.top);
  CHECK(layout.ok.width == 75);
  CHECK(layout.cancel.height == 23);
  CHECK(layout.entry.left == 10);
  CHECK(layout.entry.width == 380);
  CHECK(layout.entry.top + layout.entry.height + 5 == layout.ok.top);
  CHECK(layout.prompt.top == 10);
  CHECK(layout.prompt.top + layout.prompt.height + 5 == layout.entry.top);  // never over the entry
  // The two buttons never overlap, even in the smallest box.
  const InputBoxLayout smallest = layoutInputBox(InputBoxMinWidth - 16, InputBoxMinHeight - 38, 75, 23, 20);
  CHECK(smallest.ok.left + smallest.ok.width <= smallest.cancel.left);
}

TEST_CASE("File filters need a parenthesised pattern list") {
  struct Case {
    const char* filter;
    bool valid;
    const char* patterns;
  } cases[] = {
      {"Text files (*.txt;*.log)", true, "*.txt;*.log"},
      {"All (*.*)", true, "*.*"},
      {"()", true, ""},
      {"a (x) (y)", true, "x"},
      {"a )b( c)", true, " c"},  // the first ")" after the first "("
      {"Text files", false, ""},
      {"Text (*.txt", false, ""},
      {"Text *.txt)", false, ""},
      {"", false, ""},
  };
  // Empty parentheses are valid and give an empty pattern list. The description keeps the whole
  // filter text, parentheses included.
  for (const Case& c : cases) {
    CAPTURE(c.filter);
    const auto filter = parseFileFilter(c.filter);
    REQUIRE(filter.has_value() == c.valid);
    if (!c.valid) continue;
    CHECK(filter->patterns == c.patterns);
    CHECK(filter->description == c.filter);
  }
  // Description and patterns each end in a NUL, and one more NUL closes the list. The s suffix is
  // needed, as a plain literal would be compared only up to its first NUL.
  CHECK(fileFilterList(*parseFileFilter("All (*.*)")) == "All (*.*)\0*.*\0\0"s);
}

TEST_CASE("File dialog and folder flags") {
  // Each option bit adds its own flag to 0x180004: 31 adds 0x1000, 0x800, 0x200, 0x2000 and 2,
  // which gives 0x183A06. The values 32 and -1 add nothing, although -1 has all the low bits set.
  struct FileCase {
    bool given;
    int32_t options;
    uint32_t flags;
  } fileCases[] = {
      {false, 0, 0x180004}, {true, 0, 0x180004},      {true, 1, 0x181004}, {true, 2, 0x180804},
      {true, 4, 0x180204},  {true, 8, 0x182004},      {true, 16, 0x180006}, {true, 31, 0x183A06},
      {true, 32, 0x180004}, {true, -1, 0x180004},
  };
  for (const FileCase& c : fileCases) {
    CAPTURE(c.options);
    CHECK(fileDialogFlags(c.given, c.options) == c.flags);
  }
  // Bit 1 removes 0x200 and adds 0x40, bit 2 also adds 0x40, and bit 4 adds 0x10. So 3 equals 1,
  // and 7 gives 0x50.
  struct FolderCase {
    int32_t flag;
    uint32_t flags;
  } folderCases[] = {{0, 0x200}, {1, 0x40}, {2, 0x240}, {3, 0x40}, {4, 0x210}, {7, 0x50}};
  for (const FolderCase& c : folderCases) {
    CAPTURE(c.flag);
    CHECK(folderBrowseFlags(c.flag) == c.flags);
  }
}

TEST_CASE("Chosen files come back as one path or a folder and names joined with |") {
  // Two NULs in a row end the list, so what follows them is ignored; a buffer without any NUL is
  // read to its end. In new cases, a name starting with an octal digit would merge with the \0
  // before it.
  CHECK(joinChosenFiles("C:\\dir\\a.txt\0\0\0\0"s) == "C:\\dir\\a.txt");
  CHECK(joinChosenFiles("C:\\dir\0a.txt\0b.txt\0c.txt\0\0garbage"s) == "C:\\dir|a.txt|b.txt|c.txt");
  CHECK(joinChosenFiles(""s) == "");
  CHECK(joinChosenFiles("C:\\unended"s) == "C:\\unended");
}

TEST_CASE("MsgBox time-outs in milliseconds") {
  // An empty result means no time-out, which differs from a time-out of 0. 0.0001 seconds is 0.1
  // ms and truncates to 0, while 5e6 seconds is 5,000,000,000 ms, too large for 32 bits.
  CHECK(messageBoxTimeout(2) == 2000u);
  CHECK(messageBoxTimeout(0.5) == 500u);
  CHECK(messageBoxTimeout(0.0001) == 0u);  // not 0: expires at once
  CHECK_FALSE(messageBoxTimeout(0).has_value());
  CHECK_FALSE(messageBoxTimeout(-3).has_value());
  CHECK_FALSE(messageBoxTimeout(5e6).has_value());  // beyond the wrapping tick counter
}

TEST_CASE("Splash and progress window styles and the splash text alignment") {
  // Option 1 takes 0x400000 from the splash style but 0xC00000 from the progress style, which is
  // why the two have separate columns. Option 2 clears the extended style and 16 removes
  // 0x08000000. Alignment is 0 for 4 and 2 for 8, but both together fall back to the default 1.
  struct Case {
    int32_t options;
    uint32_t splash, splashEx, progress, progressEx, align;
  } cases[] = {
      {0, 0x88C00000, 8, 0x88C00000, 8, 1},
      {-1, 0x88C00000, 8, 0x88C00000, 8, 1},  // the default: no option bits
      {1, 0x88800000, 8, 0x88000000, 8, 1},
      {2, 0x88C00000, 0, 0x88C00000, 0, 1},
      {16, 0x80C00000, 8, 0x80C00000, 8, 1},
      {17, 0x80800000, 8, 0x80000000, 8, 1},
      {4, 0x88C00000, 8, 0x88C00000, 8, 0},
      {8, 0x88C00000, 8, 0x88C00000, 8, 2},
      {12, 0x88C00000, 8, 0x88C00000, 8, 1},
  };
  for (const Case& c : cases) {
    CAPTURE(c.options);
    CHECK(splashWindowStyle(c.options).style == c.splash);
    CHECK(splashWindowStyle(c.options).exStyle == c.splashEx);
    CHECK(progressWindowStyle(c.options).style == c.progress);
    CHECK(progressWindowStyle(c.options).exStyle == c.progressEx);
    CHECK(splashTextAlignment(c.options) == c.align);
  }
}
