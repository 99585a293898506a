// The native build runs on no Windows version; it presents itself as NT 5.1 (XP) so
// that scripts and built-ins take the paths of a current system.
#include "host/os_version.h"

namespace zarnik {

const OsVersionInfo& osVersion() {
  static const OsVersionInfo info = [] {
    OsVersionInfo v;
    v.major = 5;
    v.minor = 1;
    classifyOsVersion(v, true);
    return v;
  }();
  return info;
}

}  // namespace zarnik
