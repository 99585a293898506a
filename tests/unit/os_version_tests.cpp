// Operating-system families and names from the raw version numbers.
#include <doctest/doctest.h>

#include <string>

#include "host/os_version.h"

using namespace zarnik;

// The numbers alone are not enough: 4.0 is WIN_NT4 or WIN_95 depending on the nt flag, and 10.0 is
// WIN_10 at build 19045 but WIN_11 at 22631.
TEST_CASE("version numbers map to names and family flags") {
  struct Case {
    bool nt;
    uint32_t major, minor, build;
    const char* name;
    bool xpOrLater, win2000OrLater, is2003OrLater;
  };
  const Case cases[] = {
      {true, 4, 0, 1381, "WIN_NT4", false, false, false},
      {true, 5, 0, 2195, "WIN_2000", false, true, false},
      {true, 5, 1, 2600, "WIN_XP", true, true, false},
      {true, 5, 2, 3790, "WIN_2003", true, true, true},
      {true, 6, 0, 6002, "WIN_VISTA", true, true, true},
      {true, 6, 1, 7601, "WIN_7", true, true, true},
      {true, 6, 2, 9200, "WIN_8", true, true, true},
      {true, 6, 3, 9600, "WIN_81", true, true, true},
      {true, 10, 0, 19045, "WIN_10", true, true, true},
      {true, 10, 0, 22631, "WIN_11", true, true, true},
      {false, 4, 0, 950, "WIN_95", false, false, false},
      {false, 4, 10, 2222, "WIN_98", false, false, false},
      {false, 4, 90, 3000, "WIN_ME", false, false, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    OsVersionInfo info;
    info.major = c.major;
    info.minor = c.minor;
    info.build = c.build;
    // The flags are worked out from the numbers, so these have to be filled in first, and the name
    // is read only afterwards.
    classifyOsVersion(info, c.nt);
    CHECK(std::string(osVersionName(info)) == c.name);
    // These flags add up as versions rise: 5.1 sets the XP and 2000 ones but not 2003, and from
    // 5.2 on all three hold.
    CHECK(info.isXPOrLater == c.xpOrLater);
    CHECK(info.isWin2000OrLater == c.win2000OrLater);
    CHECK(info.is2003OrLater == c.is2003OrLater);
    CHECK(info.isNT == c.nt);
  }
}

TEST_CASE("exact-version flags hold only for their own version") {
  OsVersionInfo xp;
  xp.major = 5;
  xp.minor = 1;
  classifyOsVersion(xp, true);
  CHECK(xp.isXP);
  CHECK_FALSE(xp.is2003);

  OsVersionInfo ten;
  ten.major = 10;
  classifyOsVersion(ten, true);
  CHECK_FALSE(ten.isXP);
  CHECK_FALSE(ten.isWin2000);
  CHECK_FALSE(ten.isNT4);
  // Only the OrLater flag still holds for 10.0; the exact NT4 flag does not.
  CHECK(ten.isNT4OrLater);

  OsVersionInfo me;
  me.major = 4;
  me.minor = 90;
  me.build = 0x12345678;
  classifyOsVersion(me, false);
  CHECK(me.isME);
  CHECK(me.isWin98OrLater);
  // Outside the NT family only the low 16 bits of the build are kept, so 0x12345678 becomes
  // 0x5678.
  CHECK(me.build == 0x5678);
}
