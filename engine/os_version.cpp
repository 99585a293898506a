// The family flags of OsVersionInfo from the raw version numbers.
#include "engine/os_version.h"

namespace zarnik {

// Derives the family flags, only ever setting them, so info must arrive with them cleared. NT 5.1,
// for example, sets isNT, isNT4OrLater, isWin2000OrLater, isXP and isXPOrLater.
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
      } else {
        info.isXP = info.isXPOrLater = true;
      }
    }
    return;
  }
  info.is9x = true;
  info.isWin95OrLater = true;
  // On 9x the high word repeats the major and minor version.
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

}  // namespace zarnik
