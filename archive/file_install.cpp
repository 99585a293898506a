// FileInstall and its target-path rules. Paths are split the way the platform's path
// splitter does it: the directory runs to the last separator, the extension starts
// at the last dot of the file-name part.
#include "archive/file_install.h"

#include "archive/script_archive.h"
#include "archive/script_archive_platform.h"

namespace zarnik {
namespace {

struct PathParts {
  std::string_view directory;  // drive and directory, separator included
  std::string_view name;
  std::string_view extension;  // without its dot
  bool hasDot = false;
};

PathParts splitPath(std::string_view path) {
  PathParts parts;
  size_t nameStart = path.find_last_of("\\/");
  if (nameStart == std::string_view::npos) nameStart = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  else ++nameStart;
  parts.directory = path.substr(0, nameStart);
  std::string_view fileName = path.substr(nameStart);
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos) {
    parts.name = fileName;
  } else {
    parts.name = fileName.substr(0, dot);
    parts.extension = fileName.substr(dot + 1);
    parts.hasDot = true;
  }
  return parts;
}

// The text before the first "*", then the whole source part, then the rest of the
// pattern without its "*"s. A pattern without "*" stands for itself.
std::string applyPattern(std::string_view pattern, std::string_view sourcePart) {
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return std::string(pattern);
  std::string result(pattern.substr(0, star));
  result += sourcePart;
  for (char c : pattern.substr(star + 1)) {
    if (c != '*') result.push_back(c);
  }
  return result;
}

}  // namespace

std::string fileInstallTarget(std::string_view source, std::string_view destination) {
  PathParts target = splitPath(destination);
  std::string_view namePattern = target.name;
  std::string_view extensionPattern = target.extension;
  if (namePattern.empty() && !target.hasDot) {  // a directory: keep the member's file name
    namePattern = "*";
    extensionPattern = "*";
  } else if (destination.substr(target.directory.size()).find('*') == std::string_view::npos) {
    return std::string(destination);
  }
  PathParts from = splitPath(source);
  std::string name = applyPattern(namePattern, from.name);
  std::string extension = applyPattern(extensionPattern, from.extension);
  if (extension.empty()) extension = from.extension;
  std::string result(target.directory);
  result += name;
  if (!extension.empty()) result += "." + extension;
  return result;
}

int fileInstall(const std::string& executablePath, const std::string& source, const std::string& destination,
                bool overwrite) {
  ScriptArchive archive;
  if (openArchive(executablePath, archive) != ArchiveError::None) return 0;
  std::string target = fileInstallTarget(source, destination);
  if (!overwrite && archive_platform::fileMatchingExists(target)) return 0;
  ArchiveError error = extractMember(archive, source, target);
  closeArchive(archive);
  return error == ArchiveError::None ? 1 : 0;
}

}  // namespace zarnik
