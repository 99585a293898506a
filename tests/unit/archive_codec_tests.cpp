// The EA04 codec: round trips through the compressor and both decoders, hand-built
// streams for the decoder's rules, and every way a stream can lie.
#include <doctest/doctest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive_codec.h"
#include "archive_fixture.h"
#include "core/mt19937.h"

using namespace zarnik;

// Checks the codec from both ends: what compress writes must come back unchanged through
// decompress and decompressStream, and streams assembled bit by bit with StreamBuilder must decode
// or fail as the format demands. Helpers supply the inputs, and compressed() turns them into
// streams, stopping the case if compression fails. The expected length is passed beside the stream
// in each decoder call, so a case can make it disagree with the header. Fixed seeds make the noise
// and the bit flips repeat from run to run.
TEST_SUITE_BEGIN("archive");

namespace {

// Writes streams by hand, bit by bit, so the decoder is tested against the format
// rather than against our own encoder.
class StreamBuilder {
 public:
  // The header is the signature and then the length as four bytes, highest first: 12 becomes 00 00
  // 00 0C. The length is not compared with the items added later, so a case can announce a wrong
  // one.
  explicit StreamBuilder(uint32_t length, const char* signature = "EA04") {
    stream_ = signature;
    for (int shift = 24; shift >= 0; shift -= 8) stream_.push_back(static_cast<char>(length >> shift));
  }
  StreamBuilder& bits(uint32_t value, int count) {
    // Bits enter highest first and a unit goes out once it holds 16, so an item may straddle two
    // units.
    for (int i = count - 1; i >= 0; --i) {
      unit_ = static_cast<uint16_t>(unit_ << 1 | ((value >> i) & 1));
      if (++used_ == 16) flushUnit();
    }
    return *this;
  }
  StreamBuilder& literal(char c) { return bits(0, 1).bits(static_cast<uint8_t>(c), 8); }
  // Lengths 3..12 only, which is all the hand-built cases need.
  StreamBuilder& match(uint32_t distance, uint32_t length) {
    // A match is a 1 bit, 15 bits of distance and the length code. Lengths 3 to 5 fit in two bits
    // as 0 to 2; the value 3 there announces three more bits holding length - 6. Length 10 is thus
    // 11 then 100, making 21 bits in all.
    bits(1, 1).bits(distance, 15);
    return length <= 5 ? bits(length - 3, 2) : bits(3, 2).bits(length - 6, 3);
  }
  std::string finish() {
    if (used_ > 0) {
      // Moves the pending bits to the top of the unit, leaving zeros below: a lone 9-bit literal
      // is followed by 7 of them.
      unit_ = static_cast<uint16_t>(unit_ << (16 - used_));
      flushUnit();
    }
    return stream_;
  }

 private:
  void flushUnit() {
    stream_.push_back(static_cast<char>(unit_ >> 8));
    stream_.push_back(static_cast<char>(unit_ & 0xFF));
    unit_ = 0;
    used_ = 0;
  }
  std::string stream_;
  uint16_t unit_ = 0;
  int used_ = 0;
};

std::string randomBytes(size_t size, uint32_t seed) {
  Mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator.next32());
  return bytes;
}

std::string compressed(const std::string& input) {
  std::string stream;
  REQUIRE(compress(input, stream) == CodecStatus::Ok);
  return stream;
}

// Feeds the streaming decoder `chunk` bytes at a time, to cross every block boundary.
CodecStatus decompressInChunks(const std::string& stream, std::string& output, uint32_t length, size_t chunk) {
  size_t offset = 0;
  output.clear();
  return decompressStream(
      [&](uint8_t* buffer, size_t capacity, size_t& got) {
        // The chunk, the decoder's buffer and the bytes left all limit a read. At the end got
        // becomes 0 while the callback still returns true, which keeps end of input apart from a
        // read failure.
        got = std::min({chunk, capacity, stream.size() - offset});
        std::memcpy(buffer, stream.data() + offset, got);
        offset += got;
        return true;
      },
      [&](const uint8_t* data, size_t size) {
        output.append(reinterpret_cast<const char*>(data), size);
        return true;
      },
      length);
}

// A large real text: ZARNIK_CODEC_TEXT names one, else the test framework's own
// header (always installed, about 300 KB of C++); generated script text as a last resort.
std::string readLargeText() {
  const char* chosen = std::getenv("ZARNIK_CODEC_TEXT");
  std::string text = test::readFile(chosen ? chosen : "/usr/include/doctest/doctest.h");
  return text == "<missing>" ? test::scriptText(8000) : text;
}

}  // namespace

TEST_CASE("Mt19937 gives the standard generator's outputs") {
  Mt19937 standardSeed(5489u);
  uint32_t value = 0;
  // Only the last value is kept. With 624 words of state, 10000 outputs take the generator through
  // many state regenerations.
  for (int i = 0; i < 10000; ++i) value = standardSeed.next32();
  CHECK(value == 4123659995u);  // the published check value of MT19937

  Mt19937 a(42), b(42);
  CHECK(a.next31() == b.next32() >> 1);
}

TEST_CASE("compressed streams round-trip") {
  std::string sawtooth;
  // Values 0 to 250 repeat with a period of 251, and 70000 bytes exceed 65536, so a single copy
  // already crosses a flush.
  for (int i = 0; i < 70000; ++i) sawtooth.push_back(static_cast<char>(i % 251));
  struct Case {
    std::string name;
    std::string input;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"short text without repeats", "abcdefgh"},
      {"script text", test::scriptText(2000)},
      {"random bytes", randomBytes(200000, 7)},
      {"a long run (length codes past 299)", std::string(300000, '\0')},
      {"period longer than the 64 KiB flush", sawtooth + randomBytes(40000, 3) + sawtooth},
      {"real text", readLargeText()},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    std::string stream = compressed(c.input);
    std::string output;
    REQUIRE(decompress(stream, output, static_cast<uint32_t>(c.input.size())) == CodecStatus::Ok);
    CHECK(output == c.input);
    // One byte per read splits the header and every 16-bit unit across reads.
    REQUIRE(decompressInChunks(stream, output, static_cast<uint32_t>(c.input.size()), 1) == CodecStatus::Ok);
    CHECK(output == c.input);
  }
}

TEST_CASE("every match length round-trips through the length code") {
  // Runs of each length from 1 to 700 separated by distinct bytes cover every branch
  // and boundary of the length code (3-5, 6-12, 13-43, 44-298, 299 and beyond).
  std::string input;
  // Separators lie between 20 and 219 and run bytes between 0 and 6, so a separator can't lengthen
  // the run beside it.
  for (int length = 1; length <= 700; ++length) {
    input += static_cast<char>(length % 200 + 20);
    input += std::string(static_cast<size_t>(length), static_cast<char>(length % 7));
  }
  std::string output;
  REQUIRE(decompress(compressed(input), output, static_cast<uint32_t>(input.size())) == CodecStatus::Ok);
  CHECK(output == input);
}

TEST_CASE("the compressor shrinks script text quickly and stays bounded on noise") {
  std::string script = test::scriptText(2300);  // about 100 KB
  REQUIRE(script.size() > 90000);
  auto start = std::chrono::steady_clock::now();
  std::string stream = compressed(script);
  auto elapsed = std::chrono::steady_clock::now() - start;
  CHECK(elapsed < std::chrono::milliseconds(500));
  CHECK(stream.size() * 4 < script.size());

  std::string noise = randomBytes(100000, 11);
  // Literals alone would take 112500 bytes plus the 8-byte header, just under the limit of 112516.
  CHECK(compressed(noise).size() < noise.size() * 9 / 8 + 16);  // a literal costs 9 bits
}

TEST_CASE("decoding hand-built streams") {
  std::string output;
  SUBCASE("a match with distance 1 and length 10 repeats the last byte ten times") {
    // The distance is smaller than the length, so each copied A must be written before it can
    // serve as the source of the next. A block copy would read bytes that don't exist yet.
    std::string stream = StreamBuilder(12).literal('x').literal('A').match(1, 10).finish();
    REQUIRE(decompress(stream, output, 12) == CodecStatus::Ok);
    CHECK(output == "xAAAAAAAAAAA");
  }
  SUBCASE("an overlapping match repeats a pattern") {
    std::string stream = StreamBuilder(8).literal('a').literal('b').match(2, 6).finish();
    REQUIRE(decompress(stream, output, 8) == CodecStatus::Ok);
    CHECK(output == "abababab");
  }
  SUBCASE("an empty stream is the header alone") {
    CHECK(decompress(StreamBuilder(0).finish(), output, 0) == CodecStatus::Ok);
    CHECK(output.empty());
  }
}

TEST_CASE("malformed streams are refused") {
  // In both distance cases 1 + 4 bytes equal the announced 5, so only the distance can be refused;
  // in the overlong match 1 + 5 exceeds 4. The leftover case fills its first unit with 9 + 7 bits,
  // which puts the other two literals in later units.
  struct Case {
    std::string name;
    std::string stream;
    uint32_t expectedLength;
    CodecStatus status;
  } cases[] = {
      {"wrong signature", StreamBuilder(1, "EA03").literal('a').finish(), 1, CodecStatus::BadSignature},
      {"header cut short", std::string("EA04\0\0", 6), 0, CodecStatus::Truncated},
      {"header length differs from the member's", StreamBuilder(2).literal('a').literal('b').finish(), 3,
       CodecStatus::LengthMismatch},
      // The padding of the last unit holds too few bits for another item.
      {"items end before the announced length", StreamBuilder(3).literal('a').finish(), 3, CodecStatus::Truncated},
      {"distance before the start of the output", StreamBuilder(5).literal('a').match(2, 4).finish(), 5,
       CodecStatus::BadDistance},
      {"distance 0", StreamBuilder(5).literal('a').match(0, 4).finish(), 5, CodecStatus::BadDistance},
      {"a match running past the announced length", StreamBuilder(4).literal('a').match(1, 5).finish(), 4,
       CodecStatus::TooLong},
      {"input left over after the last item",
       StreamBuilder(1).literal('a').bits(0, 7).literal('b').literal('c').finish(), 1, CodecStatus::TrailingData},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    // Starts non-empty to show that a refusal clears the output instead of leaving old or partial
    // bytes.
    std::string output = "stale";
    CHECK(decompress(c.stream, output, c.expectedLength) == c.status);
    CHECK(output.empty());
  }
}

TEST_CASE("a truncated or corrupted real stream never decodes to the wrong length") {
  std::string input = test::scriptText(300);
  std::string stream = compressed(input);
  auto length = static_cast<uint32_t>(input.size());
  std::string output;
  // Cuts at 0 and 7 fall inside the 8-byte header, the later ones among the items.
  for (size_t cut = 0; cut < stream.size(); cut += 7) {
    CAPTURE(cut);
    CHECK(decompress(stream.substr(0, cut), output, length) != CodecStatus::Ok);
  }
  // Flipped bits either still decode to exactly the announced length or are refused;
  // under the sanitizer build this also shows that nothing is read or written outside.
  Mt19937 generator(99);
  for (int i = 0; i < 300; ++i) {
    std::string damaged = stream;
    // Positions start past the header, where damage would be refused before an item is decoded.
    size_t at = 8 + generator.next32() % (damaged.size() - 8);
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (generator.next32() % 8)));
    // Ok is a legal outcome: a bit flipped inside a literal's byte changes one character and keeps
    // the length.
    if (decompress(damaged, output, length) == CodecStatus::Ok) CHECK(output.size() == length);
  }
}

TEST_CASE("file mode decodes in blocks and reports write failures") {
  std::string input = test::scriptText(4000) + randomBytes(70000, 5);
  std::string stream = compressed(input);
  test::ScratchDirectory scratch("zarnik-codec");
  test::writeFile(scratch.file("stream"), stream);

  std::FILE* in = std::fopen(scratch.file("stream").c_str(), "rb");
  std::FILE* out = std::fopen(scratch.file("output").c_str(), "wb");
  REQUIRE(in);
  REQUIRE(out);
  CHECK(decompressFile(in, out, static_cast<uint32_t>(input.size())) == CodecStatus::Ok);
  // Both files are closed before the comparison, since bytes still buffered for the output would
  // be absent from the file.
  std::fclose(in);
  std::fclose(out);
  CHECK(test::readFile(scratch.file("output")) == input);

  size_t offset = 0;
  // The source delivers the whole stream and the sink refuses its first block, so WriteFailed has
  // to come from the sink's return value.
  CodecStatus status = decompressStream(
      [&](uint8_t* buffer, size_t capacity, size_t& got) {
        got = std::min(capacity, stream.size() - offset);
        std::memcpy(buffer, stream.data() + offset, got);
        offset += got;
        return true;
      },
      [](const uint8_t*, size_t) { return false; }, static_cast<uint32_t>(input.size()));
  CHECK(status == CodecStatus::WriteFailed);
}

TEST_SUITE_END();
