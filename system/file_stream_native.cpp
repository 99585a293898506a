// FileStream's system calls for the native build, over POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "system/file_stream.h"

namespace zarnik::file_platform {

intptr_t openFile(const std::string& path, FileMode mode) {
  // A file nobody may write is read-only, also to root, whom the system would let
  // write it.
  struct stat existing {};
  if (mode != FileMode::Read && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return NoFile;
  }
  int flags = O_RDONLY;
  if (mode == FileMode::Append) flags = O_WRONLY | O_CREAT | O_APPEND;
  if (mode == FileMode::Write) flags = O_WRONLY | O_CREAT | O_TRUNC;
  const int file = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (file < 0) return NoFile;
  struct stat status {};
  if (::fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) {  // Windows opens no directory as a file
    ::close(file);
    return NoFile;
  }
  return file;
}

int64_t readFile(intptr_t file, char* data, size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(file), data, std::min<size_t>(size, 1u << 30));
    // A signal before any byte arrived is no file error, so the read is repeated.
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool writeFile(intptr_t file, FileMode, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(file), data, std::min<size_t>(size, 1u << 30));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int64_t fileLength(intptr_t file) {
  struct stat status {};
  if (::fstat(static_cast<int>(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return status.st_size;
}

bool cutTo(intptr_t file, int64_t length) {
  return ::ftruncate(static_cast<int>(file), length) == 0 && ::lseek(static_cast<int>(file), 0, SEEK_END) >= 0;
}

bool seekToStart(intptr_t file) { return ::lseek(static_cast<int>(file), 0, SEEK_SET) == 0; }

void closeFile(intptr_t file) { ::close(static_cast<int>(file)); }

}  // namespace zarnik::file_platform
