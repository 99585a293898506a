// Script files read as UTF-8 or as 8-bit text, and the code page they are stored in.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "archive/script_encoding.h"

using namespace zarnik;

// Hands raw bytes and a code page to scriptTextInCodePage and expects either the stored text or a
// list of problems. Bytes that are no UTF-8 pass through unchanged unless a byte-order mark
// claimed they were UTF-8. Otherwise each character has to exist in the code page, and those that
// do not are all reported, not just the first.
TEST_CASE("script files are stored in the code page they run in") {
  struct Case {
    const char* name;
    std::string bytes;
    int codePage;
    std::string text;  // what is stored, when it converts
    std::vector<std::string> problems;  // "line:column: message" otherwise
  };
  const std::string noPlace = " has no place in code page 1252, the 8-bit text the script runs in";
  // Columns count characters, not bytes: in the line with two foreign characters the first takes
  // three bytes, yet the second is still named at column 12.
  const std::vector<Case> cases = {
      {"plain text as it is", "ConsoleWrite(1)\r\n", 1252, "ConsoleWrite(1)\r\n", {}},
      {"8-bit text that is no UTF-8 as it is", "$s = \"caf\xE9\"\n", 1252, "$s = \"caf\xE9\"\n", {}},
      {"UTF-8 letters become one byte each", "$s = \"M\xC3\xBCller caf\xC3\xA9\"", 1252, "$s = \"M\xFCller caf\xE9\"", {}},
      {"the euro sign and quotes of 0x80 to 0x9F", "\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D", 1252, "\x80 \x93\x94", {}},
      {"the byte-order mark is dropped", "\xEF\xBB\xBFx = 1", 1252, "x = 1", {}},
      {"a character the code page lacks, named at its line and column",
       "a\r\n$s = \"\xE4\xB8\xAD\" ; \xF0\x9F\x98\x80\n",
       1252,
       "",
       {"2:7: the character \"\xE4\xB8\xAD\" (U+4E2D)" + noPlace, "2:12: the character \"\xF0\x9F\x98\x80\" (U+1F600)" + noPlace}},
      {"a byte-order mark before bytes that are no UTF-8",
       "\xEF\xBB\xBF" "ab\n\xE9",
       1252,
       "",
       {"2:1: the file starts as UTF-8 (its byte-order mark) but this is no UTF-8 character"}},
      {"another code page", "\xD0\x96", 1251, "\xC6", {}},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.name));
    std::string text;
    std::vector<EncodingProblem> problems;
    const bool converted = scriptTextInCodePage(c.bytes, c.codePage, text, problems);
    // Success and an empty problem list must go together.
    CHECK(converted == c.problems.empty());
    if (converted) CHECK(text == c.text);
    std::vector<std::string> named;
    for (const EncodingProblem& problem : problems) {
      named.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.message);
    }
    // Comparing whole lists also catches problems that are missing, extra or out of order.
    CHECK(named == c.problems);
  }
}
