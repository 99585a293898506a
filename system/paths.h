// Paths as the file-management built-ins see them: made absolute, tested for
// existence and for being a directory, split, listed by pattern, and files copied so
// that a failure never leaves a half-written target behind. Windows only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarnik::paths {

// The full form of a path with one trailing backslash removed (a drive's root keeps
// it, since "C:" alone names the drive's working directory). False when the system
// cannot make it absolute or the result would not fit in MAX_PATH: a path is refused
// rather than cut, so nothing is ever done to a shorter path than the one named.
bool makeAbsolute(const std::string& path, std::string& full);

bool hasWildcards(const std::string& path);
bool isReadOnly(const std::string& path);
bool isDirectory(const std::string& path);
// A pattern exists when something matches it; any other path when its attributes
// can be read.
bool exists(const std::string& path);

// The directory part with its separator ("" when there is none) and the rest.
std::string directoryPart(const std::string& path);
std::string namePart(const std::string& path);
std::string joinPath(const std::string& directory, const std::string& name);

// Whether two absolute paths lie on different volumes: their drives when either has
// one, else (network paths) their directory parts, ignoring letter case.
bool onDifferentVolumes(const std::string& first, const std::string& second);

// True when `inner` is `outer` or lies below it (letter case ignored).
bool isSameOrBelow(const std::string& inner, const std::string& outer);

struct Entry {
  std::string name;
  bool directory = false;
  uint64_t size = 0;
};
// Every entry matching a pattern except "." and "..", read completely before the
// caller changes anything in the folder.
std::vector<Entry> listMatches(const std::string& pattern);

// Copies a file to a temporary name beside the target and moves it over the target
// once the copy is complete: the target is either its old self or the whole new file.
// With `keepExisting` an existing target is a failure. For a move, `verifySize` also
// asks that the source still has the size of the copy, so that a source that changed
// meanwhile is not deleted with data the copy lacks.
bool copyFileSafely(const std::string& source, const std::string& target, bool keepExisting, bool verifySize);

// Moves a file to another volume: the complete copy takes the target's place (an
// existing target steps aside under a temporary name), then the source is deleted.
// When the source cannot be deleted, the copy goes and the target comes back, so a
// failed move leaves both places as they were.
bool moveFileAcrossVolumes(const std::string& source, const std::string& target, bool keepExisting);

// Deletes a file and makes sure it is gone: a system may report a delete it could not
// do (Wine does on a read-only volume, where it learns of the failure only after
// answering). removeFile leaves a read-only file alone; deleteFile deletes it too.
bool removeFile(const std::string& path);
bool deleteFile(const std::string& path);

// Staging names: never used twice in one run, so nothing the system cached under an
// earlier one (the profile functions keep recent files) can stand for a new file.
// createStagingFile makes a new empty file in `directory` (".": the working one);
// unusedNameBeside gives a name beside `path` for a folder staged before it is
// renamed into place. Both give "" when no name fits in MAX_PATH.
std::string createStagingFile(const std::string& directory);
std::string unusedNameBeside(const std::string& path);

}  // namespace zarnik::paths
