// Registry key strings (roots, remote computers, trailing backslashes) and the text
// forms of binary and multi-string values.
#include <doctest/doctest.h>

#include "system/registry_key.h"

using namespace zarnik;

// Checks that key strings split into computer, root and subkey, and that binary and multi-string
// values convert to text and back, each against literal expectations. The test cases share no
// state.
TEST_SUITE_BEGIN("registry_key");

TEST_CASE("parseRegistryKey reads computer, root and subkey") {
  // Two trailing backslashes are dropped just as one is, and the subkey keeps its case while the
  // root is matched in either case. In a row marked invalid the last three columns are not
  // compared.
  struct Case {
    const char* text;
    bool valid;
    const char* computer;
    RegistryRoot root;
    const char* subkey;
  } cases[] = {
      {"HKLM\\Software", true, "", RegistryRoot::LocalMachine, "Software"},
      {"hklm\\software\\", true, "", RegistryRoot::LocalMachine, "software"},
      {"HKEY_CURRENT_USER\\Software\\A\\B\\\\", true, "", RegistryRoot::CurrentUser, "Software\\A\\B"},
      {"hkcr", true, "", RegistryRoot::ClassesRoot, ""},
      {"HKCC\\x", true, "", RegistryRoot::CurrentConfig, "x"},
      {"Hkey_Users\\.DEFAULT", true, "", RegistryRoot::Users, ".DEFAULT"},
      {"\\\\server\\HKCU\\Software", true, "server", RegistryRoot::CurrentUser, "Software"},
      {"\\\\server\\HKU", true, "server", RegistryRoot::Users, ""},
      {"HKLM2\\Software", false, "", RegistryRoot::LocalMachine, ""},
      {"", false, "", RegistryRoot::LocalMachine, ""},
      {"\\\\server", false, "", RegistryRoot::LocalMachine, ""},
      {"Software\\HKLM", false, "", RegistryRoot::LocalMachine, ""},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const auto key = parseRegistryKey(c.text);
    REQUIRE(key.has_value() == c.valid);
    // A refused string leaves the optional empty, so the field checks below must not dereference
    // it.
    if (!c.valid) continue;
    CHECK(key->computer == c.computer);
    CHECK(key->root == c.root);
    CHECK(key->subkey == c.subkey);
  }
}

TEST_CASE("binary values as hexadecimal text") {
  CHECK(bytesFromHex("0aFF") == std::string("\x0a\xff"));
  CHECK(bytesFromHex("") == std::string());
  // The explicit length 3 keeps the final zero byte, at which a plain C string would end.
  CHECK(hexFromBytes(std::string("\x0a\xff\x00", 3)) == "0AFF00");
  for (const char* bad : {"0", "abc", "0g", "zz", " 0a"}) {
    CAPTURE(bad);
    CHECK_FALSE(bytesFromHex(bad).has_value());
  }
}

TEST_CASE("multi-string values as lines") {
  CHECK(multiStringFromText("a\nb") == std::string("a\0b\0\0", 5));
  CHECK(multiStringFromText("").empty());
  CHECK(textFromMultiString(std::string("a\0b\0\0", 5)) == "a\nb");
  // An empty string in the middle becomes an empty line, so reading must not stop at the first
  // pair of zeros.
  CHECK(textFromMultiString(std::string("a\0\0b\0", 5)) == "a\n\nb");
}
