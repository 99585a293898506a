// Benchmark floor for the registry built-ins: system_registry_floor COUNT makes the
// calls that COUNT pairs of RegWrite (REG_SZ) and RegRead make, and nothing else:
// create or open the key, set the value, close; open the key, query the value, close.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const char* path = "Software\\ZarnikRegistryFloor";
  static char data[65535];
  long total = 0;
  for (int i = 1; i <= count; ++i) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "value %d", i);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return 1;
    }
    RegSetValueExA(key, "value", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length + 1));
    RegCloseKey(key);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    DWORD type = 0, size = sizeof data;
    RegQueryValueExA(key, "value", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    total += static_cast<long>(size);
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
  std::printf("%ld\n", total);
  return 0;
}
