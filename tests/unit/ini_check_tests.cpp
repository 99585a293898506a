// The check of a rewritten INI file: the change asked for and nothing else, whatever
// the profile writer did with blanks and letter case; a file cut short never passes.
#include <doctest/doctest.h>

#include <string>

#include "system/ini_check.h"

using namespace zarnik;

// The same starting text is checked against many rewritten texts. Accepted rows may differ from it
// in the blanks around the equals sign, in the letter case of names and in the missing comment
// line; a refused row is cut short, is empty or carries a second changed value.
TEST_CASE("isIniChange accepts the change and nothing else") {
  // Name stands in both sections and twice in [Other], so a check that ignored the section or
  // expected the second of two equal keys to change would fail a row.
  const std::string before = "; comment\r\n[Main]\r\nName = first\r\nSize=10\r\n[Other]\r\nName=x\r\nName=dup\r\n";
  const std::string value = "new";
  const std::string empty;
  struct Case {
    const char* what;
    std::string after;
    const char* section;
    const char* key;
    // Null asks for the key to be deleted; a pointer to an empty string asks for Name= to stay
    // with nothing after it.
    const std::string* value;
    bool accepted;
  } cases[] = {
      {"value replaced, blanks and case differ", "[main]\r\nname=new\r\nSIZE=10\r\n[Other]\r\nName=x\r\nName=dup\r\n",
       "MAIN", "name", &value, true},
      {"new key at the end of its section", "[Main]\r\nName=first\r\nSize=10\r\nNew=new\r\n[Other]\r\nName=x\r\nName=dup\r\n",
       "Main", "New", &value, true},
      {"new section", before + "[Added]\r\nk=new\r\n", "Added", "k", &value, true},
      {"first of two keys of one name", "[Main]\r\nName=first\r\nSize=10\r\n[Other]\r\nName=new\r\nName=dup\r\n",
       "Other", "Name", &value, true},
      {"deleted", "[Main]\r\nSize=10\r\n[Other]\r\nName=x\r\nName=dup\r\n", "Main", "Name", nullptr, true},
      {"set to empty", "[Main]\r\nName=\r\nSize=10\r\n[Other]\r\nName=x\r\nName=dup\r\n", "Main", "Name", &empty, true},
      {"cut after the change", "[Main]\r\nName=new\r\nSize=10\r\n[Oth", "Main", "Name", &value, false},
      {"cut inside the new value", "[Main]\r\nName=first\r\nSize=10\r\n[Other]\r\nName=x\r\nName=dup\r\nNew=ne", "Main",
       "New", &value, false},
      {"another value changed too", "[Main]\r\nName=new\r\nSize=11\r\n[Other]\r\nName=x\r\nName=dup\r\n", "Main", "Name",
       &value, false},
      {"empty file", "", "Main", "Name", &value, false},
      {"written in UTF-16, not read here", "\xFF\xFE[\0M\0", "Main", "Name", &value, true},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    CHECK(isIniChange(before, c.after, c.section, c.key, c.value) == c.accepted);
  }
}

TEST_CASE("a new file holds only the change") {
  const std::string value = "v";
  CHECK(isIniChange("", "[s]\r\nk=v\r\n", "s", "k", &value));
  // The section header alone is not enough: the key line must be there too.
  CHECK_FALSE(isIniChange("", "[s]\r\n", "s", "k", &value));
}
