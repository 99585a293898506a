// The exit record's file, named once at start-up and written at the very end.
#include "host/exit_record_win32.h"

#include <windows.h>

#include <cstdio>

namespace zarnik {
namespace {

// Empty means that no record is wanted; the path stays here from start-up to the final write.
char recordPath[MAX_PATH] = {};

}  // namespace

void takeExitRecordRequest() {
  const DWORD length = GetEnvironmentVariableA("ZARNIK_EXIT_RECORD", recordPath, sizeof recordPath);
  // A value that doesn't fit returns the size needed, terminator included: a 299-character path
  // gives 300, over 260, and counts as no request.
  if (length == 0 || length >= sizeof recordPath) recordPath[0] = '\0';
  SetEnvironmentVariableA("ZARNIK_EXIT_RECORD", nullptr);
}

void writeExitRecord(int exitCode) {
  if (recordPath[0] == '\0') return;
  HANDLE file = CreateFileA(recordPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // The longest text, "-2147483648\n", takes 12 characters and a terminator, so 16 bytes hold any
  // exit code.
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d\n", exitCode);
  DWORD written = 0;
  if (length > 0) WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
}

}  // namespace zarnik
