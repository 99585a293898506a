// The archive's file-system calls on Windows, through the ANSI entry points so that
// paths mean what they mean everywhere else in the run-time.
#include <windows.h>

#include "archive/script_archive_platform.h"

namespace zarnik::archive_platform {
namespace {

// Splits the 64-bit count into the two halves Windows expects; fromFiletime joins them again.
FILETIME toFiletime(uint64_t value) {
  FILETIME result;
  result.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  result.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return result;
}

uint64_t fromFiletime(const FILETIME& value) {
  return static_cast<uint64_t>(value.dwHighDateTime) << 32 | value.dwLowDateTime;
}

}  // namespace

std::string runningExecutablePath() {
  char path[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so it is reported as not found instead of
  // returned incomplete.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(path, length);
}

std::string temporaryDirectory() {
  char path[MAX_PATH + 1] = {};
  DWORD length = GetTempPathA(MAX_PATH, path);
  // When the buffer is too small the call returns the size it needs, which is above MAX_PATH.
  if (length == 0 || length > MAX_PATH) return ".";
  // Windows ends this path with a backslash, which is trimmed: "C:\Temp\" becomes "C:\Temp".
  // Stopping at three characters keeps "C:\" a root.
  std::string directory(path, length);
  while (directory.size() > 3 && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
  return directory;
}

std::string createTemporaryFile(const std::string& directory) {
  char path[MAX_PATH + 1] = {};
  // The 0 makes Windows pick an unused name and create the file, which reserves it.
  if (GetTempFileNameA(directory.empty() ? "." : directory.c_str(), "zrk", 0, path) == 0) return {};
  return path;
}

bool replaceFile(const std::string& from, const std::string& to) {
  // MOVEFILE_COPY_ALLOWED lets a move to another volume succeed as a copy and delete.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool isReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool readFileTimes(const std::string& path, archive_format::FileTimes& times) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  times.creation = fromFiletime(data.ftCreationTime);
  times.lastWrite = fromFiletime(data.ftLastWriteTime);
  return true;
}

bool setFileTimes(const std::string& path, const archive_format::FileTimes& times) {
  // OPEN_EXISTING keeps a missing file from being created just to receive times.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME creation = toFiletime(times.creation);
  FILETIME lastWrite = toFiletime(times.lastWrite);
  // The null argument leaves the last-access time unchanged.
  BOOL done = SetFileTime(file, &creation, nullptr, &lastWrite);
  CloseHandle(file);
  return done != 0;
}

bool fileMatchingExists(const std::string& path) {
  WIN32_FIND_DATAA data;
  // The search interprets wildcards, so a pattern is true as soon as one entry matches. Its handle
  // is closed with FindClose, not CloseHandle.
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace zarnik::archive_platform
