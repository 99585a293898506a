// DirCreate, DirRemove, DirCopy, DirMove and DirGetSize. Folders are copied file by
// file through temporary names beside each target, and a folder that does not exist
// yet is built under a temporary name and renamed into place when complete, so a
// failed copy leaves the destination as it was. Removal never follows a link out of
// the folder and never empties a whole drive.
#include <windows.h>
#include <shellapi.h>

#include "core/platform.h"
#include "engine/engine.h"
#include "engine/host_events.h"
#include "system/file_management.h"
#include "system/paths.h"

namespace zarnik {
namespace {

bool isDriveRoot(const std::string& absolute) {
  if (absolute.size() == 3 && absolute[1] == ':') return true;
  // \\server\share is the root of a network drive.
  if (absolute.rfind("\\\\", 0) != 0) return false;
  const size_t server = absolute.find('\\', 2);
  return server != std::string::npos && absolute.find('\\', server + 1) == std::string::npos;
}

bool createDirectory(std::string path) {
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && !(path.size() == 3 && path[1] == ':')) {
    path.pop_back();
  }
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  if (GetLastError() != ERROR_PATH_NOT_FOUND) return false;
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos || separator == 0) return false;
  return createDirectory(path.substr(0, separator)) && CreateDirectoryA(path.c_str(), nullptr);
}

// Removes an empty folder (or a link) and makes sure it is gone: Wine reports removing
// a folder on a read-only volume that is still there.
bool removeFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) && !paths::exists(path); }

// Deletes a folder with everything in it. A link (reparse point) is removed itself,
// never walked into.
bool removeTree(const std::string& directory) {
  bool done = true;
  for (const paths::Entry& entry : paths::listMatches(paths::joinPath(directory, "*"))) {
    const std::string path = paths::joinPath(directory, entry.name);
    if (entry.directory) {
      const DWORD attributes = GetFileAttributesA(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        done = removeFolder(path) && done;
      } else {
        done = removeTree(path) && done;
      }
    } else {
      done = paths::deleteFile(path) && done;
    }
  }
  if (!done) return false;
  if (removeFolder(directory)) return true;
  const DWORD attributes = GetFileAttributesA(directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
  SetFileAttributesA(directory.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  return removeFolder(directory);
}

// Copies the contents of one folder into another that exists, replacing files of the
// same names. For a move, each copy must have its source's size.
bool copyTree(const std::string& source, const std::string& destination, bool verifySizes) {
  for (const paths::Entry& entry : paths::listMatches(paths::joinPath(source, "*"))) {
    const std::string from = paths::joinPath(source, entry.name);
    const std::string to = paths::joinPath(destination, entry.name);
    if (to.size() >= MAX_PATH) return false;
    if (entry.directory) {
      if (!createDirectory(to) || !copyTree(from, to, verifySizes)) return false;
    } else if (!paths::copyFileSafely(from, to, false, verifySizes)) {
      return false;
    }
  }
  return true;
}

// After a move to another volume whose source could not be removed (wholly): the
// copies of what is still in the source are taken out of the destination again, and
// the folders that leaves empty, so that every file is in one place.
void removeCopiesOfRemaining(const std::string& source, const std::string& destination) {
  for (const paths::Entry& entry : paths::listMatches(paths::joinPath(source, "*"))) {
    const std::string copy = paths::joinPath(destination, entry.name);
    if (entry.directory) {
      removeCopiesOfRemaining(paths::joinPath(source, entry.name), copy);
      RemoveDirectoryA(copy.c_str());  // only when empty
    } else {
      paths::deleteFile(copy);
    }
  }
}

// DirCopy once both paths are absolute and checked.
bool copyDirectory(const std::string& source, const std::string& destination, bool overwrite, bool verifySizes) {
  // A folder copied into itself would grow without end.
  if (paths::isSameOrBelow(destination, source)) return false;
  const DWORD attributes = GetFileAttributesA(destination.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || !overwrite) return false;
    return copyTree(source, destination, verifySizes);
  }
  const std::string parent = paths::directoryPart(destination);
  if (!parent.empty() && !createDirectory(parent)) return false;
  const std::string staged = paths::unusedNameBeside(destination);
  if (staged.empty() || !CreateDirectoryA(staged.c_str(), nullptr)) return false;
  if (copyTree(source, staged, verifySizes) && MoveFileA(staged.c_str(), destination.c_str())) return true;
  removeTree(staged);
  return false;
}

bool absoluteDirectory(const Variant& argument, std::string& path) {
  return paths::makeAbsolute(argument.toText(), path) && paths::isDirectory(path);
}

struct DirectoryTotals {
  uint64_t size = 0;
  int64_t files = 0;
  int64_t directories = 0;
};

// False when the script was stopped during the walk.
bool measureTree(Engine& engine, const std::string& directory, bool recurse, DirectoryTotals& totals,
                 uint32_t& lastPump) {
  for (const paths::Entry& entry : paths::listMatches(paths::joinPath(directory, "*"))) {
    // The pump costs a trip to the window system, so a long walk asks every 20 ms
    // rather than before every entry.
    if (elapsedSince(lastPump, platform::tickCount()) >= 20) {
      for (;;) {
        const int state = pumpMessages(engine);
        if (state == PumpStopped) return false;
        if (state != PumpPaused) break;
        platform::sleepMilliseconds(10);
      }
      lastPump = platform::tickCount();
    }
    if (entry.directory) {
      ++totals.directories;
      if (recurse && !measureTree(engine, paths::joinPath(directory, entry.name), recurse, totals, lastPump)) {
        return false;
      }
    } else {
      ++totals.files;
      totals.size += entry.size;
    }
  }
  return true;
}

}  // namespace

int builtinDirCreate(Engine&, VariantList& args, Variant& result) {
  const std::string& path = args[0].toText();
  result.setInt32(!path.empty() && path.size() < MAX_PATH && createDirectory(path) ? 1 : 0);
  return 0;
}

int builtinDirRemove(Engine&, VariantList& args, Variant& result) {
  std::string path;
  result.setInt32(0);
  if (!absoluteDirectory(args[0], path) || isDriveRoot(path)) return 0;
  const bool link = (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const bool recurse = args[1].toDouble() != 0 && !link;
  const bool removed = recurse ? removeTree(path) : removeFolder(path);
  result.setInt32(removed ? 1 : 0);
  return 0;
}

int builtinDirCopy(Engine&, VariantList& args, Variant& result) {
  std::string source, destination;
  result.setInt32(0);
  if (!absoluteDirectory(args[0], source) || !paths::makeAbsolute(args[1].toText(), destination)) return 0;
  result.setInt32(copyDirectory(source, destination, args[2].toDouble() != 0, false) ? 1 : 0);
  return 0;
}

int builtinDirMove(Engine&, VariantList& args, Variant& result) {
  std::string source, destination;
  result.setInt32(0);
  if (!absoluteDirectory(args[0], source) || !paths::makeAbsolute(args[1].toText(), destination)) return 0;
  if (isDriveRoot(source) || paths::isSameOrBelow(destination, source)) return 0;
  const bool overwrite = args[2].toDouble() != 0;
  const bool destinationExists = paths::exists(destination);
  if (destinationExists && !overwrite) return 0;
  // Overwrite replaces a folder's contents; a file of that name is never given up for it.
  if (destinationExists && !paths::isDirectory(destination)) return 0;
  if (paths::onDifferentVolumes(source, destination)) {
    // The source goes only after every file has been copied in full, and what of it
    // cannot go (a read-only volume) goes from the copy again.
    if (!copyDirectory(source, destination, true, true)) return 0;
    if (removeTree(source)) {
      result.setInt32(1);
      return 0;
    }
    removeCopiesOfRemaining(source, destination);
    if (!destinationExists) RemoveDirectoryA(destination.c_str());  // only when empty
    return 0;
  }
  if (!destinationExists) {
    result.setInt32(MoveFileA(source.c_str(), destination.c_str()) ? 1 : 0);
    return 0;
  }
  std::string from = source + '\0';  // lists of names ended by an empty one
  std::string to = destination + '\0';
  SHFILEOPSTRUCTA operation{};
  operation.wFunc = FO_MOVE;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_SILENT | FOF_NOERRORUI;
  // The shell may report a move it could not do (Wine's does on a read-only volume): a
  // folder moved is a folder gone from its place.
  const bool moved = SHFileOperationA(&operation) == 0 && !operation.fAnyOperationsAborted && !paths::exists(source);
  result.setInt32(moved ? 1 : 0);
  return 0;
}

int builtinDirGetSize(Engine& engine, VariantList& args, Variant& result) {
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  std::string path;
  if (!absoluteDirectory(args[0], path)) {
    SetErrorMode(previousMode);
    result.setInt32(-1);
    setError(engine, 1);
    return 0;
  }
  const int32_t flag = args[1].toInt32();
  DirectoryTotals totals;
  uint32_t lastPump = platform::tickCount();
  const bool finished = measureTree(engine, path, (flag & 2) == 0, totals, lastPump);
  SetErrorMode(previousMode);
  if (!finished) return 1;  // the script ended meanwhile; nothing is left to report to
  if (flag & 1) {
    if (!result.setArray1D(3)) return 0;
    result.elementAt(0)->setInt64(static_cast<int64_t>(totals.size));
    result.elementAt(1)->setInt64(totals.files);
    result.elementAt(2)->setInt64(totals.directories);
  } else {
    result.setInt64(static_cast<int64_t>(totals.size));
  }
  return 0;
}

}  // namespace zarnik
