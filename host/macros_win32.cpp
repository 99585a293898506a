// The system macros on Windows: special folders from the registry, names and
// directories from the system, the version record, the desktop, the local addresses
// and the environment. Every failing call leaves its text empty.
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "core/limits.h"
#include "engine/engine.h"
#include "engine/macros.h"
#include "host/os_version.h"

namespace zarnik {
namespace {

// Turns a macro name into its value on Windows. systemMacroValue first searches a table of shell
// folders, then tests the remaining names one by one; the helpers above it fetch the registry
// texts, addresses, version and screen figures. A match returns true even when the value found is
// empty, and false is kept for names that no test knows. Values are read afresh on each request
// here, and only the start of Winsock is remembered between calls.
constexpr char FoldersKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char VersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Reads one value as text; a null value name reads the key's default value. The type is not asked
// for, so references such as %USERPROFILE% come back unexpanded. A value larger than the buffer
// makes the query fail and gives an empty string, not a shortened one.
std::string registryText(HKEY root, const char* key, const char* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  char buffer[MaxPathLength] = {};
  DWORD size = sizeof buffer;
  const LONG status = RegQueryValueExA(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return {};
  // Registry text may be stored without a terminator, and one that fills the buffer would
  // otherwise be read past its end.
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

std::string userFolder(const char* value) { return registryText(HKEY_CURRENT_USER, FoldersKey, value); }

// The machine-wide folder wins, and the user's own stands in only when that is missing or empty. A
// null userFallback leaves the result empty.
std::string commonFolder(const char* commonValue, const char* userFallback) {
  std::string text = registryText(HKEY_LOCAL_MACHINE, FoldersKey, commonValue);
  if (text.empty() && userFallback) text = userFolder(userFallback);
  return text;
}

// Removes one backslash at most: "C:\Temp\" becomes "C:\Temp".
void dropTrailingBackslash(std::string& text) {
  if (!text.empty() && text.back() == '\\') text.pop_back();
}

std::string ipAddress(int n) {
  static bool started = false;
  if (!started) {
    WSADATA data;
    started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    if (!started) return "0.0.0.0";
  }
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "0.0.0.0";
  const hostent* entry = gethostbyname(host);
  if (!entry || entry->h_addrtype != AF_INET) return "0.0.0.0";
  // The address list ends with a null pointer, so the entries before n are checked first to avoid
  // reading beyond that end. With one address and n = 2, entry 0 passes, entry 1 is null and the
  // loop returns.
  for (int i = 0; i < n; ++i) {
    if (!entry->h_addr_list[i]) return "0.0.0.0";
  }
  const char* address = entry->h_addr_list[n];
  if (!address) return "0.0.0.0";
  in_addr in;
  memcpy(&in, address, sizeof in);
  // inet_ntoa returns a buffer that Winsock owns and reuses; the conversion to std::string copies
  // it.
  return inet_ntoa(in);
}

std::string executablePath() {
  // The call is told of one byte less than the buffer holds, so the final zero survives a path cut
  // to fit.
  char buffer[MaxPathLength + 1] = {};
  GetModuleFileNameA(nullptr, buffer, MaxPathLength);
  return buffer;
}

std::string fileVersion() {
  const std::string path = executablePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return {};
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // fixed points into block and owns nothing, so block must outlive its use below.
  if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return {};
  char text[64];
  wsprintfA(text, "%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
            HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  return text;
}

std::string osLanguage() {
  const OsVersionInfo& os = osVersion();
  if (os.isNT) {
    return registryText(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Nls\\Language",
                        os.isWin2000OrLater ? "InstallLanguage" : "Default");
  }
  const std::string locale = registryText(HKEY_USERS, ".DEFAULT\\Control Panel\\Desktop\\ResourceLocale", nullptr);
  // Drops the first four characters, so "00000409" becomes "0409"; a text of four characters or
  // fewer gives an empty string.
  return locale.size() > 4 ? locale.substr(4) : std::string();
}

// Passing null takes the device context of the whole screen, which must be released after the
// query.
int32_t screenCaps(int index) {
  HDC screen = GetDC(nullptr);
  const int value = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  return value;
}

}  // namespace

// On success n is the length without the terminator, but for a buffer too small it is the size
// needed with it. With maxLength 5, "ABCDE" gives 5 and is kept, while "ABCDEF" gives 7 and
// becomes empty. The extra byte in the buffer leaves room for the terminator, which resize then
// cuts off.
std::string environmentValue(const std::string& name, size_t maxLength) {
  std::string buffer(maxLength + 1, '\0');
  const DWORD n = GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n > maxLength) return {};
  buffer.resize(n);
  return buffer;
}

bool systemMacroValue(Engine&, std::string_view name, Variant& out) {
  struct Folder {
    const char* macro;
    const char* common;    // LM value, or null for a CU-only folder
    const char* fallback;  // CU value
  };
  // A row with a null common name reads the user's registry branch alone. A row with a null
  // fallback never does, so its macro stays empty when the machine-wide value is missing.
  static constexpr Folder Folders[] = {
      {"APPDATACOMMONDIR", "Common AppData", nullptr},
      {"DESKTOPCOMMONDIR", "Common Desktop", "Desktop"},
      {"DOCUMENTSCOMMONDIR", "Common Documents", nullptr},
      {"FAVORITESCOMMONDIR", "Common Favorites", "Favorites"},
      {"PROGRAMSCOMMONDIR", "Common Programs", "Programs"},
      {"STARTMENUCOMMONDIR", "Common Start Menu", "Start Menu"},
      {"STARTUPCOMMONDIR", "Common Startup", "Startup"},
      {"APPDATADIR", nullptr, "AppData"},
      {"DESKTOPDIR", nullptr, "Desktop"},
      {"FAVORITESDIR", nullptr, "Favorites"},
      {"PROGRAMSDIR", nullptr, "Programs"},
      {"STARTMENUDIR", nullptr, "Start Menu"},
      {"STARTUPDIR", nullptr, "Startup"},
  };
  for (const Folder& folder : Folders) {
    if (name == folder.macro) {
      out.setString(folder.common ? commonFolder(folder.common, folder.fallback) : userFolder(folder.fallback));
      return true;
    }
  }
  // Shared by the branches below, which pass MaxPathLength as the size and so leave the extra byte
  // zero. They clear the first byte when a call fails.
  char buffer[MaxPathLength + 1] = {};
  if (name == "PROGRAMFILESDIR") { out.setString(registryText(HKEY_LOCAL_MACHINE, VersionKey, "ProgramFilesDir")); return true; }
  if (name == "COMMONFILESDIR") { out.setString(registryText(HKEY_LOCAL_MACHINE, VersionKey, "CommonFilesDir")); return true; }
  if (name == "MYDOCUMENTSDIR") {
    std::string text = userFolder("Personal");
    dropTrailingBackslash(text);
    out.setString(std::move(text));
    return true;
  }
  if (name == "USERPROFILEDIR") {
    const std::string desktop = userFolder("Desktop");
    // The profile folder is taken as the parent of the desktop: "C:\Users\me\Desktop" gives
    // "C:\Users\me". Without a backslash, the text is passed on whole, empty or not.
    const size_t slash = desktop.rfind('\\');
    out.setString(slash == std::string::npos ? desktop : desktop.substr(0, slash));
    return true;
  }
  if (name == "COMPUTERNAME") {
    DWORD size = MaxPathLength;
    if (!GetComputerNameA(buffer, &size)) buffer[0] = '\0';
    out.setString(std::string_view(buffer));
    return true;
  }
  if (name == "USERNAME") {
    DWORD size = MaxPathLength;
    if (!GetUserNameA(buffer, &size)) buffer[0] = '\0';
    out.setString(std::string_view(buffer));
    return true;
  }
  if (name == "WINDOWSDIR") {
    if (!GetWindowsDirectoryA(buffer, MaxPathLength)) buffer[0] = '\0';
    out.setString(std::string_view(buffer));
    return true;
  }
  if (name == "SYSTEMDIR") {
    if (!GetSystemDirectoryA(buffer, MaxPathLength)) buffer[0] = '\0';
    out.setString(std::string_view(buffer));
    return true;
  }
  if (name == "WORKINGDIR") {
    if (!GetCurrentDirectoryA(MaxPathLength, buffer)) buffer[0] = '\0';
    out.setString(std::string_view(buffer));
    return true;
  }
  if (name == "TEMPDIR") {
    if (!GetTempPathA(MaxPathLength, buffer)) buffer[0] = '\0';
    std::string text(buffer);
    dropTrailingBackslash(text);
    out.setString(std::move(text));
    return true;
  }
  if (name == "OSTYPE") { out.setString(osVersion().isNT ? "WIN32_NT" : "WIN32_WINDOWS"); return true; }
  if (name == "OSVERSION") { out.setString(osVersionName(osVersion())); return true; }
  if (name == "OSBUILD") { out.setInt32(static_cast<int32_t>(osVersion().build)); return true; }
  if (name == "OSSERVICEPACK") { out.setString(osVersion().servicePack); return true; }
  if (name == "OSLANG") { out.setString(osLanguage()); return true; }
  if (name == "ZARNIKVERSION") { out.setString(fileVersion()); return true; }
  if (name == "ZARNIKEXE") { out.setString(executablePath()); return true; }
  // The length is tested before name[9] is read. The digit counts from 1 and the index from 0, so
  // IPADDRESS3 asks for entry 2.
  if (name.size() == 10 && name.starts_with("IPADDRESS") && name[9] >= '1' && name[9] <= '4') {
    out.setString(ipAddress(name[9] - '1'));
    return true;
  }
  if (name == "DESKTOPWIDTH" || name == "DESKTOPHEIGHT") {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The desktop window starts at (0, 0), so its right and bottom edges equal its width and
    // height.
    out.setInt32(name == "DESKTOPWIDTH" ? desktop.right : desktop.bottom);
    return true;
  }
  if (name == "DESKTOPDEPTH") { out.setInt32(screenCaps(BITSPIXEL)); return true; }
  if (name == "DESKTOPREFRESH") { out.setInt32(screenCaps(VREFRESH)); return true; }
  if (name == "COMSPEC" || name == "HOMEDRIVE" || name == "HOMEPATH" || name == "HOMESHARE" ||
      name == "LOGONSERVER") {
    out.setString(environmentValue(std::string(name), MaxPathLength - 1));
    return true;
  }
  if (name == "LOGONDOMAIN") { out.setString(environmentValue("USERDOMAIN", MaxPathLength - 1)); return true; }
  if (name == "LOGONDNSDOMAIN") { out.setString(environmentValue("USERDNSDOMAIN", MaxPathLength - 1)); return true; }
  return false;
}

}  // namespace zarnik
