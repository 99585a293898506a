// The running system's version. GetVersionEx answers what the program's manifest lets
// it see (Windows 8 at most for programs that declare nothing), so the numbers come
// from ntdll's RtlGetVersion, which tells the truth; GetVersionEx is the fallback.
#include <windows.h>

#include "host/os_version.h"

namespace zarnik {

const OsVersionInfo& osVersion() {
  static const OsVersionInfo info = [] {
    OsVersionInfo v;
    OSVERSIONINFOEXA raw{};
    raw.dwOSVersionInfoSize = sizeof raw;
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&raw))) {
      raw.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
      GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&raw));
    }
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                                     reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
    OSVERSIONINFOEXW real{};
    real.dwOSVersionInfoSize = sizeof real;
    if (rtlGetVersion != nullptr && rtlGetVersion(&real) == 0) {
      raw.dwMajorVersion = real.dwMajorVersion;
      raw.dwMinorVersion = real.dwMinorVersion;
      raw.dwBuildNumber = real.dwBuildNumber;
    }
    v.major = raw.dwMajorVersion;
    v.minor = raw.dwMinorVersion;
    v.build = raw.dwBuildNumber;
    std::string pack(raw.szCSDVersion);
    const size_t first = pack.find_first_not_of(" \t");
    const size_t last = pack.find_last_not_of(" \t");
    v.servicePack = first == std::string::npos ? std::string() : pack.substr(first, last - first + 1);
    classifyOsVersion(v, raw.dwPlatformId == VER_PLATFORM_WIN32_NT);
    return v;
  }();
  return info;
}

}  // namespace zarnik
