// OsVersionInfo: the operating-system version, read once, with the family flags that
// the macros and several built-ins test.
#pragma once

#include <cstdint>
#include <string>

namespace zarnik {

struct OsVersionInfo {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;  // on the 95/98/ME platform only its low 16 bits
  std::string servicePack;
  bool isNT = false, is9x = false;
  bool isNT4 = false, isNT4OrLater = false;
  bool isWin2000 = false, isWin2000OrLater = false;
  bool isXP = false, isXPOrLater = false;
  bool is2003 = false, is2003OrLater = false;  // never set: NT 5.2 reports as XP
  bool isWin95 = false, isWin95OrLater = false;
  bool isWin98 = false, isWin98OrLater = false;
  bool isME = false, isMEOrLater = false;
};

// Sets the family flags from the platform id (NT or 9x) and the version numbers.
void classifyOsVersion(OsVersionInfo& info, bool nt);

// The running system's version, read on first use.
const OsVersionInfo& osVersion();

}  // namespace zarnik
