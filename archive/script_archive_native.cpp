// The archive's file-system calls for the native build, over POSIX. File times are
// converted between the Windows epoch (1601, 100 ns units) and the Unix one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/script_archive_platform.h"

namespace zarnik::archive_platform {
namespace {

constexpr uint64_t UnixEpochInFileTime = 116444736000000000ull;  // 1970-01-01 in 100 ns since 1601
constexpr uint64_t TicksPerSecond = 10000000ull;

// Times before 1970 become 1970 itself. Otherwise the ticks split into seconds and a rest:
// 15000001 ticks past the epoch give 1 s and 500000100 ns.
timespec toTimespec(uint64_t fileTime) {
  timespec result{};
  if (fileTime < UnixEpochInFileTime) return result;
  uint64_t sinceUnix = fileTime - UnixEpochInFileTime;
  result.tv_sec = static_cast<time_t>(sinceUnix / TicksPerSecond);
  result.tv_nsec = static_cast<long>(sinceUnix % TicksPerSecond * 100);
  return result;
}

// The inverse, rounding down to 100 ns: 1 s and 250 ns give 10000002 ticks past the epoch. Times
// before 1970 give 0.
uint64_t toFileTime(const timespec& time) {
  if (time.tv_sec < 0) return 0;
  return UnixEpochInFileTime + static_cast<uint64_t>(time.tv_sec) * TicksPerSecond +
         static_cast<uint64_t>(time.tv_nsec) / 100;
}

}  // namespace

std::string runningExecutablePath() {
  std::error_code error;
  // /proc/self/exe is the link Linux keeps to the running program. The error_code overload reports
  // failure without throwing.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// Trailing slashes are dropped, but a lone "/" is kept.
std::string temporaryDirectory() {
  std::error_code error;
  std::string directory = std::filesystem::temp_directory_path(error).string();
  if (error || directory.empty()) return "/tmp";
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

std::string createTemporaryFile(const std::string& directory) {
  // directoryOf leaves its separator on, so the path may hold "//", which POSIX reads as one
  // slash.
  std::string pattern = (directory.empty() ? std::string(".") : directory) + "/zrkXXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) return {};
  // mkstemp makes the file private; an installed file or a packed executable should
  // get the permissions any new file gets.
  mode_t mask = umask(0);
  // The mask can be read only by setting it, so the old value is put back at once.
  umask(mask);
  // A mask of 022 gives 0644.
  fchmod(descriptor, 0666 & ~mask);
  close(descriptor);
  return std::string(name.data());
}

// rename replaces the target in one step but fails across file systems, hence the staging beside
// the destination.
bool replaceFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool isReadOnlyFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool readFileTimes(const std::string& path, archive_format::FileTimes& times) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  times.lastWrite = toFileTime(status.st_mtim);
  times.creation = times.lastWrite;
  return true;
}

bool setFileTimes(const std::string& path, const archive_format::FileTimes& times) {
  // The first entry is the access time, which also receives the last-write time; `times.creation`
  // is not used.
  timespec both[2] = {toTimespec(times.lastWrite), toTimespec(times.lastWrite)};
  return utimensat(AT_FDCWD, path.c_str(), both, 0) == 0;
}

// stat follows links, so a dangling link counts as absent, and "*" is an ordinary character here.
bool fileMatchingExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

}  // namespace zarnik::archive_platform
