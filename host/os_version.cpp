// The family flags of OsVersionInfo from the raw version numbers.
#include "host/os_version.h"

namespace zarnik {

// Derives flags from the version numbers and only ever sets them, so the structure must arrive
// with its flags cleared. osVersionName tests the 9x flags first, so classification has to come
// before it. For NT it goes by the numbers alone.
void classifyOsVersion(OsVersionInfo& info, bool nt) {
  if (nt) {
    info.isNT = true;
    if (info.major == 4) {
      info.isNT4 = info.isNT4OrLater = true;
    } else if (info.major == 5) {
      info.isNT4OrLater = true;
      info.isWin2000OrLater = true;
      if (info.minor == 0) {
        info.isWin2000 = true;
      } else if (info.minor == 1) {
        info.isXP = info.isXPOrLater = true;
      } else {
        // Any minor above 1 lands here: 5.2 sets isXPOrLater but not isXP.
        info.isXPOrLater = true;
        info.is2003 = info.is2003OrLater = true;
      }
    } else if (info.major > 5) {
      info.isNT4OrLater = info.isWin2000OrLater = info.isXPOrLater = info.is2003OrLater = true;
    }
    return;
  }
  info.is9x = true;
  info.isWin95OrLater = true;
  // Drops the high half, so 0x040A08AE becomes 0x08AE, which is 2222.
  info.build &= 0xFFFF;
  if (info.minor == 0) {
    info.isWin95 = true;
  } else if (info.minor == 10) {
    info.isWin98 = info.isWin98OrLater = true;
  } else if (info.minor == 90) {
    info.isWin98OrLater = true;
    info.isME = info.isMEOrLater = true;
  }
}

const char* osVersionName(const OsVersionInfo& info) {
  if (info.is9x) {
    if (info.isWin95) return "WIN_95";
    if (info.isWin98) return "WIN_98";
    // Also reached by a 9x minor that set neither flag, not just by 90.
    return "WIN_ME";
  }
  if (info.major < 5) return "WIN_NT4";
  if (info.major == 5) {
    if (info.minor == 0) return "WIN_2000";
    return info.minor == 1 ? "WIN_XP" : "WIN_2003";
  }
  if (info.major == 6) {
    switch (info.minor) {
      case 0: return "WIN_VISTA";
      case 1: return "WIN_7";
      case 2: return "WIN_8";
      default: return "WIN_81";
    }
  }
  return info.build >= 22000 ? "WIN_11" : "WIN_10";  // Windows 11 kept the version number 10.0
}

}  // namespace zarnik
