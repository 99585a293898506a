// ScriptArchive: the reader of the archive appended to a packed executable. It checks
// the trailer's checksum over the whole file, finds members by name, and restores a
// member into memory (the script) or into a file (FileInstall) in 64 KiB blocks.
//
// Every number read from the file is checked against the file before it is used:
// a damaged or forged archive is refused, never followed outside its bounds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "archive/archive_format.h"
#include "archive/run_settings.h"
#include "core/source_map.h"

namespace zarnik {

enum class ArchiveError : int {
  None = 0,
  CannotOpen = 1,     // the executable cannot be opened or read
  Malformed = 2,      // the trailer or header is impossible (offsets, key length above 256)
  BadChecksum = 3,
  BadVersion = 4,
  DamagedMember = 5,  // a member record or its contents do not decode
  NoSuchMember = 6,
  CannotWrite = 7,    // the destination of an extraction cannot be written
  NoTempFile = 9,
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// An open archive; closed when it goes out of scope or by closeArchive.
struct ScriptArchive {
  FilePointer file;
  uint64_t archiveStart = 0;  // where the run-time ends and the archive begins
  uint64_t membersStart = 0;
  uint64_t membersEnd = 0;  // the trailer starts here
  int32_t keySum = 0;
  std::string key;          // the descrambled key field, at most 256 bytes
};

// The full path of the running executable, whose archive the run-time reads.
std::string runningExecutablePath();

ArchiveError openArchive(const std::string& executablePath, ScriptArchive& archive);

// The member's contents, exactly its unpacked size.
ArchiveError readMember(ScriptArchive& archive, std::string_view name, std::string& contents);

// Writes the member to `destination` and gives it the member's file times. The
// destination is replaced only once the member is fully restored: a failure leaves an
// existing file as it was. A read-only destination is never replaced (CannotWrite).
ArchiveError extractMember(ScriptArchive& archive, std::string_view name, const std::string& destination);

// The record of where the script's lines came from, which the packer writes after the
// last member. The member list ends before it, so no member search (FileInstall's
// among them) can ever reach it. NoSuchMember when the archive has none (packed
// without it), DamagedMember when it does not decode; sources is then empty.
ArchiveError readSourceMap(ScriptArchive& archive, SourceMap& sources);

// The run's settings, which the packer writes after the source map (or after the last
// member when there is no map). NoSuchMember when the archive has none (packed
// without any, or by an older packer), DamagedMember when they do not decode;
// settings then holds the defaults.
ArchiveError readRunSettings(ScriptArchive& archive, RunSettings& settings);

void closeArchive(ScriptArchive& archive);

}  // namespace zarnik
