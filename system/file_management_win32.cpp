// FileCopy, FileMove, FileDelete, FileExists, FileRecycle, FileRecycleEmpty and
// FileChangeDir. Sources are patterns in their last component; a folder stands for
// all its files. Every match is listed before anything is copied, so new files in the
// same folder are never picked up, and copies go through a temporary name beside the
// target: an existing target is either kept or wholly replaced.
#include <windows.h>
#include <shellapi.h>

#include "archive/file_install.h"
#include "engine/engine.h"
#include "system/file_management.h"
#include "system/paths.h"

namespace zarnik {
namespace {

enum class Transfer { Copy, Move };

// The pattern a path stands for: a folder means all its files.
std::string filePattern(const std::string& absolute) {
  return paths::isDirectory(absolute) ? paths::joinPath(absolute, "*.*") : absolute;
}

int transferFiles(const std::string& sourceArgument, const std::string& destinationArgument, bool overwrite,
                  Transfer kind) {
  std::string source, destination;
  if (!paths::makeAbsolute(sourceArgument, source) || !paths::makeAbsolute(destinationArgument, destination)) {
    return 0;
  }
  // A destination written as a folder ("dir\") must be one: several files are never
  // poured into one file that merely has the folder's name.
  const char last = destinationArgument.empty() ? '\0' : destinationArgument.back();
  if ((last == '\\' || last == '/') && !paths::isDirectory(destination)) return 0;
  const bool otherVolume = paths::onDifferentVolumes(source, destination);
  source = filePattern(source);
  destination = filePattern(destination);
  const std::string sourceDirectory = paths::directoryPart(source);
  int matched = 0;
  for (const paths::Entry& entry : paths::listMatches(source)) {
    if (entry.directory) continue;
    ++matched;
    const std::string from = sourceDirectory + entry.name;
    const std::string target = fileInstallTarget(from, destination);
    if (target.size() >= MAX_PATH) return 0;
    if (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      if (!overwrite) return 0;
      // Copying or moving a file onto itself would destroy it on the way.
      if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, from.c_str(), -1, target.c_str(), -1) == CSTR_EQUAL) {
        return 0;
      }
    }
    bool done;
    if (kind == Transfer::Move && !otherVolume) {
      if (paths::isReadOnly(target)) return 0;
      done = MoveFileExA(from.c_str(), target.c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
    } else if (kind == Transfer::Move) {
      // Across volumes the source goes only once its copy is complete, and the copy
      // goes again when the source cannot (a read-only volume).
      done = paths::moveFileAcrossVolumes(from, target, !overwrite);
    } else {
      done = paths::copyFileSafely(from, target, !overwrite, false);
    }
    if (!done) return 0;
  }
  return matched > 0 ? 1 : 0;
}

}  // namespace

int builtinFileCopy(Engine&, VariantList& args, Variant& result) {
  result.setInt32(transferFiles(args[0].toText(), args[1].toText(), args[2].toDouble() != 0, Transfer::Copy));
  return 0;
}

int builtinFileMove(Engine&, VariantList& args, Variant& result) {
  result.setInt32(transferFiles(args[0].toText(), args[1].toText(), args[2].toDouble() != 0, Transfer::Move));
  return 0;
}

int builtinFileDelete(Engine&, VariantList& args, Variant& result) {
  std::string pattern;
  result.setInt32(0);
  if (!paths::makeAbsolute(args[0].toText(), pattern)) return 0;
  pattern = filePattern(pattern);
  const std::string directory = paths::directoryPart(pattern);
  int deleted = 0;
  for (const paths::Entry& entry : paths::listMatches(pattern)) {
    if (entry.directory) continue;
    // A delete counts only once the file is gone.
    if (!paths::removeFile(directory + entry.name)) return 0;
    ++deleted;
  }
  result.setInt32(deleted > 0 ? 1 : 0);
  return 0;
}

int builtinFileExists(Engine&, VariantList& args, Variant& result) {
  const std::string& path = args[0].toText();
  result.setInt32(!path.empty() && path.size() < MAX_PATH && paths::exists(path) ? 1 : 0);
  return 0;
}

int builtinFileChangeDir(Engine&, VariantList& args, Variant& result) {
  result.setInt32(SetCurrentDirectoryA(args[0].toText().c_str()) ? 1 : 0);
  return 0;
}

int builtinFileRecycle(Engine&, VariantList& args, Variant& result) {
  std::string path;
  result.setInt32(0);
  if (!paths::makeAbsolute(args[0].toText(), path) || !paths::exists(path)) return 0;
  // The operation takes a list of names, each ended by a zero and the list by another.
  // A pattern is listed here rather than handed over: Wine's shell recycles only some
  // of the names a pattern matches.
  std::string names;
  if (paths::hasWildcards(path)) {
    const std::string directory = paths::directoryPart(path);
    for (const paths::Entry& entry : paths::listMatches(path)) names += directory + entry.name + '\0';
  } else {
    names = path + '\0';
  }
  names.push_back('\0');
  SHFILEOPSTRUCTA operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = names.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  if (SHFileOperationA(&operation) != 0 || operation.fAnyOperationsAborted) return 0;
  // The shell may report names it could not take away (Wine's does, from a read-only
  // volume): a name recycled is a name gone.
  for (size_t start = 0; names[start] != '\0'; start = names.find('\0', start) + 1) {
    if (paths::exists(names.c_str() + start)) return 0;
  }
  result.setInt32(1);
  return 0;
}

int builtinFileRecycleEmpty(Engine&, VariantList& args, Variant& result) {
  using EmptyRecycleBin = HRESULT(WINAPI*)(HWND, LPCSTR, DWORD);
  result.setInt32(0);
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (!shell) return 0;
  auto emptyBin = reinterpret_cast<EmptyRecycleBin>(reinterpret_cast<void*>(GetProcAddress(shell, "SHEmptyRecycleBinA")));
  if (emptyBin) {
    const std::string drive = args.count() > 0 ? args[0].toText() : std::string();
    const HRESULT outcome = emptyBin(nullptr, drive.empty() ? nullptr : drive.c_str(),
                                     SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    if (SUCCEEDED(outcome)) result.setInt32(1);
  }
  FreeLibrary(shell);
  return 0;
}

}  // namespace zarnik
