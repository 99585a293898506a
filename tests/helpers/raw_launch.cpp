// Test helper: starts a program with a command line given as raw text, which a Unix
// argv cannot carry exactly (Wine re-quotes argv items). It relays the child's exit
// code; standard handles are inherited.
//   ZARNIK_RAW_ARGS='/c "x"' raw_launch PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ZARNIK_RAW_ARGS=TEXT raw_launch PROGRAM.exe\n");
    return 2;
  }
  char raw[32768] = {};
  GetEnvironmentVariableA("ZARNIK_RAW_ARGS", raw, sizeof raw);
  std::string commandLine = std::string("\"") + argv[1] + "\"";
  if (raw[0] != '\0') commandLine += std::string(" ") + raw;
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[1], buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "raw_launch: cannot start %s (%lu)\n", argv[1], GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
