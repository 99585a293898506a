// Reading the archive: trailer and checksum, header and key, member search, and the
// two ways of restoring a member. Reads never pass the start of the trailer, so a
// length that points beyond the archive is caught before anything is allocated.
#include "archive/script_archive.h"

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "archive/archive_adler32.h"
#include "archive/archive_codec.h"
#include "archive/script_archive_platform.h"
#include "core/limits.h"

namespace zarnik {
namespace {

namespace format = archive_format;

// A position-tracking view of the archive file that refuses to read past `end`.
class ArchiveCursor {
 public:
  // The constructor only records the position and does not move the stream, so callers seek before
  // their first read.
  ArchiveCursor(std::FILE* file, uint64_t position, uint64_t end) : file_(file), position_(position), end_(end) {}

  // A position equal to `end_` is allowed and leaves nothing to read. The LONG_MAX test is needed
  // because fseek takes a long, which the cast would otherwise wrap. `position_` changes only
  // after fseek succeeds.
  bool seek(uint64_t position) {
    if (position > end_ || position > static_cast<uint64_t>(LONG_MAX)) return false;
    if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) return false;
    position_ = position;
    return true;
  }

  // The subtraction cannot wrap because seek and read both keep `position_` at or below `end_`.
  uint64_t remaining() const { return end_ - position_; }
  uint64_t position() const { return position_; }

  // A short fread fails the whole read and leaves `position_` where it was, although the stream
  // itself may have moved. Seek again before using the cursor after a failure.
  bool read(void* buffer, size_t size) {
    if (size > remaining()) return false;
    if (std::fread(buffer, 1, size, file_) != size) return false;
    position_ += size;
    return true;
  }

  // The four bytes are taken as little-endian whatever the host's byte order, then XORed with the
  // mask. A mask of 0 reads a plain word, as the file times need.
  bool readWord(uint32_t mask, uint32_t& value) {
    uint8_t bytes[4];
    if (!read(bytes, sizeof bytes)) return false;
    value = format::loadLittleEndian32(bytes) ^ mask;
    return true;
  }

  // The length is compared with the bytes left before the resize, so a damaged length such as
  // 0xFFFFFFFF fails here instead of asking for 4 GiB. The field is then descrambled in place.
  bool readScrambled(uint32_t length, uint32_t seed, std::string& field) {
    if (length > remaining()) return false;
    field.resize(length);
    if (!read(field.data(), length)) return false;
    format::scramble(field, seed);
    return true;
  }

  // Testing the size first also keeps `position_ + size` from overflowing.
  bool skip(uint64_t size) { return size <= remaining() && seek(position_ + size); }

 private:
  std::FILE* file_;
  uint64_t position_;
  uint64_t end_;
};

// readMemberHeader fills everything but `compressed`, which findMember derives from the flag byte.
// `contentsStart` is an offset from the start of the executable, not of the archive.
struct MemberRecord {
  bool compressed = false;
  uint32_t storedSize = 0;
  uint32_t unpackedSize = 0;
  format::FileTimes times;
  uint64_t contentsStart = 0;
};

// Leaves the stream at the end of the file, so whoever reads next has to seek first.
bool fileSize(std::FILE* file, uint64_t& size) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  if (end < 0) return false;
  size = static_cast<uint64_t>(end);
  return true;
}

// Sums the file from byte 0, so the program in front of the archive is covered too. It moves the
// stream behind any cursor's back, so a cursor must seek afterwards.
ArchiveError checkCovered(std::FILE* file, uint64_t coveredLength, uint32_t expected) {
  if (std::fseek(file, 0, SEEK_SET) != 0) return ArchiveError::CannotOpen;
  std::vector<uint8_t> block(ArchiveBlockSize);
  Adler32 checksum;
  for (uint64_t left = coveredLength; left > 0;) {
    // The last block is usually shorter: with 64 KiB blocks, 150000 bytes are read as 65536, 65536
    // and 18928.
    size_t size = left < block.size() ? static_cast<size_t>(left) : block.size();
    if (std::fread(block.data(), 1, size, file) != size) return ArchiveError::CannotOpen;
    checksum.update(block.data(), size);
    left -= size;
  }
  return checksum.value() == expected ? ArchiveError::None : ArchiveError::BadChecksum;
}

// Reads the member record at the cursor up to its contents. NoSuchMember when the
// tag there is not a member's: the list ends at the first record that is not one.
ArchiveError readMemberHeader(ArchiveCursor& cursor, std::string& name, uint8_t& flag, MemberRecord& member) {
  std::string tag;
  // Running out of bytes counts as the end of the list as well, which is what happens when the
  // last member ends right at the trailer.
  if (!cursor.readScrambled(4, format::TagSeed, tag) || tag != format::MemberTag) return ArchiveError::NoSuchMember;
  uint32_t nameLength = 0;
  uint32_t secondNameLength = 0;
  uint32_t timeWords[4] = {};
  // The order of this chain is the record's layout, and || stops at the first failure. The name
  // length must be read before the name because it gives both the size and the seed.
  if (!cursor.readWord(format::NameLengthMask, nameLength) ||
      !cursor.readScrambled(nameLength, format::nameSeed(nameLength), name) ||
      !cursor.readWord(format::SecondNameMask, secondNameLength) ||
      !cursor.skip(secondNameLength) ||  // the second name is carried but never used
      !cursor.read(&flag, 1) ||
      !cursor.readWord(format::SizeMask, member.storedSize) ||
      !cursor.readWord(format::SizeMask, member.unpackedSize)) {
    return ArchiveError::DamagedMember;
  }
  for (uint32_t& word : timeWords) {
    if (!cursor.readWord(0, word)) return ArchiveError::DamagedMember;
  }
  // With this check done once here, the contents are known to end before the trailer, whichever
  // way a caller goes on to read or skip them.
  if (member.storedSize > cursor.remaining()) return ArchiveError::DamagedMember;
  // The high word comes first: words 1 and 2 make 0x100000002. The cast must precede the shift,
  // since shifting a 32-bit value by 32 is undefined.
  member.times.creation = static_cast<uint64_t>(timeWords[0]) << 32 | timeWords[1];
  member.times.lastWrite = static_cast<uint64_t>(timeWords[2]) << 32 | timeWords[3];
  member.contentsStart = cursor.position();
  return ArchiveError::None;
}

// Walks the list from its start on every call and compares names exactly, case included. With
// duplicate names the first record wins. `member` is meaningful only when None is returned,
// because each record passed on the way overwrites it.
ArchiveError findMember(ScriptArchive& archive, std::string_view name, MemberRecord& member) {
  // The file pointer is null after closeArchive or a failed openArchive, so using such an archive
  // ends here.
  if (!archive.file) return ArchiveError::CannotOpen;
  ArchiveCursor cursor(archive.file.get(), 0, archive.membersEnd);
  if (!cursor.seek(archive.membersStart)) return ArchiveError::DamagedMember;
  for (;;) {
    std::string memberName;
    uint8_t flag = 0;
    if (ArchiveError error = readMemberHeader(cursor, memberName, flag, member); error != ArchiveError::None) {
      return error;
    }
    if (memberName == name) {
      // Only the flag value 1 means compressed; any other value is treated as stored.
      member.compressed = flag == 1;
      // A stored member is its own unpacked form; sizes that disagree are a lie.
      if (!member.compressed && member.storedSize != member.unpackedSize) return ArchiveError::DamagedMember;
      return ArchiveError::None;
    }
    // Contents of other members are stepped over without being read or descrambled.
    if (!cursor.skip(member.storedSize)) return ArchiveError::DamagedMember;
  }
}

// Descrambles the member's stored bytes into `output` block by block.
ArchiveError copyContents(ScriptArchive& archive, const MemberRecord& member, std::FILE* output) {
  ArchiveCursor cursor(archive.file.get(), 0, archive.membersEnd);
  if (!cursor.seek(member.contentsStart)) return ArchiveError::DamagedMember;
  // One scrambler serves all blocks and must see them in file order. It starts from the same seed
  // readMember uses for its single pass, so it has to be created outside the loop.
  format::Scrambler scrambler(format::contentSeed(archive.keySum));
  std::vector<uint8_t> block(ArchiveBlockSize);
  for (uint32_t left = member.storedSize; left > 0;) {
    size_t size = left < block.size() ? left : block.size();
    if (!cursor.read(block.data(), size)) return ArchiveError::DamagedMember;
    scrambler.apply(block.data(), size);
    if (std::fwrite(block.data(), 1, size, output) != size) return ArchiveError::CannotWrite;
    left -= static_cast<uint32_t>(size);
  }
  return ArchiveError::None;
}

// Copies until the input ends, not until `expectedSize` is reached, so a file that is too long is
// noticed as well as one that is too short.
ArchiveError copyFile(std::FILE* input, std::FILE* output, uint32_t expectedSize) {
  std::vector<uint8_t> block(ArchiveBlockSize);
  uint64_t copied = 0;
  for (;;) {
    size_t size = std::fread(block.data(), 1, block.size(), input);
    if (size == 0) break;
    if (std::fwrite(block.data(), 1, size, output) != size) return ArchiveError::CannotWrite;
    copied += size;
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  if (std::ferror(input) || copied != expectedSize) return ArchiveError::DamagedMember;
  return ArchiveError::None;
}

// Restores the member from the descrambled temporary file into `staged`.
ArchiveError restoreInto(const std::string& descrambled, const std::string& staged, const MemberRecord& member) {
  // A failure may leave a partial `staged` file behind; extractMember is the one that removes it.
  FilePointer input(std::fopen(descrambled.c_str(), "rb"));
  FilePointer output(std::fopen(staged.c_str(), "wb"));
  if (!input) return ArchiveError::NoTempFile;
  if (!output) return ArchiveError::CannotWrite;
  ArchiveError error = ArchiveError::None;
  if (member.compressed) {
    CodecStatus status = decompressFile(input.get(), output.get(), member.unpackedSize);
    // A failed write is kept apart from bad data, so a full disk is not reported as a damaged
    // member.
    if (status == CodecStatus::WriteFailed) error = ArchiveError::CannotWrite;
    else if (status != CodecStatus::Ok) error = ArchiveError::DamagedMember;
  } else {
    error = copyFile(input.get(), output.get(), member.unpackedSize);
  }
  // Buffered bytes may reach the disk only in fclose, so its result decides success too. release()
  // hands the file over so that the deleter does not close it again, and an earlier error is kept
  // over this one.
  if (std::fclose(output.release()) != 0 && error == ArchiveError::None) error = ArchiveError::CannotWrite;
  return error;
}

}  // namespace

std::string runningExecutablePath() { return archive_platform::runningExecutablePath(); }

// Works on a local file handle and moves it into `archive` as the last step. After any failure
// `archive.file` is therefore null, and member lookups answer CannotOpen.
ArchiveError openArchive(const std::string& executablePath, ScriptArchive& archive) {
  closeArchive(archive);
  FilePointer file(std::fopen(executablePath.c_str(), "rb"));
  if (!file) return ArchiveError::CannotOpen;
  uint64_t size = 0;
  if (!fileSize(file.get(), size)) return ArchiveError::CannotOpen;
  // Without this check the subtraction below would wrap for a file shorter than the trailer.
  if (size < format::TrailerSize) return ArchiveError::Malformed;
  uint64_t trailerStart = size - format::TrailerSize;

  // This first cursor spans the whole file because it has to read the trailer itself.
  ArchiveCursor cursor(file.get(), 0, size);
  uint32_t coveredLength = 0;
  uint32_t archiveOffset = 0;
  uint32_t checksum = 0;
  if (!cursor.seek(trailerStart) || !cursor.readWord(format::TrailerMask, coveredLength) ||
      !cursor.readWord(format::TrailerMask, archiveOffset) || !cursor.readWord(format::TrailerMask, checksum)) {
    return ArchiveError::CannotOpen;
  }
  // A covered length that reaches into the trailer cannot have been checksummed by
  // the writer; it means the trailer is not ours.
  if (coveredLength > trailerStart) return ArchiveError::BadChecksum;
  // The checksum is verified before the header is parsed, so a changed byte in the covered range
  // is reported as BadChecksum and not as some later parsing error.
  if (ArchiveError error = checkCovered(file.get(), coveredLength, checksum); error != ArchiveError::None) {
    return error;
  }

  // From here on the trailer is out of reach. An archive offset equal to `trailerStart` passes the
  // seek, but the first readWord then fails and gives Malformed.
  cursor = ArchiveCursor(file.get(), 0, trailerStart);
  uint32_t skipLength = 0;
  uint8_t version = 0;
  uint32_t keyLength = 0;
  if (!cursor.seek(archiveOffset) || !cursor.readWord(format::SkipMask, skipLength) || !cursor.skip(skipLength) ||
      !cursor.read(&version, 1)) {
    return ArchiveError::Malformed;
  }
  if (version != format::FormatVersion) return ArchiveError::BadVersion;
  // The key length is bounded before the key is read; a length of 0 passes and gives an empty key.
  if (!cursor.readWord(format::KeyLengthMask, keyLength) || keyLength > MaxArchiveKeyLength ||
      !cursor.readScrambled(keyLength, format::keySeed(keyLength), archive.key)) {
    return ArchiveError::Malformed;
  }
  // The sum is kept because it seeds the contents of every member and of the source map.
  archive.keySum = format::keySum(archive.key);
  archive.archiveStart = archiveOffset;
  // The first member record follows the key directly, so the cursor already stands on it.
  archive.membersStart = cursor.position();
  archive.membersEnd = trailerStart;
  archive.file = std::move(file);
  return ArchiveError::None;
}

// Holds the stored form in memory, and for a compressed member the unpacked form beside it.
// `contents` is cleared first, so a missing member does not leave earlier text there.
ArchiveError readMember(ScriptArchive& archive, std::string_view name, std::string& contents) {
  contents.clear();
  MemberRecord member;
  if (ArchiveError error = findMember(archive, name, member); error != ArchiveError::None) return error;
  ArchiveCursor cursor(archive.file.get(), 0, archive.membersEnd);
  std::string stored;
  if (!cursor.seek(member.contentsStart) ||
      !cursor.readScrambled(member.storedSize, format::contentSeed(archive.keySum), stored)) {
    return ArchiveError::DamagedMember;
  }
  // findMember has already made sure that the two sizes agree, so the stored bytes have the
  // promised length.
  if (!member.compressed) {
    contents = std::move(stored);
    return ArchiveError::None;
  }
  if (decompress(stored, contents, member.unpackedSize) != CodecStatus::Ok) return ArchiveError::DamagedMember;
  return ArchiveError::None;
}

ArchiveError extractMember(ScriptArchive& archive, std::string_view name, const std::string& destination) {
  MemberRecord member;
  if (ArchiveError error = findMember(archive, name, member); error != ArchiveError::None) return error;
  if (archive_platform::isReadOnlyFile(destination)) return ArchiveError::CannotWrite;

  std::string descrambled = archive_platform::createTemporaryFile(archive_platform::temporaryDirectory());
  if (descrambled.empty()) return ArchiveError::NoTempFile;
  ArchiveError error = ArchiveError::None;
  {
    FilePointer output(std::fopen(descrambled.c_str(), "wb"));
    if (!output) {
      error = ArchiveError::NoTempFile;
    } else {
      error = copyContents(archive, member, output.get());
      if (std::fclose(output.release()) != 0 && error == ArchiveError::None) error = ArchiveError::CannotWrite;
    }
  }

  // The member is restored beside the destination and moved over it only when
  // complete, so a damaged member or a full disk never leaves a half-written file.
  std::string staged;
  if (error == ArchiveError::None) {
    staged = archive_platform::createTemporaryFile(archive_platform::directoryOf(destination));
    error = staged.empty() ? ArchiveError::CannotWrite : restoreInto(descrambled, staged, member);
  }
  std::remove(descrambled.c_str());
  if (error == ArchiveError::None && !archive_platform::replaceFile(staged, destination)) {
    error = ArchiveError::CannotWrite;
  }
  if (error != ArchiveError::None) {
    if (!staged.empty()) std::remove(staged.c_str());
    return error;
  }
  // The contents are in place; times that cannot be set do not undo the extraction.
  archive_platform::setFileTimes(destination, member.times);
  return ArchiveError::None;
}

namespace {

// Moves the cursor past the last member record, to where the records after the
// members begin.
ArchiveError skipMembers(ArchiveCursor& cursor, const ScriptArchive& archive) {
  if (!cursor.seek(archive.membersStart)) return ArchiveError::DamagedMember;
  for (;;) {
    const uint64_t recordStart = cursor.position();
    std::string name;
    uint8_t flag = 0;
    MemberRecord member;
    ArchiveError error = readMemberHeader(cursor, name, flag, member);
    if (error == ArchiveError::NoSuchMember) {
      return cursor.seek(recordStart) ? ArchiveError::None : ArchiveError::DamagedMember;
    }
    if (error != ArchiveError::None) return error;
    if (!cursor.skip(member.storedSize)) return ArchiveError::DamagedMember;
  }
}

// The next record after the members if it has the tag: its bytes, descrambled.
// NoSuchMember (the cursor back where it was) when the next record is another or
// there is none.
ArchiveError readTaggedRecord(ArchiveCursor& cursor, const ScriptArchive& archive, std::string_view wanted,
                              std::string& bytes) {
  const uint64_t recordStart = cursor.position();
  std::string tag;
  if (!cursor.readScrambled(4, format::TagSeed, tag) || tag != wanted) {
    return cursor.seek(recordStart) ? ArchiveError::NoSuchMember : ArchiveError::DamagedMember;
  }
  uint32_t size = 0;
  if (!cursor.readWord(format::SizeMask, size) ||
      !cursor.readScrambled(size, format::contentSeed(archive.keySum), bytes)) {
    return ArchiveError::DamagedMember;
  }
  return ArchiveError::None;
}

}  // namespace

ArchiveError readSourceMap(ScriptArchive& archive, SourceMap& sources) {
  sources = SourceMap{};
  if (!archive.file) return ArchiveError::CannotOpen;
  ArchiveCursor cursor(archive.file.get(), 0, archive.membersEnd);
  if (ArchiveError error = skipMembers(cursor, archive); error != ArchiveError::None) return error;
  std::string bytes;
  if (ArchiveError error = readTaggedRecord(cursor, archive, format::SourceMapTag, bytes);
      error != ArchiveError::None) {
    return error;
  }
  if (!decodeSourceMap(bytes, sources)) {
    sources = SourceMap{};
    return ArchiveError::DamagedMember;
  }
  return ArchiveError::None;
}

ArchiveError readRunSettings(ScriptArchive& archive, RunSettings& settings) {
  settings = RunSettings{};
  if (!archive.file) return ArchiveError::CannotOpen;
  ArchiveCursor cursor(archive.file.get(), 0, archive.membersEnd);
  if (ArchiveError error = skipMembers(cursor, archive); error != ArchiveError::None) return error;
  std::string bytes;
  ArchiveError error = readTaggedRecord(cursor, archive, format::SourceMapTag, bytes);
  if (error == ArchiveError::None || error == ArchiveError::NoSuchMember) {
    error = readTaggedRecord(cursor, archive, format::RunSettingsTag, bytes);
  }
  if (error != ArchiveError::None) return error;
  if (!decodeRunSettings(bytes, settings)) return ArchiveError::DamagedMember;
  return ArchiveError::None;
}

// May be called on an archive that is already closed, as openArchive does with a fresh one;
// resetting a null pointer closes nothing.
void closeArchive(ScriptArchive& archive) {
  archive.file.reset();
  archive.key.clear();
  archive.keySum = 0;
  archive.archiveStart = archive.membersStart = archive.membersEnd = 0;
}

}  // namespace zarnik
