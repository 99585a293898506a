// The running system's version from the extended version query.
#include <windows.h>

#include "engine/os_version.h"

namespace zarnik {

// Queries the system once, on the first call, and returns the same constant object from then on;
// the static's initialisation is thread-safe.
const OsVersionInfo& osVersion() {
  static const OsVersionInfo info = [] {
    OsVersionInfo v;
    OSVERSIONINFOEXA raw{};
    raw.dwOSVersionInfoSize = sizeof raw;
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&raw))) {
      // The plain structure is the leading part of the extended one, so the same buffer serves
      // with the smaller size.
      raw.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
      GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&raw));
    }
    v.major = raw.dwMajorVersion;
    v.minor = raw.dwMinorVersion;
    v.build = raw.dwBuildNumber;
    std::string pack(raw.szCSDVersion);
    const size_t first = pack.find_first_not_of(" \t");
    const size_t last = pack.find_last_not_of(" \t");
    // Blank text has no first position.
    v.servicePack = first == std::string::npos ? std::string() : pack.substr(first, last - first + 1);
    classifyOsVersion(v, raw.dwPlatformId == VER_PLATFORM_WIN32_NT);
    return v;
  }();
  return info;
}

}  // namespace zarnik
