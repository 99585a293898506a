// The run's settings that the packer stores after the source map (the memory ceiling),
// their text, their place in the archive beside archives of older packers, and the
// default ceiling.
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "archive/run_settings.h"
#include "archive/script_archive.h"
#include "archive_fixture.h"
#include "core/memory_ceiling.h"
#include "engine/engine.h"
#include "engine/startup.h"

using namespace zarnik;

// Follows a packed memory limit from its text to the ceiling in force once a script is loaded. The
// number passes through parseMemoryLimit, the text form of the run settings and a packed
// executable, from which readRunSettings and loadScriptFromArchive take it. The ceiling is state
// of the whole process, so the test that loads scripts saves it first and puts it back after each
// load. The default ceiling is worked out from sizes given as plain numbers, so its results do not
// depend on the machine.
TEST_SUITE_BEGIN("archive");

TEST_CASE("a memory limit is a whole number of MiB from 1 to 4 TiB") {
  struct Case {
    const char* text;
    bool accepted;
    uint32_t mebibytes;
  };
  // 4 TiB is 4 * 1024 * 1024 = 4194304 MiB, the last number accepted. 99999999999 does not fit in
  // 32 bits and must be refused, not cut down to a smaller number that would pass.
  const Case cases[] = {
      {"1", true, 1},          {"512", true, 512},  {"4194304", true, 4194304}, {"0", false, 0},
      {"4194305", false, 0},   {"", false, 0},      {"-5", false, 0},           {"12MB", false, 0},
      {"99999999999", false, 0}, {" 5", false, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    uint32_t mebibytes = 0;
    CHECK(parseMemoryLimit(c.text, mebibytes) == c.accepted);
    if (c.accepted) CHECK(mebibytes == c.mebibytes);
  }
}

TEST_CASE("run settings read back, pass over names they do not know and refuse bad lines") {
  RunSettings settings;
  settings.memoryLimitMebibytes = 300;
  RunSettings read;
  REQUIRE(decodeRunSettings(encodeRunSettings(settings), read));
  CHECK(read.memoryLimitMebibytes == 300);
  CHECK(encodeRunSettings(RunSettings{}).empty());

  REQUIRE(decodeRunSettings("colour=blue\nmemory-limit=64\nlater=1\n", read));
  CHECK(read.memoryLimitMebibytes == 64);
  // The first text is a good line that lacks only its line end, so a record cut short there is
  // refused too.
  for (const char* bad : {"memory-limit=64", "memory-limit=0\n", "memory-limit=x\n", "=5\n", "no equals\n"}) {
    CAPTURE(bad);
    // 7 stands for a value the caller already had: refused text must leave it alone. It is set
    // again for each text so that one case cannot hide another.
    read.memoryLimitMebibytes = 7;
    CHECK_FALSE(decodeRunSettings(bad, read));
    CHECK(read.memoryLimitMebibytes == 7);
  }
}

TEST_CASE("the settings follow the source map, and archives without them run with the default") {
  test::ScratchDirectory scratch("zarnik-run-settings");
  test::writeFile(scratch.file("runtime.exe"), test::fakeRuntime());
  const std::vector<ArchiveMember> members = {{">ZARNIK SCRIPT<", "main.zrk", "a()\nb()\n", {}},
                                              {"OPTS", "opts.txt", "a member of that name", {}}};
  SourceMap map;
  map.files = {"/src/main.zrk"};
  map.segments = {{0, 0, 1}};
  RunSettings settings;
  settings.memoryLimitMebibytes = 96;
  struct Packed {
    const char* name;
    const SourceMap* map;
    const RunSettings* settings;
    ArchiveError settingsRead;
    uint32_t mebibytes;
    ArchiveError mapRead;
  };
  const Packed packed[] = {
      {"map and settings", &map, &settings, ArchiveError::None, 96, ArchiveError::None},
      {"settings alone", nullptr, &settings, ArchiveError::None, 96, ArchiveError::NoSuchMember},
      {"map alone (an older packer)", &map, nullptr, ArchiveError::NoSuchMember, 0, ArchiveError::None},
      {"neither", nullptr, nullptr, ArchiveError::NoSuchMember, 0, ArchiveError::NoSuchMember},
  };
  for (const Packed& p : packed) {
    CAPTURE(p.name);
    std::string archive, error;
    REQUIRE(buildArchive(members, test::testLayout(), archive, error, p.map, p.settings));
    REQUIRE(writePackedExecutable(scratch.file("runtime.exe"), archive, scratch.file("packed.exe"), error));
    ScriptArchive opened;
    REQUIRE(openArchive(scratch.file("packed.exe"), opened) == ArchiveError::None);
    RunSettings read;
    CHECK(readRunSettings(opened, read) == p.settingsRead);
    // A fresh RunSettings holds 0 for "no limit packed", and a failed read leaves that 0 in place.
    CHECK(read.memoryLimitMebibytes == p.mebibytes);
    SourceMap readMap;
    CHECK(readSourceMap(opened, readMap) == p.mapRead);
    std::string contents;
    CHECK(readMember(opened, "OPTS", contents) == ArchiveError::None);
    CHECK(contents == "a member of that name");
    closeArchive(opened);

    // The loader puts a packed ceiling in place of the default and leaves it otherwise.
    const uint64_t saved = memory_ceiling::ceiling();
    // An odd number that matches neither the packed 96 MiB nor a default, so the check after
    // loading can tell a ceiling left alone from one set again.
    memory_ceiling::setCeiling(12345);
    auto engine = std::make_unique<Engine>();
    REQUIRE(loadScriptFromArchive(*engine, scratch.file("packed.exe")));
    CHECK(memory_ceiling::ceiling() == (p.mebibytes ? p.mebibytes * memory_ceiling::Mebibyte : 12345));
    memory_ceiling::setCeiling(saved);
  }
}

// The smallest of the three bounds wins, and a size of 0 sets no bound. With 2 GiB of memory and 2
// GiB of address space the bounds are 4, 1 and 1.5 GiB, which gives 1 GiB.
TEST_CASE("the default ceiling: 4 GiB, half of the memory, three quarters of the address space") {
  constexpr uint64_t GiB = uint64_t{1} << 30;
  CHECK(memory_ceiling::defaultCeiling(0, 0) == 4 * GiB);
  CHECK(memory_ceiling::defaultCeiling(32 * GiB, 0) == 4 * GiB);
  CHECK(memory_ceiling::defaultCeiling(6 * GiB, 0) == 3 * GiB);
  CHECK(memory_ceiling::defaultCeiling(32 * GiB, 2 * GiB) == 3 * GiB / 2);
  CHECK(memory_ceiling::defaultCeiling(2 * GiB, 2 * GiB) == GiB);
  CHECK(memory_ceiling::defaultCeiling(32 * GiB, 128 * 1024 * GiB) == 4 * GiB);
}

TEST_SUITE_END();
