// FileStream's system calls on Windows. Files are shared for reading and writing with
// other openers, as the C library's streams share them; append mode asks for append
// access only, so every write lands at the current end of the file.
#include <windows.h>

#include <algorithm>

#include "system/file_stream.h"

namespace zarnik::file_platform {

intptr_t openFile(const std::string& path, FileMode mode) {
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (mode == FileMode::Append) {
    // Append access alone is not refused on a read-only file everywhere (Wine grants
    // it to root), so the attribute is asked first, as opening for writing would.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return NoFile;
    access = FILE_APPEND_DATA | SYNCHRONIZE;
    disposition = OPEN_ALWAYS;
  } else if (mode == FileMode::Write) {
    access = GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  }
  HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return NoFile;
  return reinterpret_cast<intptr_t>(file);
}

int64_t readFile(intptr_t file, char* data, size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(file), data, wanted, &got, nullptr)) return -1;
  return got;
}

bool writeFile(intptr_t file, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!WriteFile(reinterpret_cast<HANDLE>(file), data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool seekToStart(intptr_t file) {
  LARGE_INTEGER zero{};
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file), zero, nullptr, FILE_BEGIN) != 0;
}

void closeFile(intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace zarnik::file_platform
