// FileInstall: the target-path rules, and installing from a packed image with and
// without the overwrite flag.
#include <doctest/doctest.h>

#include <string>

#include "archive/file_install.h"
#include "archive/script_archive_platform.h"
#include "archive_fixture.h"

using namespace zarnik;

TEST_SUITE_BEGIN("file_install");

TEST_CASE("fileInstallTarget builds the target path from the destination") {
  struct Case {
    const char* source;
    const char* destination;
    const char* target;
  } cases[] = {
      // No "*": the destination is the target, whatever the source is called.
      {"C:\\src\\data.txt", "C:\\out\\copy.bin", "C:\\out\\copy.bin"},
      {"data.txt", "plain", "plain"},
      // A destination ending in a separator takes the source's file name.
      {"C:\\src\\data.txt", "C:\\out\\", "C:\\out\\data.txt"},
      {"data.txt", "/tmp/out/", "/tmp/out/data.txt"},
      {"README", "C:\\out\\", "C:\\out\\README"},
      {"archive.tar.gz", "D:\\", "D:\\archive.tar.gz"},
      // Name and extension patterns.
      {"data.txt", "C:\\out\\*.bak", "C:\\out\\data.bak"},
      {"data.txt", "C:\\out\\new.*", "C:\\out\\new.txt"},
      {"data.txt", "C:\\out\\old_*_v*1.*", "C:\\out\\old_data_v1.txt"},
      {"data.txt", "C:\\out\\x*.y*z", "C:\\out\\xdata.ytxtz"},
      // An empty resulting extension falls back to the source's; none at all adds no dot.
      {"data.txt", "C:\\out\\*", "C:\\out\\data.txt"},
      {"README", "C:\\out\\*.*", "C:\\out\\README"},
      {"README", "C:\\out\\*.cfg", "C:\\out\\README.cfg"},
      // Only the destination's own name part is a pattern; the source's directory is dropped.
      {"C:\\a.b\\noext", "E:\\dir\\*.*", "E:\\dir\\noext"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.source);
    CAPTURE(c.destination);
    CHECK(fileInstallTarget(c.source, c.destination) == c.target);
  }
}

TEST_CASE("fileInstall installs members of a packed image") {
  test::ScratchDirectory scratch("zarnik-install");
  std::string executable = scratch.file("packed.exe");
  std::string contents = test::scriptText(300);
  archive_format::FileTimes times{0x01D0000000000000ull, 0x01D1000000000000ull};
  test::writeFile(executable, test::packedImage({test::record(">ZARNIK SCRIPT<", "MsgBox(0, 1, 2)"),
                                                 test::record("Data\\notes.txt", contents, true, times)},
                                                test::testLayout()));
  std::string existing = scratch.file("existing.txt");

  SUBCASE("into a directory, by exact member name only") {
    CHECK(fileInstall(executable, "Data\\notes.txt", scratch.directory(), false) == 1);
    CHECK(test::readFile(scratch.file("notes.txt")) == contents);
    CHECK(fileInstall(executable, "data\\notes.txt", scratch.file("other.txt"), false) == 0);
    CHECK(test::readFile(scratch.file("other.txt")) == "<missing>");
  }
  SUBCASE("an existing file is kept without the overwrite flag") {
    test::writeFile(existing, "old");
    CHECK(fileInstall(executable, "Data\\notes.txt", existing, false) == 0);
    CHECK(test::readFile(existing) == "old");
  }
  SUBCASE("an existing file is replaced with the flag and gets the member's time") {
    test::writeFile(existing, "old");
    CHECK(fileInstall(executable, "Data\\notes.txt", existing, true) == 1);
    CHECK(test::readFile(existing) == contents);
    archive_format::FileTimes written;
    REQUIRE(archive_platform::readFileTimes(existing, written));
    CHECK(written.lastWrite / 10000000 == times.lastWrite / 10000000);
  }
  SUBCASE("failures give 0") {
    CHECK(fileInstall(scratch.file("missing.exe"), "Data\\notes.txt", existing, true) == 0);
    CHECK(fileInstall(executable, "absent", existing, true) == 0);
    CHECK(fileInstall(executable, "Data\\notes.txt", scratch.file("no/such/dir/f"), true) == 0);
    CHECK(test::readFile(existing) == "<missing>");
  }
}

TEST_SUITE_END();
