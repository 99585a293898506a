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
  bool is2003 = false, is2003OrLater = false;
  bool isWin95 = false, isWin95OrLater = false;
  bool isWin98 = false, isWin98OrLater = false;
  bool isME = false, isMEOrLater = false;
};

// Sets the family flags from the platform id (NT or 9x) and the version numbers.
// Versions after NT 5 set every "or later" flag of the older families, so code that
// asks "XP or later" keeps working on the systems that came after it.
void classifyOsVersion(OsVersionInfo& info, bool nt);

// @OSVersion: "WIN_NT4", "WIN_2000", "WIN_XP", "WIN_2003", "WIN_VISTA", "WIN_7",
// "WIN_8", "WIN_81", "WIN_10", "WIN_11" on NT; "WIN_95", "WIN_98", "WIN_ME" on 9x.
const char* osVersionName(const OsVersionInfo& info);

// The running system's version, read on first use.
const OsVersionInfo& osVersion();

}  // namespace zarnik
