// Test helper for the process built-ins: system_exit_helper CODE [MILLISECONDS [MARKER]]
// waits the given time, then, when a marker file is named, writes into it the
// working directory, the show state it was started with and its command line (one
// per line), and exits with CODE.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int code = argc > 1 ? std::atoi(argv[1]) : 0;
  const int milliseconds = argc > 2 ? std::atoi(argv[2]) : 0;
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
  if (argc > 3) {
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    if (FILE* marker = std::fopen(argv[3], "wb")) {
      std::fprintf(marker, "%s\r\n%d\r\n%s\r\n", directory, show, GetCommandLineA());
      std::fclose(marker);
    }
  }
  return code;
}
