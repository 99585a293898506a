// The archive reader over images built by the writer: members in memory and in files,
// the checks of openArchive, and archives whose numbers lie.
#include <doctest/doctest.h>

#include <string>

#include "archive/archive_codec.h"
#include "archive/script_archive.h"
#include "archive/script_archive_platform.h"
#include "archive_fixture.h"

using namespace zarnik;
using test::packedImage;
using test::record;

// Builds packed images in memory, writes them to a scratch directory and opens them through
// openArchive, then reads members with readMember or extractMember. Damage is applied at two
// depths: some images fail while being opened, others carry a valid checksum and header and fail
// when the member is read. To reach the second kind, the trailer is computed after the damage, by
// packedImage or withWord. The last cases run the writer's own path, buildArchive and then
// writePackedExecutable, and read the result back.
TEST_SUITE_BEGIN("archive");

namespace {

// The two values lie 2^44 units apart, about 20 days, so exchanging the two fields on the way
// through the archive would fail the lastWrite comparison.
constexpr archive_format::FileTimes SomeTimes{0x01D9A1B2C3D4E5F0ull, 0x01D9B1B2C3D4E5F0ull};

// An image on disk together with the result of opening it. The member order matters: path is
// derived from scratch, and archive is destroyed before the directory holding its file is removed.
// Keep one alive at a time, because the directory name depends just on a fixed prefix and the
// process id, and a second instance would empty the first one's directory.
struct OpenedImage {
  test::ScratchDirectory scratch{"zarnik-archive"};
  std::string path = scratch.file("packed.exe");
  ScriptArchive archive;
  ArchiveError error;

  explicit OpenedImage(const std::string& image) {
    test::writeFile(path, image);
    // The result is stored rather than required, so the same helper serves images that must be
    // refused.
    error = openArchive(path, archive);
  }
};

// Offsets inside an image built by packedImage with testLayout().
size_t archiveStart() { return test::fakeRuntime().size(); }
// With the 512-byte run-time and the 25-byte test key this is 512 + 9 + 25 = 546. The sum has no
// term for a skip area, so it doesn't fit a layout that sets skipLength.
size_t firstMemberStart() { return archiveStart() + 4 + 1 + 4 + test::testLayout().key.size(); }

// Rewrites a masked word and recomputes the trailer, so only the word lies.
std::string withWord(std::string image, size_t offset, uint32_t value, uint32_t mask) {
  // The old trailer has to go first, because the new one is computed over the changed bytes. With
  // the old one left in force, openArchive would stop at BadChecksum and never judge the word
  // itself.
  image.resize(image.size() - archive_format::TrailerSize);
  // The word is stored lowest byte first, after masking. Passing the mask that belongs to the
  // field makes the reader see exactly value once it unmasks.
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<char>((value ^ mask) >> (8 * i));
  appendTrailer(image, static_cast<uint32_t>(archiveStart()));
  return image;
}

}  // namespace

TEST_CASE("members are read back by exact name") {
  std::string script = test::scriptText(500);
  std::string data = "\x01\x02 binary \x00 data", noise = "qwertyuiop";
  std::vector<MemberRecordFields> records = {
      record(">ZARNIK SCRIPT<", script),
      record("C:\\data\\Stored.bin", data, false),
      record("noise", noise),  // too short to gain from compression: stored
  };
  // These two checks keep the case honest: the first record must exercise decompression, and the
  // third must have fallen back to plain storage although compression was requested.
  REQUIRE(records[0].compressed);
  REQUIRE_FALSE(records[2].compressed);
  OpenedImage opened(packedImage(records, test::testLayout()));
  REQUIRE(opened.error == ArchiveError::None);

  std::string contents;
  CHECK(readMember(opened.archive, ">ZARNIK SCRIPT<", contents) == ArchiveError::None);
  CHECK(contents == script);
  CHECK(readMember(opened.archive, "C:\\data\\Stored.bin", contents) == ArchiveError::None);
  CHECK(contents == data);
  CHECK(readMember(opened.archive, "noise", contents) == ArchiveError::None);
  CHECK(contents == noise);
  // Names must match in case and in full: neither another spelling nor a prefix of a stored name
  // finds a member.
  CHECK(readMember(opened.archive, "c:\\data\\stored.bin", contents) == ArchiveError::NoSuchMember);
  CHECK(readMember(opened.archive, "nois", contents) == ArchiveError::NoSuchMember);
}

TEST_CASE("the header's skip area and an empty key are honoured") {
  ArchiveLayout layout;
  // Everything behind the skip area moves by 37 bytes, so a reader that ignored the length would
  // look for the key and the members in the wrong place.
  layout.skipLength = 37;
  OpenedImage opened(packedImage({record("m", "contents")}, layout));
  REQUIRE(opened.error == ArchiveError::None);
  std::string contents;
  CHECK(readMember(opened.archive, "m", contents) == ArchiveError::None);
  CHECK(contents == "contents");
}

TEST_CASE("openArchive refuses damaged executables") {
  std::string good = packedImage({record("m", test::scriptText(50))}, test::testLayout());
  ArchiveLayout versionFive = test::testLayout();
  versionFive.version = 5;
  ArchiveLayout longKey;
  // One byte over the limit; the case after this one covers the accepted side at 256.
  longKey.key.assign(257, 'k');
  std::string altered = good;
  // Flips one bit inside the first member's record and leaves the trailer as it was, so the
  // checksum is what has to notice.
  altered[firstMemberStart() + 30] ^= 0x20;

  // The version, key and skip cases carry a correct checksum, so they get past it and are refused
  // by the header checks. The skip length 0x7FFFFFF0 added to the archive offset 512 passes 2^31,
  // which a signed 32-bit sum couldn't hold.
  struct Case {
    std::string name;
    std::string image;
    ArchiveError error;
  } cases[] = {
      {"appended data altered", altered, ArchiveError::BadChecksum},
      {"run-time altered", "X" + good.substr(1), ArchiveError::BadChecksum},
      {"trailer cut off", good.substr(0, good.size() - 1), ArchiveError::BadChecksum},
      {"no archive at all", test::fakeRuntime(), ArchiveError::BadChecksum},
      {"shorter than a trailer", "MZ", ArchiveError::Malformed},
      {"version other than 4", packedImage({record("m", "x")}, versionFive), ArchiveError::BadVersion},
      {"key longer than 256 bytes", packedImage({record("m", "x")}, longKey), ArchiveError::Malformed},
      {"skip length past the end", withWord(good, archiveStart(), 0x7FFFFFF0u, archive_format::SkipMask),
       ArchiveError::Malformed},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    OpenedImage opened(c.image);
    CHECK(opened.error == c.error);
    // A refused archive must not be left holding an open file.
    CHECK_FALSE(opened.archive.file);
  }

  ScriptArchive archive;
  // Needs its own call, since OpenedImage writes the file before opening it.
  CHECK(openArchive("/nonexistent/zarnik/packed.exe", archive) == ArchiveError::CannotOpen);
}

TEST_CASE("a key of exactly 256 bytes is accepted") {
  ArchiveLayout layout;
  layout.key.assign(256, '\xF3');
  OpenedImage opened(packedImage({record("m", "payload")}, layout));
  REQUIRE(opened.error == ArchiveError::None);
  std::string contents;
  CHECK(readMember(opened.archive, "m", contents) == ArchiveError::None);
  CHECK(contents == "payload");
}

TEST_CASE("member records whose sizes lie are refused") {
  std::string script = test::scriptText(200);
  MemberRecordFields compressed = record("m", script);
  REQUIRE(compressed.compressed);

  // The record is taken by value, so each case starts from an undamaged copy. The image is packed
  // after the change, which gives it a matching checksum.
  auto withFields = [](MemberRecordFields fields, auto change) {
    change(fields);
    return packedImage({fields}, test::testLayout());
  };
  // The name-length word follows the 4-byte tag.
  std::string hugeName =
      withWord(packedImage({compressed}, test::testLayout()), firstMemberStart() + 4, 0x00FFFFFFu,
               archive_format::NameLengthMask);

  struct Case {
    std::string name;
    std::string image;
  } cases[] = {
      {"stored size beyond the archive",
       withFields(compressed, [](MemberRecordFields& f) { f.storedSize += 1000; })},
      {"unpacked size larger than the stream's",
       withFields(compressed, [](MemberRecordFields& f) { f.unpackedSize += 1; })},
      {"unpacked size of 4 GiB", withFields(compressed, [](MemberRecordFields& f) { f.unpackedSize = 0xFFFFFFFFu; })},
      {"stored member with two different sizes",
       withFields(record("m", "abc", false), [](MemberRecordFields& f) { f.unpackedSize = 4; })},
      {"compressed flag on plain contents",
       withFields(record("m", "plain text here", false), [](MemberRecordFields& f) { f.compressed = true; })},
      {"stream cut short inside the member", withFields(compressed, [](MemberRecordFields& f) {
         // Halving the data and storedSize together keeps the record consistent with the archive.
         // Only decoding can then discover that the stream ends early.
         f.stored.resize(f.stored.size() / 2);
         f.storedSize = static_cast<uint32_t>(f.stored.size());
       })},
      {"name length beyond the archive", hugeName},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    OpenedImage opened(c.image);
    // Opening must succeed, as it doesn't judge the members; the lie comes out when the member is
    // read.
    REQUIRE(opened.error == ArchiveError::None);
    std::string contents = "stale";
    CHECK(readMember(opened.archive, "m", contents) == ArchiveError::DamagedMember);
    CHECK(contents.empty());
    CHECK(extractMember(opened.archive, "m", opened.scratch.file("out")) == ArchiveError::DamagedMember);
    // A refused member must not leave even an empty destination file.
    CHECK(test::readFile(opened.scratch.file("out")) == "<missing>");
  }
}

TEST_CASE("extractMember writes the member with its file times") {
  std::string big = test::scriptText(3000);  // several 64 KiB blocks
  std::string plain = "stored as is";
  OpenedImage opened(packedImage({record("big", big, true, SomeTimes), record("plain", plain, false, SomeTimes)},
                                 test::testLayout()));
  REQUIRE(opened.error == ArchiveError::None);

  std::string destination = opened.scratch.file("big.txt");
  CHECK(extractMember(opened.archive, "big", destination) == ArchiveError::None);
  CHECK(test::readFile(destination) == big);
  archive_format::FileTimes times;
  REQUIRE(archive_platform::readFileTimes(destination, times));
  // The times count 100-nanosecond units, so dividing by 10000000 drops the fraction that some
  // file systems can't store.
  CHECK(times.lastWrite / 10000000 == SomeTimes.lastWrite / 10000000);  // whole seconds survive everywhere

  CHECK(extractMember(opened.archive, "plain", opened.scratch.file("plain.txt")) == ArchiveError::None);
  CHECK(test::readFile(opened.scratch.file("plain.txt")) == plain);

  CHECK(extractMember(opened.archive, "absent", opened.scratch.file("absent")) == ArchiveError::NoSuchMember);
  // The member exists here and its directory doesn't, which separates CannotWrite from the
  // NoSuchMember above.
  CHECK(extractMember(opened.archive, "plain", opened.scratch.file("no/such/dir/x")) == ArchiveError::CannotWrite);
  // Only the two extracted files and the image remain: no temporary file is left behind.
  CHECK(opened.scratch.entryCount() == 3);
}

TEST_CASE("a failed extraction leaves an existing destination untouched") {
  MemberRecordFields damaged = record("m", test::scriptText(400));
  // The altered byte alone might still decode to the right length, so ten bytes are cut off as
  // well to make failure certain. Damage from the middle onwards leaves a first half that decodes
  // normally before the error appears.
  damaged.stored[damaged.stored.size() / 2] ^= 0x5A;
  damaged.stored.resize(damaged.stored.size() - 10);
  damaged.storedSize = static_cast<uint32_t>(damaged.stored.size());
  OpenedImage opened(packedImage({damaged}, test::testLayout()));
  REQUIRE(opened.error == ArchiveError::None);

  std::string destination = opened.scratch.file("keep.txt");
  test::writeFile(destination, "precious");
  CHECK(extractMember(opened.archive, "m", destination) == ArchiveError::DamagedMember);
  CHECK(test::readFile(destination) == "precious");
  // The image and keep.txt, with no partial output beside them.
  CHECK(opened.scratch.entryCount() == 2);
}

TEST_CASE("the writer's checked path refuses what the reader would refuse") {
  std::string archive, error;
  ArchiveLayout layout;
  // packedImage appends records without such checks, which is how the cases above get their bad
  // archives; buildArchive must refuse a repeated name and, below, a key of 300 bytes.
  CHECK_FALSE(buildArchive({{"a", "", "1", {}}, {"a", "", "2", {}}}, layout, archive, error));
  CHECK(error.find("used twice") != std::string::npos);
  layout.key.assign(300, 'k');
  CHECK_FALSE(buildArchive({{"a", "", "1", {}}}, layout, archive, error));
  CHECK(error.find("256") != std::string::npos);
}

TEST_CASE("writePackedExecutable appends an archive the reader opens") {
  test::ScratchDirectory scratch("zarnik-writer");
  test::writeFile(scratch.file("runtime.exe"), test::fakeRuntime());
  std::string script = test::scriptText(100);
  std::string archive, error;
  ArchiveLayout layout;
  // The key is generated afresh, so the reader can succeed only by taking it from the file.
  layout.key = randomArchiveKey();
  REQUIRE(buildArchive({{">ZARNIK SCRIPT<", "s.zrk", script, {}}}, layout, archive, error));
  REQUIRE(writePackedExecutable(scratch.file("runtime.exe"), archive, scratch.file("out.exe"), error));

  std::string image = test::readFile(scratch.file("out.exe"));
  CHECK(image.substr(0, test::fakeRuntime().size()) == test::fakeRuntime());
  ScriptArchive opened;
  REQUIRE(openArchive(scratch.file("out.exe"), opened) == ArchiveError::None);
  std::string contents;
  CHECK(readMember(opened, ">ZARNIK SCRIPT<", contents) == ArchiveError::None);
  CHECK(contents == script);

  CHECK_FALSE(writePackedExecutable(scratch.file("missing.exe"), archive, scratch.file("out2.exe"), error));
  // A run-time that can't be read must not leave an output file.
  CHECK(test::readFile(scratch.file("out2.exe")) == "<missing>");
}

TEST_CASE("packing onto a packed executable replaces its archive") {
  test::ScratchDirectory scratch("zarnik-repack");
  test::writeFile(scratch.file("runtime.exe"), test::fakeRuntime());
  std::string error;
  // Returns the archive bytes so that the caller can work out the exact size of the output file.
  auto pack = [&](const std::string& runtime, const std::string& script, const std::string& output) {
    std::string archive;
    ArchiveLayout layout;
    layout.key = randomArchiveKey();
    REQUIRE(buildArchive({{">ZARNIK SCRIPT<", "s.zrk", script, {}}}, layout, archive, error));
    REQUIRE(writePackedExecutable(scratch.file(runtime), archive, scratch.file(output), error));
    return archive;
  };
  pack("runtime.exe", test::scriptText(300), "first.exe");
  // The input is now an executable that already carries an archive, which has to be recognised and
  // removed before the new one is appended.
  const std::string second = pack("first.exe", "ConsoleWrite('second')", "second.exe");

  // The old archive is not carried along as dead weight: the run-time, the new
  // archive and its trailer, nothing else.
  const std::string image = test::readFile(scratch.file("second.exe"));
  CHECK(image.size() == test::fakeRuntime().size() + second.size() + archive_format::TrailerSize);
  CHECK(image.substr(0, test::fakeRuntime().size()) == test::fakeRuntime());
  ScriptArchive opened;
  REQUIRE(openArchive(scratch.file("second.exe"), opened) == ArchiveError::None);
  std::string contents;
  CHECK(readMember(opened, ">ZARNIK SCRIPT<", contents) == ArchiveError::None);
  CHECK(contents == "ConsoleWrite('second')");

  // Bytes after an executable that are no archive of ours belong to the executable.
  std::string tail = test::fakeRuntime() + std::string(40, 'x');
  test::writeFile(scratch.file("tail.exe"), tail);
  const std::string third = pack("tail.exe", "1", "third.exe");
  // All 552 bytes of the input, 512 of run-time and 40 of tail, must survive in front of the new
  // archive.
  CHECK(test::readFile(scratch.file("third.exe")).size() == tail.size() + third.size() + archive_format::TrailerSize);
}

TEST_SUITE_END();
