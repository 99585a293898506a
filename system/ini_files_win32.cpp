// IniRead, IniWrite and IniDelete. Names are made absolute first, so a relative name
// means the working directory, not the Windows folder where the profile functions
// would look. The system rewrites the whole file on each change and does not say when
// that write ran out of room, so a change is made to a copy beside the file, the copy
// is read back, and it is moved over the file only when it holds everything the file
// held plus the change: a failed write leaves the old file as it was.
#include <windows.h>

#include <vector>

#include "engine/engine.h"
#include "system/ini_check.h"
#include "system/ini_files.h"
#include "system/paths.h"

namespace zarnik {
namespace {

constexpr DWORD IniValueBuffer = 65535;

// The bytes of a file, or false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& contents) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  contents.clear();
  char block[64 * 1024];
  DWORD got = 0;
  bool read = true;
  while ((read = ReadFile(file, block, sizeof block, &got, nullptr) != 0) && got > 0) contents.append(block, got);
  CloseHandle(file);
  return read;
}

bool iniPath(const Variant& argument, std::string& path) {
  return paths::makeAbsolute(argument.toText(), path) && !paths::isDirectory(path);
}

// A null value deletes the key.
int changeIni(const Variant& file, const std::string& section, const std::string& key, const char* value) {
  std::string path;
  if (!iniPath(file, path)) return 0;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed && (attributes & FILE_ATTRIBUTE_READONLY)) return 0;
  // Deleting from a file that is not there changes nothing and must not create it.
  if (!existed && !value) return WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str()) ? 1 : 0;
  const std::string staged = paths::createStagingFile(paths::directoryPart(path));
  if (staged.empty()) return 0;
  // The copy keeps the file's attributes, so the profile functions treat the copy as
  // they would treat the file.
  bool done = !existed || CopyFileA(path.c_str(), staged.c_str(), FALSE);
  done = done && WritePrivateProfileStringA(section.c_str(), key.c_str(), value, staged.c_str());
  // Without a section, key and value the call writes the system's cached copy of the
  // file to disk and lets go of it; what it returns says nothing about that.
  if (done) WritePrivateProfileStringA(nullptr, nullptr, nullptr, staged.c_str());
  std::string before, after;
  if (done && existed) done = readWholeFile(path, before);
  const std::string newValue = value ? value : "";
  done = done && readWholeFile(staged, after) && isIniChange(before, after, section, key, value ? &newValue : nullptr);
  done = done && MoveFileExA(staged.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!done) paths::deleteFile(staged);
  // The system may still hold the file as it was before the copy replaced it.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  return done ? 1 : 0;
}

}  // namespace

int builtinIniRead(Engine&, VariantList& args, Variant& result) {
  std::string path;
  const std::string defaultValue = args[3].toText();
  if (!iniPath(args[0], path)) {
    result.setString(defaultValue);
    return 0;
  }
  std::vector<char> value(IniValueBuffer);
  const DWORD length = GetPrivateProfileStringA(args[1].toText().c_str(), args[2].toText().c_str(),
                                                defaultValue.c_str(), value.data(), IniValueBuffer, path.c_str());
  result.setString(std::string_view(value.data(), length));
  return 0;
}

int builtinIniWrite(Engine&, VariantList& args, Variant& result) {
  result.setInt32(changeIni(args[0], args[1].toText(), args[2].toText(), args[3].toText().c_str()));
  return 0;
}

int builtinIniDelete(Engine&, VariantList& args, Variant& result) {
  result.setInt32(changeIni(args[0], args[1].toText(), args[2].toText(), nullptr));
  return 0;
}

}  // namespace zarnik
