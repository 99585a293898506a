// FileStream's system calls on Windows. Files are shared for reading and writing with
// other openers, as the C library's streams share them; in append mode every write
// asks for the current end of the file, so it lands there whoever else wrote.
#include <windows.h>

#include <algorithm>

#include "system/file_stream.h"

namespace zarnik::file_platform {

intptr_t openFile(const std::string& path, FileMode mode) {
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (mode != FileMode::Read) {
    // Writing access is not refused on a read-only file everywhere (Wine grants it to
    // root), and opening for writing empties the file before any write could fail, so
    // the attribute is asked first.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return NoFile;
    // Writing data (not only appending it) lets a failed write be cut off again.
    access = FILE_GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    disposition = mode == FileMode::Append ? OPEN_ALWAYS : CREATE_ALWAYS;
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

bool writeFile(intptr_t file, FileMode mode, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    // Both halves of the offset all ones: at the end of the file, as an append-only
    // handle writes.
    OVERLAPPED atEnd{};
    atEnd.Offset = atEnd.OffsetHigh = 0xFFFFFFFF;
    if (!WriteFile(reinterpret_cast<HANDLE>(file), data, chunk, &written, mode == FileMode::Append ? &atEnd : nullptr) ||
        written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

int64_t fileLength(intptr_t file) {
  LARGE_INTEGER length{};
  if (GetFileType(reinterpret_cast<HANDLE>(file)) != FILE_TYPE_DISK ||
      !GetFileSizeEx(reinterpret_cast<HANDLE>(file), &length)) {
    return -1;
  }
  return length.QuadPart;
}

bool cutTo(intptr_t file, int64_t length) {
  LARGE_INTEGER position{};
  position.QuadPart = length;
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file), position, nullptr, FILE_BEGIN) &&
         SetEndOfFile(reinterpret_cast<HANDLE>(file));
}

bool seekToStart(intptr_t file) {
  LARGE_INTEGER zero{};
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file), zero, nullptr, FILE_BEGIN) != 0;
}

void closeFile(intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace zarnik::file_platform
