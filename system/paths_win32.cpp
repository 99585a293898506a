// Path handling of the file-management built-ins through the ANSI calls, so that
// paths mean what they mean everywhere else in the run-time.
#include <windows.h>

#include "system/paths.h"

#include <string_view>

namespace zarnik::paths {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The sizes are passed along because a view, such as the slice isSameOrBelow compares, need not
// end in a null character.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool hasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// `found` tells an empty file from a missing one, since both give 0; a directory counts as not
// found.
uint64_t fileSize(const std::string& path, bool& found) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  found = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0 &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  return found ? (static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow) : 0;
}

}  // namespace

bool makeAbsolute(const std::string& path, std::string& full) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
  // On success the length excludes the terminator, and for a buffer too small it is the size
  // needed, so one test catches both. With MAX_PATH at 260 the longest accepted path has 259
  // characters.
  if (length == 0 || length >= MAX_PATH) return false;
  full.assign(buffer, length);
  const bool driveRoot = full.size() == 3 && full[1] == ':';
  if (!driveRoot && full.size() > 1 && isSeparator(full.back())) full.pop_back();
  return true;
}

bool hasWildcards(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

bool isReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // for a read-only one.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool isDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool exists(const std::string& path) {
  if (!hasWildcards(path)) return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  // Attributes cannot be read for a pattern, so a search answers instead. Unlike listMatches it
  // counts "." as a match, so "C:\Data\*" exists even when that folder is empty.
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// "C:\a\b.txt" gives "C:\a\", "C:b.txt" gives "C:" and "b.txt" gives "". namePart cuts off exactly
// this much, so the two parts put together are the path again.
std::string directoryPart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  return hasDrive(path) ? path.substr(0, 2) : std::string();
}

std::string namePart(const std::string& path) { return path.substr(directoryPart(path).size()); }

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || isSeparator(directory.back())) return directory + name;
  return directory + "\\" + name;
}

bool onDifferentVolumes(const std::string& first, const std::string& second) {
  if (hasDrive(first) || hasDrive(second)) {
    return !hasDrive(first) || !hasDrive(second) || !equalIgnoringCase(first.substr(0, 1), second.substr(0, 1));
  }
  return !equalIgnoringCase(directoryPart(first), directoryPart(second));
}

bool isSameOrBelow(const std::string& inner, const std::string& outer) {
  if (inner.size() < outer.size() || !equalIgnoringCase(std::string_view(inner).substr(0, outer.size()), outer)) {
    return false;
  }
  // An equal beginning is not enough: "C:\Data2" starts with "C:\Data" but is not below it, so a
  // separator must follow. An `outer` such as "C:\" already ends in one.
  return inner.size() == outer.size() || isSeparator(inner[outer.size()]) || isSeparator(outer.back());
}

std::vector<Entry> listMatches(const std::string& pattern) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string_view name = data.cFileName;
    // In a do-while loop `continue` goes to the condition, so the search still moves on to the
    // next entry.
    if (name == "." || name == "..") continue;
    Entry entry;
    entry.name = data.cFileName;
    entry.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    entries.push_back(std::move(entry));
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return entries;
}

bool removeFile(const std::string& path) { return DeleteFileA(path.c_str()) && !exists(path); }

bool deleteFile(const std::string& path) {
  if (removeFile(path)) return true;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
  SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (removeFile(path)) return true;
  SetFileAttributesA(path.c_str(), attributes);
  return false;
}

namespace {

// A complete copy of `source` under a new temporary name in `directory`; "" when it
// cannot be made (nothing is left behind then).
std::string stagedCopy(const std::string& source, const std::string& directory, bool verifySize) {
  const std::string staged = createStagingFile(directory);
  if (staged.empty()) return {};
  bool sourceFound = false, stagedFound = false;
  bool done = CopyFileA(source.c_str(), staged.c_str(), FALSE) != 0;
  if (done && verifySize) {
    done = fileSize(staged, stagedFound) == fileSize(source, sourceFound) && sourceFound && stagedFound;
  }
  if (done) return staged;
  deleteFile(staged);
  return {};
}

}  // namespace

bool copyFileSafely(const std::string& source, const std::string& target, bool keepExisting, bool verifySize) {
  // Replacing a file is not writing it, so the system lets a read-only file be
  // replaced (Wine does); its attribute is honoured here as a write would honour it.
  if (isReadOnly(target)) return false;
  const std::string staged = stagedCopy(source, directoryPart(target), verifySize);
  if (staged.empty()) return false;
  if (MoveFileExA(staged.c_str(), target.c_str(), keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING)) return true;
  deleteFile(staged);
  return false;
}

bool moveFileAcrossVolumes(const std::string& source, const std::string& target, bool keepExisting) {
  // A folder of the target's name would be moved aside and never come back.
  if (isReadOnly(target) || isDirectory(target)) return false;
  const std::string staged = stagedCopy(source, directoryPart(target), true);
  if (staged.empty()) return false;
  std::string aside;
  if (!keepExisting && exists(target)) {
    aside = unusedNameBeside(target);
    if (aside.empty() || !MoveFileA(target.c_str(), aside.c_str())) {
      deleteFile(staged);
      return false;
    }
  }
  bool done = MoveFileA(staged.c_str(), target.c_str()) != 0;
  if (!done) {
    deleteFile(staged);
  } else if (!deleteFile(source)) {
    done = false;
    deleteFile(target);
  }
  if (!aside.empty()) {
    if (done) deleteFile(aside);
    else MoveFileA(aside.c_str(), target.c_str());
  }
  return done;
}

std::string unusedNameBeside(const std::string& path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        path + "~zrk" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter) + ".tmp";
    if (candidate.size() >= MAX_PATH) return {};
    // The name is only found free, not reserved. For "C:\a\b" in process 1234 the first candidate
    // is "C:\a\b~zrk1234_1.tmp".
    if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) return candidate;
  }
  return {};
}

std::string createStagingFile(const std::string& directory) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Joining an empty name adds the separator, so the new name lands inside the folder and not
    // beside it.
    const std::string candidate = unusedNameBeside(joinPath(directory.empty() ? "." : directory, ""));
    if (candidate.empty()) return {};
    // CREATE_NEW fails if someone took the name since it was tested, and the loop then tries
    // another. Other errors, such as a folder without write access, would only repeat, so they end
    // the search.
    HANDLE file = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return candidate;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace zarnik::paths
