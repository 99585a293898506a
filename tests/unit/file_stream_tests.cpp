// FileStream: line ends of every style, lines cut at the limit, line ends that fall on
// the edge of the read buffer, reads by count, and write failures that must be
// reported rather than lost in the buffer or left half in the file.
#include <doctest/doctest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "system/file_stream.h"

using namespace zarnik;

namespace {

// A file that cannot be opened ends the calling test case at the REQUIRE, so an empty result means
// a file without lines.
std::vector<std::string> allLines(const std::string& path) {
  std::vector<std::string> lines;
  std::unique_ptr<FileStream> stream = FileStream::open(path, FileMode::Read);
  REQUIRE(stream);
  std::string line;
  while (stream->readLine(line)) lines.push_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

// While it lives, the process may not make files longer than `bytes`: the system then
// takes the part of a write that fits and refuses the rest, as a full drive does.
class FileSizeLimit {
 public:
  // SIGXFSZ would by default end the process at the first write past the limit; ignored, it lets
  // that write fail with an error the stream can report. The handler it replaces is kept for the
  // destructor.
  explicit FileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit goes down. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal handler, so no write can meet the low limit with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousSignal_)(int);
};

}  // namespace

TEST_SUITE_BEGIN("file_stream");

TEST_CASE("readLine splits at LF, CR and CR LF, and at the end of the file") {
  test::ScratchDirectory scratch("zarnik-stream");
  const std::string path = scratch.file("lines.txt");
  // Two lines whose line end starts at the read buffer's last byte.
  const std::string first(30000, 'w');
  // 30000 bytes, an LF and BufferSize - 30002 bytes make BufferSize - 1, so the CR that follows
  // sits at index BufferSize - 1 and what comes after it is in the next fill.
  const std::string atEdge(FileStream::BufferSize - 1 - first.size() - 1, 'x');
  const std::string full(MaxFileLineLength, 'y');
  struct Case {
    const char* what;
    std::string contents;
    Lines lines;
  } cases[] = {
      {"no final line end", "a\nb\nc", {"a", "b", "c"}},
      {"mixed styles", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
      {"empty lines of each style", "\n\r\n\r\rx", {"", "", "", "", "x"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"empty file", "", {}},
      {"CR LF split by the buffer's edge", first + "\n" + atEdge + "\r\nnext", {first, atEdge, "next"}},
      {"lone CR at the buffer's edge", first + "\n" + atEdge + "\rnext", {first, atEdge, "next"}},
      {"CR as the file's last byte", "a\r", {"a"}},
      {"a full line keeps its line end", full + "\r\nz", {full, "z"}},
      {"a longer line comes back in pieces", full + "ab\nz", {full, "ab", "z"}},
      {"a full line at the end of the file", full, {full}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    test::writeFile(path, c.contents);
    const Lines lines = allLines(path);
    CHECK(lines.size() == c.lines.size());
    CHECK(lines == c.lines);
  }
}

TEST_CASE("read by count continues where the lines left off, and rewind starts again") {
  test::ScratchDirectory scratch("zarnik-stream");
  const std::string path = scratch.file("data.txt");
  std::string big(3 * FileStream::BufferSize + 17, 'q');
  // The one 'Q' past the first buffer's worth shows a block that is repeated, skipped or shifted,
  // which equal bytes would hide.
  big[FileStream::BufferSize + 5] = 'Q';
  test::writeFile(path, "first\r\n" + big);
  std::unique_ptr<FileStream> stream = FileStream::open(path, FileMode::Read);
  REQUIRE(stream);
  std::string line;
  REQUIRE(stream->readLine(line));
  CHECK(line == "first");
  std::string text;
  CHECK(stream->read(text, 2 * FileStream::BufferSize) == 2 * FileStream::BufferSize);
  CHECK(text == big.substr(0, 2 * FileStream::BufferSize));
  text.clear();
  // Asks for 2^30 bytes where BufferSize + 17 are left: the count returned is what was there, and
  // the next read gives 0.
  CHECK(stream->read(text, 1u << 30) == big.size() - 2 * FileStream::BufferSize);
  text.clear();
  CHECK(stream->read(text, 10) == 0);
  CHECK_FALSE(stream->readLine(line));
  REQUIRE(stream->rewind());
  CHECK(stream->read(text, 3) == 3);
  CHECK(text == "fir");
}

TEST_CASE("writes reach the file in order, in append mode at its end") {
  test::ScratchDirectory scratch("zarnik-stream");
  const std::string path = scratch.file("out.txt");
  test::writeFile(path, "old\n");
  // Three bytes more than the buffer holds, so this text cannot simply wait behind "small,": the
  // buffered bytes have to go out first to keep the order.
  const std::string large(FileStream::BufferSize + 3, 'L');
  {
    std::unique_ptr<FileStream> stream = FileStream::open(path, FileMode::Append);
    REQUIRE(stream);
    CHECK(stream->write("small,"));
    CHECK(stream->write(large));
    CHECK(stream->write(",tail"));
    CHECK(stream->close());
  }
  CHECK(test::readFile(path) == "old\nsmall," + large + ",tail");
  {
    std::unique_ptr<FileStream> stream = FileStream::open(path, FileMode::Write);
    REQUIRE(stream);
    CHECK(test::readFile(path).empty());  // truncated when opened
    CHECK(stream->write("new"));
  }  // closed by its destructor
  CHECK(test::readFile(path) == "new");
  CHECK_FALSE(FileStream::open(scratch.file("missing.txt"), FileMode::Read));
  CHECK_FALSE(FileStream::open(scratch.directory(), FileMode::Read));
}

TEST_CASE("a write the system refuses is reported, by the write or at the latest by close") {
  std::unique_ptr<FileStream> full = FileStream::open("/dev/full", FileMode::Write);
  REQUIRE(full);
  // /dev/full refuses each write for lack of space. These 8 bytes fit in the buffer, so the
  // refusal first shows when close writes them out.
  CHECK(full->write("buffered"));
  CHECK_FALSE(full->close());

  full = FileStream::open("/dev/full", FileMode::Write);
  REQUIRE(full);
  CHECK_FALSE(full->write(std::string(FileStream::BufferSize + 1, 'x')));
  CHECK_FALSE(full->write("x"));  // once failed, every later write fails
  CHECK_FALSE(full->close());
}

TEST_CASE("a write the system takes only part of is cut off again: the file ends where it ended before it") {
  const std::string large(FileStream::BufferSize + 10, 'L');
  struct Case {
    std::string name;
    FileMode mode;
    std::vector<std::string> writes;  // "+" marks a write with a line end
    std::string expected;             // the file afterwards; it held "old" before
    bool lastWriteTaken;              // what the last write answered
    rlim_t limit = 100;               // bytes the file may reach
  };
  // The file starts with the 3 bytes of "old". With a limit of 100 the system can take 97 bytes of
  // the first text, and the stream must cut back to 3. After "small" the place to cut back to is
  // 8. In the line-end case the limit leaves room for the text and the CR but not the LF, and the
  // whole line has to go. Opening for writing has already dropped "old".
  const std::vector<Case> cases = {
      {"a text longer than the buffer", FileMode::Append, {large}, "old", false},
      {"after buffered data that fitted", FileMode::Append, {"small", large}, "oldsmall", false},
      {"buffered data written at close", FileMode::Append, {std::string(FileStream::BufferSize - 10, 'b')}, "old",
       true},
      {"a line end that does not fit after its text", FileMode::Append, {"+" + std::string(FileStream::BufferSize, 't')},
       "old", false, 3 + FileStream::BufferSize + 1},
      {"a file opened for writing", FileMode::Write, {large}, "", false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    test::ScratchDirectory scratch("zarnik-stream-cut");
    const std::string path = scratch.file("out.txt");
    test::writeFile(path, "old");
    // closed starts as true so that a stream that could not be opened fails the CHECK_FALSE below
    // instead of passing for a refused close.
    bool lastTaken = false, closed = true;
    {
      // Checked after the limit is gone, so that reporting a failure never runs into it.
      FileSizeLimit limit(c.limit);
      std::unique_ptr<FileStream> stream = FileStream::open(path, c.mode);
      if (stream) {
        for (const std::string& text : c.writes) {
          // The "+" is a mark for this loop and is not written; the line end goes in the same call
          // as its text, so that both are taken or neither.
          lastTaken = text[0] == '+' ? stream->write(std::string_view(text).substr(1), "\r\n") : stream->write(text);
        }
        closed = stream->close();
      }
    }
    CHECK(lastTaken == c.lastWriteTaken);
    CHECK_FALSE(closed);
    const std::string contents = test::readFile(path);
    CHECK(contents.size() == c.expected.size());
    // The extra brackets hand doctest a plain bool, so a failure does not print texts as long as
    // the buffer; the sizes above are printed instead.
    CHECK((contents == c.expected));
  }
}

// Permission bits do not hold root back, so as root the refusal has to come from FileStream
// itself.
TEST_CASE("a file nobody may write is opened for neither writing nor appending, also by root") {
  test::ScratchDirectory scratch("zarnik-stream-read-only");
  const std::string path = scratch.file("kept.txt");
  test::writeFile(path, "KEEP");
  REQUIRE(::chmod(path.c_str(), 0444) == 0);
  CHECK_FALSE(FileStream::open(path, FileMode::Write));
  CHECK_FALSE(FileStream::open(path, FileMode::Append));
  CHECK(FileStream::open(path, FileMode::Read));
  // An open for writing that truncates before it refuses would leave the file empty here.
  CHECK(test::readFile(path) == "KEEP");
  ::chmod(path.c_str(), 0644);
}
