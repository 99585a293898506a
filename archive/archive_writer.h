// The archive writer used by the packer (tools/packer.cpp) and by the tests: builds
// member records, the header with its key, and appends the whole archive and its
// checksummed trailer to a copy of the run-time.
//
// The building blocks take their fields as given, so tests can also write archives
// that lie; buildArchive and writePackedExecutable are the checked path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/run_settings.h"
#include "core/source_map.h"

namespace zarnik {

struct ArchiveMember {
  std::string name;        // what the script asks for; letter case matters
  std::string secondName;  // carried in the archive, never read back (the packer puts the source path)
  std::string contents;
  archive_format::FileTimes times;
};

// A member record's fields as they are written, contents not yet scrambled.
struct MemberRecordFields {
  std::string name;
  std::string secondName;
  bool compressed = false;
  std::string stored;  // the compressed stream or the plain contents
  uint32_t storedSize = 0;
  uint32_t unpackedSize = 0;
  archive_format::FileTimes times;
};

struct ArchiveLayout {
  std::string key;           // the descrambled key field; its sum seeds the contents
  uint32_t skipLength = 0;   // bytes between the skip word and the version byte
  uint8_t version = archive_format::FormatVersion;
};

// Compresses the contents and keeps the compressed form only when it is smaller.
// False when the member is too large for the format's 32-bit sizes.
bool prepareMember(const ArchiveMember& member, MemberRecordFields& record, bool allowCompression = true);

void appendArchiveHeader(std::string& out, const ArchiveLayout& layout);
void appendMemberRecord(std::string& out, const MemberRecordFields& record, int32_t keySum);
// Appends the trailer for an image whose archive starts at archiveOffset; the checksum
// covers every byte of `image` before the trailer.
void appendTrailer(std::string& image, uint32_t archiveOffset);

// A key of random bytes for a new archive.
std::string randomArchiveKey();

// The record of where the script's lines came from, after the last member.
void appendSourceMapRecord(std::string& out, const SourceMap& sources, int32_t keySum);

// The record of the run's settings, after the source map.
void appendRunSettingsRecord(std::string& out, const RunSettings& settings, int32_t keySum);

// The header, every member record and, when given, the source map and the run's
// settings (left out when they are all defaults); false with a message for a key
// above 256 bytes, a name used twice or a member too large.
bool buildArchive(const std::vector<ArchiveMember>& members, const ArchiveLayout& layout, std::string& archive,
                  std::string& error, const SourceMap* sources = nullptr, const RunSettings* settings = nullptr);

// Writes a copy of the run-time with `archive` and the trailer appended. A run-time
// that is itself a packed executable contributes only what precedes its archive, so
// packing again replaces the old archive. The output is written beside its final
// path and moved there only when complete.
bool writePackedExecutable(const std::string& runtimePath, const std::string& archive, const std::string& outputPath,
                           std::string& error);

}  // namespace zarnik
