// Writing the archive: the mirror image of archive/script_archive.cpp, with the same
// masks and seeds from archive/archive_format.h.
#include "archive/archive_writer.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "archive/archive_adler32.h"
#include "archive/archive_codec.h"
#include "archive/script_archive.h"
#include "archive/script_archive_platform.h"
#include "core/limits.h"

namespace zarnik {
namespace {

namespace format = archive_format;

// Builds an archive in memory as a header, one record per member and an optional source map, then
// places it with a trailer behind a copy of the run-time. Lengths and sizes are masked words
// written ahead of their scrambled fields, and the key and name seeds are derived from those
// lengths. The sum of the plain key links the parts: buildArchive computes it once, and it seeds
// the contents of the member records and the source map. The finished archive then goes to
// writePackedExecutable, which computes the checksum while copying.
void appendScrambled(std::string& out, std::string field, uint32_t seed) {
  format::scramble(field, seed);
  out += field;
}

bool fitsFormat(size_t size) { return size <= UINT32_MAX; }

}  // namespace

bool prepareMember(const ArchiveMember& member, MemberRecordFields& record, bool allowCompression) {
  // Checked first because the sizes are narrowed to 32 bits further down.
  if (!fitsFormat(member.contents.size()) || !fitsFormat(member.name.size()) ||
      !fitsFormat(member.secondName.size())) {
    return false;
  }
  record.name = member.name;
  record.secondName = member.secondName;
  record.times = member.times;
  record.unpackedSize = static_cast<uint32_t>(member.contents.size());
  record.compressed = false;
  if (allowCompression) {
    std::string stream;
    // The stream must be strictly smaller, its own 8-byte header included, so empty contents stay
    // plain.
    if (compress(member.contents, stream) == CodecStatus::Ok && stream.size() < member.contents.size()) {
      record.compressed = true;
      record.stored = std::move(stream);
    }
  }
  if (!record.compressed) record.stored = member.contents;
  // The stored form is never larger than the contents, so this size fits as well.
  record.storedSize = static_cast<uint32_t>(record.stored.size());
  return true;
}

void appendArchiveHeader(std::string& out, const ArchiveLayout& layout) {
  format::appendLittleEndian32(out, layout.skipLength ^ format::SkipMask);
  out.append(layout.skipLength, '\0');
  out.push_back(static_cast<char>(layout.version));
  // The plain key's length seeds its scrambling, so it is written in front of the key where a
  // reader can get it first.
  auto keyLength = static_cast<uint32_t>(layout.key.size());
  format::appendLittleEndian32(out, keyLength ^ format::KeyLengthMask);
  appendScrambled(out, layout.key, format::keySeed(keyLength));
}

// keySum must belong to the key in the same archive's header, or the contents cannot be
// descrambled. Sizes and the compression flag are written as given, without comparing them to the
// stored bytes.
void appendMemberRecord(std::string& out, const MemberRecordFields& record, int32_t keySum) {
  appendScrambled(out, std::string(format::MemberTag), format::TagSeed);
  auto nameLength = static_cast<uint32_t>(record.name.size());
  format::appendLittleEndian32(out, nameLength ^ format::NameLengthMask);
  appendScrambled(out, record.name, format::nameSeed(nameLength));
  auto secondLength = static_cast<uint32_t>(record.secondName.size());
  format::appendLittleEndian32(out, secondLength ^ format::SecondNameMask);
  appendScrambled(out, record.secondName, format::secondNameSeed(secondLength));
  out.push_back(record.compressed ? 1 : 0);
  format::appendLittleEndian32(out, record.storedSize ^ format::SizeMask);
  format::appendLittleEndian32(out, record.unpackedSize ^ format::SizeMask);
  // Each time is written as two words, the high one first: 0x0000000100000002 becomes 01 00 00 00
  // 02 00 00 00.
  format::appendLittleEndian32(out, static_cast<uint32_t>(record.times.creation >> 32));
  format::appendLittleEndian32(out, static_cast<uint32_t>(record.times.creation));
  format::appendLittleEndian32(out, static_cast<uint32_t>(record.times.lastWrite >> 32));
  format::appendLittleEndian32(out, static_cast<uint32_t>(record.times.lastWrite));
  appendScrambled(out, record.stored, format::contentSeed(keySum));
}

void appendTrailer(std::string& image, uint32_t archiveOffset) {
  Adler32 checksum;
  // The checksum and the covered length are both taken before the first trailer word is appended,
  // so neither includes the trailer.
  checksum.update(image.data(), image.size());
  auto covered = static_cast<uint32_t>(image.size());
  format::appendLittleEndian32(image, covered ^ format::TrailerMask);
  format::appendLittleEndian32(image, archiveOffset ^ format::TrailerMask);
  format::appendLittleEndian32(image, checksum.value() ^ format::TrailerMask);
}

std::string randomArchiveKey() {
  std::random_device source;
  std::mt19937 generator(source());
  std::string key(32, '\0');
  // Keeps the low byte of each output. Zero bytes may occur, so the key has to be handled by its
  // length and not as a C string.
  for (char& c : key) c = static_cast<char>(generator());
  return key;
}

void appendSourceMapRecord(std::string& out, const SourceMap& sources, int32_t keySum) {
  appendScrambled(out, std::string(format::SourceMapTag), format::TagSeed);
  std::string bytes = encodeSourceMap(sources);
  // The size has to be written before the bytes are moved away in the next statement.
  format::appendLittleEndian32(out, static_cast<uint32_t>(bytes.size()) ^ format::SizeMask);
  appendScrambled(out, std::move(bytes), format::contentSeed(keySum));
}

void appendRunSettingsRecord(std::string& out, const RunSettings& settings, int32_t keySum) {
  appendScrambled(out, std::string(format::RunSettingsTag), format::TagSeed);
  std::string bytes = encodeRunSettings(settings);
  format::appendLittleEndian32(out, static_cast<uint32_t>(bytes.size()) ^ format::SizeMask);
  appendScrambled(out, std::move(bytes), format::contentSeed(keySum));
}

bool buildArchive(const std::vector<ArchiveMember>& members, const ArchiveLayout& layout, std::string& archive,
                  std::string& error, const SourceMap* sources, const RunSettings* settings) {
  archive.clear();
  if (layout.key.size() > static_cast<size_t>(MaxArchiveKeyLength)) {
    error = "the archive key is longer than " + std::to_string(MaxArchiveKeyLength) + " bytes";
    return false;
  }
  std::set<std::string> names;
  for (const ArchiveMember& member : members) {
    if (!names.insert(member.name).second) {
      error = "the member name \"" + member.name + "\" is used twice";
      return false;
    }
  }
  appendArchiveHeader(archive, layout);
  int32_t keySum = format::keySum(layout.key);
  for (const ArchiveMember& member : members) {
    MemberRecordFields record;
    if (!prepareMember(member, record)) {
      error = "the member \"" + member.name + "\" is too large";
      return false;
    }
    appendMemberRecord(archive, record, keySum);
  }
  if (sources && !sources->empty()) appendSourceMapRecord(archive, *sources, keySum);
  if (settings && !settings->empty()) appendRunSettingsRecord(archive, *settings, keySum);
  return true;
}

bool writePackedExecutable(const std::string& runtimePath, const std::string& archive, const std::string& outputPath,
                           std::string& error) {
  FilePointer runtime(std::fopen(runtimePath.c_str(), "rb"));
  if (!runtime) {
    error = "cannot open the run-time " + runtimePath;
    return false;
  }
  // An archive that opens is ours and is replaced; anything else after the image
  // belongs to the run-time.
  uint64_t runtimeLength = UINT64_MAX;
  // If no archive opens, the length stays at its maximum and the copy below runs to the end of the
  // file.
  if (ScriptArchive existing; openArchive(runtimePath, existing) == ArchiveError::None) {
    runtimeLength = existing.archiveStart;
  }
  // Created in the output's own directory, so the final step is a replacement within one directory
  // and a failed run leaves the old output in place.
  std::string staged = archive_platform::createTemporaryFile(archive_platform::directoryOf(outputPath));
  if (staged.empty()) {
    error = "cannot create a file beside " + outputPath;
    return false;
  }
  FilePointer output(std::fopen(staged.c_str(), "wb"));
  bool written = static_cast<bool>(output);

  // The run-time is copied block by block; the checksum runs over everything that
  // precedes the trailer.
  Adler32 checksum;
  uint64_t runtimeSize = 0;
  std::vector<char> block(ArchiveBlockSize);
  while (written && runtimeSize < runtimeLength) {
    // Shortens the last block so that nothing of an old archive is copied or enters the checksum.
    const uint64_t wanted = std::min<uint64_t>(block.size(), runtimeLength - runtimeSize);
    size_t size = std::fread(block.data(), 1, static_cast<size_t>(wanted), runtime.get());
    if (size == 0) break;
    checksum.update(block.data(), size);
    written = std::fwrite(block.data(), 1, size, output.get()) == size;
    runtimeSize += size;
  }
  // A read of zero bytes ends the loop both at the end of the file and on an error; this tells
  // them apart.
  if (written && std::ferror(runtime.get())) {
    std::remove(staged.c_str());
    error = "cannot read the run-time " + runtimePath;
    return false;
  }
  // Added in 64 bits so that a total too large for the trailer's 32-bit words is seen before it is
  // narrowed.
  uint64_t covered = runtimeSize + archive.size();
  if (covered > UINT32_MAX) {
    std::remove(staged.c_str());
    error = "the packed executable would exceed 4 GiB";
    return false;
  }
  if (written) {
    // Adler-32 depends on byte order, so the archive must follow the run-time here as it does in
    // the file. With a run-time of 1,000 bytes and an archive of 200, the trailer records 1,200
    // covered bytes and offset 1,000, and the file has 1,212 bytes.
    checksum.update(archive.data(), archive.size());
    std::string trailer;
    format::appendLittleEndian32(trailer, static_cast<uint32_t>(covered) ^ format::TrailerMask);
    format::appendLittleEndian32(trailer, static_cast<uint32_t>(runtimeSize) ^ format::TrailerMask);
    format::appendLittleEndian32(trailer, checksum.value() ^ format::TrailerMask);
    written = std::fwrite(archive.data(), 1, archive.size(), output.get()) == archive.size() &&
              std::fwrite(trailer.data(), 1, trailer.size(), output.get()) == trailer.size();
  }
  // Buffered data may fail to reach the disk only on closing, so the result counts as a write.
  // release() keeps the pointer from closing the file again, and the file is closed before it is
  // moved.
  if (output && std::fclose(output.release()) != 0) written = false;
  if (!written || !archive_platform::replaceFile(staged, outputPath)) {
    std::remove(staged.c_str());
    error = "cannot write " + outputPath;
    return false;
  }
  return true;
}

}  // namespace zarnik
