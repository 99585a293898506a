// FileGetSize, FileGetTime, FileSetTime, FileGetAttrib, FileSetAttrib,
// FileGetVersion, FileGetLongName and FileGetShortName. Times are shown and taken in
// local time. FileSetTime and FileSetAttrib share one walk: a pattern in the last
// component, a folder named on its own, and an optional descent into subfolders.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "system/file_management.h"
#include "system/paths.h"

namespace zarnik {
namespace {

using EntryAction = std::function<bool(const std::string& path)>;

// Acts on the matches in one folder, then, if asked, repeats itself in each subfolder. The result
// is false if any single action failed, and matched grows across the whole descent because the
// caller's counter is passed by reference.
bool applyInFolder(const std::string& directory, const std::string& pattern, bool recurse, const EntryAction& act,
                   int& matched) {
  bool done = true;
  for (const paths::Entry& entry : paths::listMatches(paths::joinPath(directory, pattern))) {
    ++matched;
    // The action stands before "&& done" so that it still runs after an earlier failure; swapped
    // round, the first failure would leave the remaining entries unchanged.
    done = act(paths::joinPath(directory, entry.name)) && done;
  }
  if (!recurse) return done;
  // Subfolders are listed with "*" rather than the pattern, since a pattern such as "*.txt" would
  // hide the folders that have to be entered.
  for (const paths::Entry& entry : paths::listMatches(paths::joinPath(directory, "*"))) {
    if (entry.directory) done = applyInFolder(paths::joinPath(directory, entry.name), pattern, true, act, matched) && done;
  }
  return done;
}

// The walk of FileSetTime and FileSetAttrib: 1 when every entry took the change and at
// least one matched, else 0.
int applyToMatches(const std::string& argument, bool recurse, const EntryAction& act) {
  std::string path;
  if (!paths::makeAbsolute(argument, path)) return 0;
  int matched = 0;
  bool done;
  if (!paths::hasWildcards(path) && paths::isDirectory(path)) {
    // The named folder counts as a match itself, so an empty folder can still give 1.
    matched = 1;
    done = act(path);
    if (recurse) done = applyInFolder(path, "*.*", true, act, matched) && done;
  } else {
    // A plain file name takes this way too, as a pattern that matches just that name.
    done = applyInFolder(paths::directoryPart(path), paths::namePart(path), recurse, act, matched);
  }
  // The walk starts from true, so without the count a pattern that matches nothing would pass as a
  // success.
  return done && matched > 0 ? 1 : 0;
}

// Opens a file or folder for its times without asking for more than that, so that
// read-only files and files the script has open elsewhere can be stamped too.
HANDLE openForTimes(const std::string& path, DWORD access) {
  // CreateFile opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; without it, stamping or
  // reading a folder's time would fail.
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Values other than 1 and 2 become 0 (last write), which keeps the result a valid index into the
// three times of builtinFileGetTime.
int timeKind(int32_t which) { return which == 1 || which == 2 ? which : 0; }

// "YYYY[MM[DD[hh[mm[ss]]]]]" over the current local time; false for fewer than four
// characters or a time the calendar does not have.
bool parseStamp(const std::string& text, FILETIME& stamp) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  if (!text.empty()) {
    if (text.size() < 4) return false;
    // A field that starts past the end of the text keeps its current value: "20240315" sets the
    // date and leaves hour, minute and second as they are now. Text that is not a number becomes
    // 0, which as a month or day is refused by the conversion below.
    auto field = [&](size_t start, size_t length, WORD& target) {
      if (start >= text.size()) return;
      target = static_cast<WORD>(std::atoi(text.substr(start, length).c_str()));
    };
    field(0, 4, local.wYear);
    field(4, 2, local.wMonth);
    field(6, 2, local.wDay);
    field(8, 2, local.wHour);
    field(10, 2, local.wMinute);
    field(12, 2, local.wSecond);
    local.wMilliseconds = 0;
  }
  FILETIME localStamp;
  // SystemTimeToFileTime checks the merged date as a whole and ignores the day of the week, which
  // still belongs to today.
  return SystemTimeToFileTime(&local, &localStamp) && LocalFileTimeToFileTime(&localStamp, &stamp);
}

// Read in both directions: builtinFileGetAttrib emits letters in this row order, so a read-only
// archive file gives "RA", and settableAttribute looks a letter up.
constexpr struct {
  char letter;
  DWORD attribute;
} AttributeLetters[] = {
    {'R', FILE_ATTRIBUTE_READONLY}, {'A', FILE_ATTRIBUTE_ARCHIVE},   {'S', FILE_ATTRIBUTE_SYSTEM},
    {'H', FILE_ATTRIBUTE_HIDDEN},   {'N', FILE_ATTRIBUTE_NORMAL},    {'D', FILE_ATTRIBUTE_DIRECTORY},
    {'O', FILE_ATTRIBUTE_OFFLINE},  {'C', FILE_ATTRIBUTE_COMPRESSED}, {'T', FILE_ATTRIBUTE_TEMPORARY},
};

// The attribute a FileSetAttrib letter changes, or 0 for a letter it does not take.
DWORD settableAttribute(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  // Folder and compressed are states to report; SetFileAttributes cannot change them.
  if (letter == 'D' || letter == 'C') return 0;
  for (const auto& row : AttributeLetters) {
    if (row.letter == letter) return row.attribute;
  }
  return 0;
}

}  // namespace

int builtinFileGetSize(Engine& engine, VariantList& args, Variant& result) {
  const std::string& path = args[0].toText();
  WIN32_FIND_DATAA data;
  // The size comes from the directory entry, so the file is never opened and one locked by another
  // program can be measured. A pattern gives the size of the first match.
  HANDLE search = path.size() < MAX_PATH ? FindFirstFileA(path.c_str(), &data) : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) {
    result.setInt32(0);
    setError(engine, 1);
    return 0;
  }
  FindClose(search);
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 0 give 4294967296.
  result.setInt64(static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow));
  return 0;
}

int builtinFileGetTime(Engine& engine, VariantList& args, Variant& result) {
  HANDLE file = openForTimes(args[0].toText(), FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) {
    setError(engine, 1);
    return 0;
  }
  FILETIME times[3];  // last write, creation, last access: the order of `which`
  // GetFileTime fills creation, last access and last write in that order, hence the indexes 1, 2,
  // 0.
  const bool read = GetFileTime(file, &times[1], &times[2], &times[0]) != 0;
  CloseHandle(file);
  FILETIME local;
  SYSTEMTIME clock;
  if (!read || !FileTimeToLocalFileTime(&times[timeKind(args[1].toInt32())], &local) ||
      !FileTimeToSystemTime(&local, &clock)) {
    setError(engine, 1);
    return 0;
  }
  const int parts[6] = {clock.wYear, clock.wMonth, clock.wDay, clock.wHour, clock.wMinute, clock.wSecond};
  char text[32];
  // The single string has the layout parseStamp takes, such as "20240315093007"; otherwise the six
  // parts become array elements, kept as text so that "03" does not lose its zero.
  if (args[2].toInt32() == 1) {
    std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d%02d", parts[0], parts[1], parts[2], parts[3], parts[4],
                  parts[5]);
    result.setString(text);
    return 0;
  }
  if (!result.setArray1D(6)) return 0;
  for (int i = 0; i < 6; ++i) {
    std::snprintf(text, sizeof text, i == 0 ? "%4d" : "%02d", parts[i]);
    result.elementAt(i)->setString(text);
  }
  return 0;
}

int builtinFileSetTime(Engine&, VariantList& args, Variant& result) {
  FILETIME stamp;
  result.setInt32(0);
  // The stamp is worked out once, before the walk, so a bad one touches no file and all entries
  // receive the same time.
  if (!parseStamp(args[1].toText(), stamp)) return 0;
  const int which = timeKind(args[2].toInt32());
  const EntryAction setTime = [&](const std::string& path) {
    HANDLE file = openForTimes(path, FILE_WRITE_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE) return false;
    // A null pointer leaves that time unchanged, so exactly one of creation, last access and last
    // write is set.
    const bool done = SetFileTime(file, which == 1 ? &stamp : nullptr, which == 2 ? &stamp : nullptr,
                                  which == 0 ? &stamp : nullptr) != 0;
    CloseHandle(file);
    return done;
  };
  result.setInt32(applyToMatches(args[0].toText(), args[3].toDouble() != 0, setTime));
  return 0;
}

// An empty string can also mean a file whose attributes have no letter in the table; only @error
// tells that from a failure.
int builtinFileGetAttrib(Engine& engine, VariantList& args, Variant& result) {
  const std::string& path = args[0].toText();
  const DWORD attributes = path.size() < MAX_PATH ? GetFileAttributesA(path.c_str()) : INVALID_FILE_ATTRIBUTES;
  std::string letters;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    setError(engine, 1);
  } else {
    for (const auto& row : AttributeLetters) {
      if (attributes & row.attribute) letters.push_back(row.letter);
    }
  }
  result.setString(std::move(letters));
  return 0;
}

// The whole change string is parsed before any file is touched, so one unknown letter rejects
// everything. A sign holds until the next one, and letters before any sign are added: "RA-H" adds
// R and A and removes H.
int builtinFileSetAttrib(Engine&, VariantList& args, Variant& result) {
  DWORD added = 0, removed = 0;
  bool adding = true;
  result.setInt32(0);
  const std::string& changes = args[1].toText();
  for (size_t i = 0; i < changes.size(); ++i) {
    const char c = changes[i];
    if (c == '+' || c == '-') {
      if (i + 1 == changes.size()) return 0;  // a sign with no letter after it
      adding = c == '+';
      continue;
    }
    const DWORD attribute = settableAttribute(c);
    if (attribute == 0) return 0;
    (adding ? added : removed) |= attribute;
  }
  // SetFileAttributes replaces the complete set, so bits to be kept must be passed again. The
  // not-content-indexed bit has no letter but is listed here so that it survives.
  constexpr DWORD Settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY |
                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const EntryAction setAttributes = [&](const std::string& path) {
    const DWORD current = GetFileAttributesA(path.c_str());
    if (current == INVALID_FILE_ATTRIBUTES) return false;
    // Removal comes last, so "+R-R" and "-R+R" both clear R. Archive and hidden with "+R-H" become
    // archive and read-only; "-R" on a file with only R leaves 0, which turns into normal below.
    DWORD wanted = ((current & Settable) | added) & ~removed;
    // "Normal" stands alone: it means no other attribute.
    wanted = (wanted & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) ? wanted & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)
                                                                    : FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(path.c_str(), wanted) != 0;
  };
  result.setInt32(applyToMatches(args[0].toText(), args[2].toDouble() != 0, setAttributes));
  return 0;
}

int builtinFileGetVersion(Engine& engine, VariantList& args, Variant& result) {
  const std::string& path = args[0].toText();
  result.setString("0.0.0.0");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<char> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The tests depend on their order: the block must be loaded before it is queried. info then
  // points into data, which has to outlive its use.
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    setError(engine, 1);
    return 0;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(HIWORD(info->dwFileVersionMS)),
                static_cast<unsigned>(LOWORD(info->dwFileVersionMS)), static_cast<unsigned>(HIWORD(info->dwFileVersionLS)),
                static_cast<unsigned>(LOWORD(info->dwFileVersionLS)));
  result.setString(text);
  return 0;
}

int builtinFileGetLongName(Engine& engine, VariantList& args, Variant& result) {
  const std::string path = args[0].toText();
  result.setString(path);
  wchar_t wide[MAX_PATH];
  char longPath[MAX_PATH];
  bool done = false;
  // The shell parses full paths only; a relative name means the working directory.
  std::string full;
  // The length -1 includes the terminating zero, and a path that does not fit in MAX_PATH wide
  // characters converts to 0 and counts as a failure.
  if (paths::makeAbsolute(path, full) && MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, wide, MAX_PATH) > 0) {
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
      LPITEMIDLIST items = nullptr;
      if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, wide, nullptr, &items, nullptr))) {
        done = SHGetPathFromIDListA(items, longPath) != 0;
        // The item list was allocated by the shell and belongs to the caller, so it is freed
        // whether or not it gave a path.
        CoTaskMemFree(items);
      }
      desktop->Release();
    }
  }
  if (done) {
    result.setString(longPath);
  } else {
    setError(engine, 1);
  }
  return 0;
}

int builtinFileGetShortName(Engine& engine, VariantList& args, Variant& result) {
  const std::string path = args[0].toText();
  char shortPath[MAX_PATH];
  const DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
  // When the buffer is too small, the call returns the size it needs instead of a length, so a
  // large value means that shortPath holds no usable name.
  if (length == 0 || length >= MAX_PATH) {
    result.setString(path);
    setError(engine, 1);
  } else {
    result.setString(std::string_view(shortPath, length));
  }
  return 0;
}

}  // namespace zarnik
