// The few file-system calls of the archive reader, the packer and FileInstall that have
// no portable equivalent: archive/script_archive_win32.cpp implements them with the
// ANSI Win32 calls, archive/script_archive_native.cpp with POSIX for the native build.
#pragma once

#include <string>

#include "archive/archive_format.h"

namespace zarnik::archive_platform {

// The full path of the running executable ("" when it cannot be found).
std::string runningExecutablePath();

// The system's directory for temporary files, ending without a separator.
std::string temporaryDirectory();

// Creates a new empty file with a unique "zrk" name in `directory` and returns its
// path, or "" when none can be created.
std::string createTemporaryFile(const std::string& directory);

// Moves `from` over `to`, replacing an existing file in one step.
bool replaceFile(const std::string& from, const std::string& to);

// Whether `path` is a read-only file, which is never replaced even where the system
// would let it be (Wine lets root replace one): the read-only attribute on Windows, no
// write permission for anyone natively.
bool isReadOnlyFile(const std::string& path);

// The creation and last-write times of a file, and setting them. Without a creation
// time on the native side, both come from and go to the last-write time.
bool readFileTimes(const std::string& path, archive_format::FileTimes& times);
bool setFileTimes(const std::string& path, const archive_format::FileTimes& times);

// True when a file or directory matches `path` (wildcards allowed on Windows).
bool fileMatchingExists(const std::string& path);

// The directory part of a path, separator included ("." when there is none): where a
// file is staged so that moving it over the path stays on one volume.
inline std::string directoryOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return ".";
}

}  // namespace zarnik::archive_platform
