// Test helper: prints what the system itself says about the values that macros read
// (names, folders, the screen, the environment), one "NAME=value" line each, in the
// order the macro test prints them. The test compares the two outputs.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Returns an empty string when the key can't be opened or the value is missing, since the buffer
// starts zeroed and the query result is not checked.
std::string registryText(HKEY root, const char* key, const char* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  char buffer[260] = {};
  // Holding back one byte keeps a final zero in the buffer, because registry text may be stored
  // without its terminator.
  DWORD size = sizeof buffer - 1;
  RegQueryValueExA(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  return buffer;
}

std::string environment(const char* name) {
  char buffer[4096] = {};
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // A missing variable gives length 0 and so an empty string. Values of 260 characters or more
  // also become empty: 259 is kept, 260 is not. The same test covers values too big for the
  // buffer, where the call returns the size needed.
  return length < 260 ? std::string(buffer, length) : std::string();
}

void print(const char* name, const std::string& value) { std::printf("%s=%s\n", name, value.c_str()); }

}  // namespace

int main() {
  const char* folders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  char buffer[MAX_PATH + 1] = {};
  DWORD size = sizeof buffer;
  GetComputerNameA(buffer, &size);
  print("COMPUTERNAME", buffer);
  // The previous call replaced size with the length of the computer name, so the full capacity
  // must be restored.
  size = sizeof buffer;
  GetUserNameA(buffer, &size);
  print("USERNAME", buffer);
  GetWindowsDirectoryA(buffer, sizeof buffer);
  print("WINDOWSDIR", buffer);
  GetSystemDirectoryA(buffer, sizeof buffer);
  print("SYSTEMDIR", buffer);
  GetTempPathA(sizeof buffer, buffer);
  std::string temp = buffer;
  // GetTempPathA ends its result with a backslash; "C:\Temp\" is printed as "C:\Temp".
  if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  print("TEMPDIR", temp);
  print("APPDATADIR", registryText(HKEY_CURRENT_USER, folders, "AppData"));
  print("DESKTOPDIR", registryText(HKEY_CURRENT_USER, folders, "Desktop"));
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // The desktop window starts at 0,0, so its right and bottom edges equal its width and height.
  print("DESKTOPWIDTH", std::to_string(desktop.right));
  print("DESKTOPHEIGHT", std::to_string(desktop.bottom));
  HDC screen = GetDC(nullptr);
  print("DESKTOPDEPTH", std::to_string(GetDeviceCaps(screen, BITSPIXEL)));
  ReleaseDC(nullptr, screen);
  print("COMSPEC", environment("COMSPEC"));
  print("LOGONDOMAIN", environment("USERDOMAIN"));
  GetCurrentDirectoryA(sizeof buffer, buffer);
  print("WORKINGDIR", buffer);
  return 0;
}
