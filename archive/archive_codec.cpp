// The EA04 decoder runs over a 128 KiB ring of recent output that it flushes to the
// writer 64 KiB at a time; references reach back at most 32,767 bytes, so the half
// being refilled has always been flushed and never holds a byte still needed.
// The encoder is LZ77 with hash chains and one step of lazy evaluation.
#include "archive/archive_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/archive_format.h"
#include "core/limits.h"

namespace zarnik {
namespace {

// Two directions share one format here. For decoding, decompressStream pulls bytes from a reader
// callback through BitReader, decodeItems turns the bits into literals and copies, and
// OutputWindow hands the result to a writer callback; the memory and file entry points differ only
// in their callbacks. For encoding, compress walks the input once, asks MatchFinder for earlier
// repeats and sends its choices to BitWriter. readLength and writeLength hold the two halves of
// the same length code, so a change to one needs the same change in the other.
constexpr size_t MinMatch = 3;

// Bits are fetched a 16-bit unit at a time and only when too few are left, so after a read at most
// 15 unused bits remain. That is why a surplus unit shows up in atEnd() as unread bytes.
class BitReader {
 public:
  explicit BitReader(const CodecReader& read) : read_(read), buffer_(ArchiveBlockSize) {}

  // Reads up to 15 bits; false when the input has ended or failed.
  bool readBits(int count, uint32_t& value) {
    // At most 14 bits are left when a unit is added, so the 32-bit buffer never holds more than 30
    // live bits. Bits already used stay above them and are masked off below.
    while (bitCount_ < count) {
      uint8_t high = 0;
      uint8_t low = 0;
      if (!readByte(high) || !readByte(low)) return false;
      bits_ = bits_ << 16 | static_cast<uint32_t>(high) << 8 | low;
      bitCount_ += 16;
    }
    bitCount_ -= count;
    value = (bits_ >> bitCount_) & ((1u << count) - 1);
    return true;
  }

  // Takes bytes past the bit buffer, so whole bytes may only be read before the first readBits(),
  // as decompressStream does with the header.
  bool readByte(uint8_t& byte) {
    if (position_ == end_ && !refill()) return false;
    byte = buffer_[position_++];
    return true;
  }

  // True when every input byte has been taken (the unused bits of the last unit are
  // padding).
  bool atEnd() { return position_ == end_ && !refill(); }

  bool failed() const { return failed_; }

 private:
  bool refill() {
    // The end and an error are both final: the callback is not called again after either.
    if (finished_) return false;
    size_t got = 0;
    if (!read_(buffer_.data(), buffer_.size(), got)) {
      failed_ = finished_ = true;
      return false;
    }
    if (got == 0) {
      finished_ = true;
      return false;
    }
    position_ = 0;
    // A callback that reports more than it was offered cannot move the end past the buffer.
    end_ = std::min(got, buffer_.size());
    return true;
  }

  const CodecReader& read_;
  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
  uint32_t bits_ = 0;
  int bitCount_ = 0;
  bool finished_ = false;
  // Tells an I/O error from an ordinary end of input, since readBits() and readByte() return false
  // for both.
  bool failed_ = false;
};

// Both counters are absolute output positions and are masked only to index the ring. With a flush
// at each half boundary, the pending bytes are one contiguous stretch: after 70,000 bytes, the
// first 65,536 have been written and the last flush sends 4,464 from index 65,536.
class OutputWindow {
 public:
  explicit OutputWindow(const CodecWriter& write) : write_(write), ring_(CodecWindowSize) {}

  bool put(uint8_t byte) {
    ring_[produced_ & Mask] = byte;
    ++produced_;
    if ((produced_ & HalfMask) == 0) return flush();
    return true;
  }

  // Distance 1 is the newest byte. The caller must keep the distance between 1 and the number of
  // bytes produced, as decodeItems does.
  uint8_t back(uint32_t distance) const { return ring_[(produced_ - distance) & Mask]; }

  uint64_t produced() const { return produced_; }

  bool flush() {
    size_t pending = static_cast<size_t>(produced_ - flushed_);
    if (pending == 0) return true;
    size_t start = static_cast<size_t>(flushed_ & Mask);
    // Advanced before the write, so a block that failed is not offered again.
    flushed_ = produced_;
    return write_(ring_.data() + start, pending);
  }

 private:
  static constexpr uint64_t Mask = CodecWindowSize - 1;
  static constexpr uint64_t HalfMask = CodecWindowSize / 2 - 1;
  static_assert((CodecWindowSize & (CodecWindowSize - 1)) == 0, "the window is a power of two");
  static_assert(CodecMaxDistance < CodecWindowSize / 2, "references stay in the unflushed half");

  const CodecWriter& write_;
  std::vector<uint8_t> ring_;
  uint64_t produced_ = 0;
  uint64_t flushed_ = 0;
};

// The length code; `limit` is what the output still needs, so a run of 255-groups
// cannot grow the length past anything meaningful.
CodecStatus readLength(BitReader& reader, uint64_t limit, uint64_t& length) {
  // Each field's highest value means that a wider field follows: 2 bits give 3 to 5, 3 bits 6 to
  // 12, 5 bits 13 to 43 and 8 bits 44 to 298. Length 20 is read as 3, 7, 7, the last giving 7 +
  // 13. The comma expressions store the length and then return Ok.
  uint32_t v = 0;
  if (!reader.readBits(2, v)) return CodecStatus::Truncated;
  if (v < 3) return length = v + 3, CodecStatus::Ok;
  if (!reader.readBits(3, v)) return CodecStatus::Truncated;
  if (v < 7) return length = v + 6, CodecStatus::Ok;
  if (!reader.readBits(5, v)) return CodecStatus::Truncated;
  if (v < 31) return length = v + 13, CodecStatus::Ok;
  if (!reader.readBits(8, v)) return CodecStatus::Truncated;
  if (v < 255) return length = v + 44, CodecStatus::Ok;
  length = 299;
  for (;;) {
    // Checked before each group, so the last group can still take the length past the limit;
    // decodeItems compares the final count again.
    if (length > limit) return CodecStatus::TooLong;
    if (!reader.readBits(8, v)) return CodecStatus::Truncated;
    length += v;
    // A group below 255 ends the length, so 299 itself is read as 255 followed by a group of 0.
    if (v < 255) return CodecStatus::Ok;
  }
}

CodecStatus decodeItems(BitReader& reader, OutputWindow& window, uint32_t length) {
  // An announced length of 0 reads no bits at all.
  while (window.produced() < length) {
    uint32_t isMatch = 0;
    if (!reader.readBits(1, isMatch)) return CodecStatus::Truncated;
    if (isMatch == 0) {
      uint32_t literal = 0;
      if (!reader.readBits(8, literal)) return CodecStatus::Truncated;
      if (!window.put(static_cast<uint8_t>(literal))) return CodecStatus::WriteFailed;
      continue;
    }
    uint32_t distance = 0;
    if (!reader.readBits(15, distance)) return CodecStatus::Truncated;
    uint64_t remaining = length - window.produced();
    uint64_t count = 0;
    if (CodecStatus status = readLength(reader, remaining, count); status != CodecStatus::Ok) {
      return status;
    }
    // Tested before any copying, because the ring would otherwise yield bytes that this stream
    // never produced.
    if (distance == 0 || distance > window.produced()) return CodecStatus::BadDistance;
    if (count > remaining) return CodecStatus::TooLong;
    // One byte at a time: a distance shorter than the length repeats the bytes just made.
    for (uint64_t i = 0; i < count; ++i) {
      // The source moves along with the output, since back() counts from the current end: after
      // "ab", distance 2 and length 5 append "ababa".
      if (!window.put(window.back(distance))) return CodecStatus::WriteFailed;
    }
  }
  return CodecStatus::Ok;
}

uint32_t loadBigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// --- encoder ---------------------------------------------------------------------

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  void write(uint32_t value, int count) {
    // The count may be 1 to 15. Bits of the value above it are dropped, so they cannot disturb the
    // pending bits.
    bits_ = bits_ << count | (value & ((1u << count) - 1));
    bitCount_ += count;
    while (bitCount_ >= 16) {
      bitCount_ -= 16;
      emitUnit(static_cast<uint16_t>(bits_ >> bitCount_));
    }
  }

  // Pads the last unit with zero bits.
  void finish() {
    // Moves the pending bits to the top of the unit, where the reader looks first: 101 becomes
    // 0xA000.
    if (bitCount_ > 0) emitUnit(static_cast<uint16_t>(bits_ << (16 - bitCount_)));
    bitCount_ = 0;
  }

 private:
  void emitUnit(uint16_t unit) {
    out_.push_back(static_cast<char>(unit >> 8));
    out_.push_back(static_cast<char>(unit & 0xFF));
  }

  std::string& out_;
  uint32_t bits_ = 0;  // at most 15 pending bits plus one write of at most 15
  int bitCount_ = 0;
};

// The length must be at least 3, or the first subtraction wraps around.
void writeLength(BitWriter& bits, size_t length) {
  if (length <= 5) return bits.write(static_cast<uint32_t>(length - 3), 2);
  bits.write(3, 2);
  if (length <= 12) return bits.write(static_cast<uint32_t>(length - 6), 3);
  bits.write(7, 3);
  if (length <= 43) return bits.write(static_cast<uint32_t>(length - 13), 5);
  bits.write(31, 5);
  if (length <= 298) return bits.write(static_cast<uint32_t>(length - 44), 8);
  bits.write(255, 8);
  size_t rest = length - 299;
  // A closing group below 255 is written even when nothing is left: length 554 ends in the groups
  // 255, 255, 0.
  for (; rest >= 255; rest -= 255) bits.write(255, 8);
  bits.write(static_cast<uint32_t>(rest), 8);
}

// head_ holds the newest position for each hash and previous_ links a position to the one before
// it with the same hash, so a search runs from near to far. The input is only viewed and must
// outlive the finder.
class MatchFinder {
 public:
  explicit MatchFinder(std::string_view input)
      : data_(reinterpret_cast<const uint8_t*>(input.data())),
        size_(input.size()),
        head_(std::make_unique<int64_t[]>(HashSize)),
        previous_(std::make_unique<int64_t[]>(ChainSize)) {
    // Position 0 is a valid match, so the zeros from make_unique cannot stand for an empty slot.
    std::fill_n(head_.get(), HashSize, NoPosition);
    std::fill_n(previous_.get(), ChainSize, NoPosition);
  }

  void insert(size_t position) {
    if (position + MinMatch > size_) return;
    uint32_t h = hash(position);
    // The old head must be saved as the link before it is replaced, or the rest of the chain is
    // lost.
    previous_[position & (ChainSize - 1)] = head_[h];
    head_[h] = static_cast<int64_t>(position);
  }

  // The longest earlier match at `position` within reach, or length 0 when none
  // reaches MinMatch. Must run before `insert(position)`.
  void find(size_t position, size_t& bestLength, size_t& bestDistance) const {
    bestLength = 0;
    bestDistance = 0;
    if (position + MinMatch > size_) return;
    size_t limit = std::min(MaxMatch, size_ - position);
    const uint8_t* current = data_ + position;
    int64_t candidate = head_[hash(position)];
    for (int chain = 0; chain < MaxChain && candidate != NoPosition; ++chain) {
      size_t distance = position - static_cast<size_t>(candidate);
      // Older candidates are farther still, so the search can stop here.
      if (distance > CodecMaxDistance) break;
      const uint8_t* earlier = data_ + candidate;
      // A longer match has to agree at the byte just past the best one so far, which rejects most
      // candidates without a full comparison. The index stays in range because a match that
      // reaches the limit ends the search.
      if (earlier[bestLength] == current[bestLength] && earlier[0] == current[0]) {
        // The comparison may run on into the bytes at the current position, giving overlapping
        // matches: in "aaaaaaaa", position 1 matches at distance 1 for 7 bytes.
        size_t length = 0;
        while (length < limit && earlier[length] == current[length]) ++length;
        // Equal lengths keep the earlier find, which is the nearer one.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length >= NiceLength || length == limit) break;
        }
      }
      int64_t next = previous_[static_cast<size_t>(candidate) & (ChainSize - 1)];
      if (next >= candidate) break;  // a slot reused by a newer position ends the chain
      candidate = next;
    }
    // Different bytes can share a hash, so a candidate may match for only one or two bytes, which
    // the length code cannot express.
    if (bestLength < MinMatch) bestLength = bestDistance = 0;
  }

 private:
  static constexpr size_t HashBits = 16;
  static constexpr size_t HashSize = size_t{1} << HashBits;
  static constexpr size_t ChainSize = 32768;  // every reachable position keeps its link
  static constexpr int64_t NoPosition = -1;
  static constexpr int MaxChain = 256;
  static constexpr size_t NiceLength = 258;
  static constexpr size_t MaxMatch = 65535;
  static_assert(CodecMaxDistance < ChainSize);

  uint32_t hash(size_t position) const {
    uint32_t key = data_[position] | data_[position + 1] << 8 | data_[position + 2] << 16;
    // The top bits of the product are used because its low bits depend only on the low bits of the
    // key.
    return (key * 2654435761u) >> (32 - HashBits);
  }

  const uint8_t* data_;
  size_t size_;
  std::unique_ptr<int64_t[]> head_;
  std::unique_ptr<int64_t[]> previous_;
};

}  // namespace

const char* codecStatusText(CodecStatus status) {
  switch (status) {
    case CodecStatus::Ok: return "ok";
    case CodecStatus::BadSignature: return "not a compressed stream";
    case CodecStatus::LengthMismatch: return "the stream's length disagrees with the member's";
    case CodecStatus::Truncated: return "the stream is truncated";
    case CodecStatus::BadDistance: return "a reference points before the start of the output";
    case CodecStatus::TooLong: return "the stream is longer than announced";
    case CodecStatus::TrailingData: return "data follows the end of the stream";
    case CodecStatus::ReadFailed: return "read error";
    case CodecStatus::WriteFailed: return "write error";
    case CodecStatus::InputTooLarge: return "input too large to compress";
  }
  return "unknown codec status";
}

// The signature and length are checked before the writer gets anything. Later errors can come
// after blocks have been written, so output counts only when the result is Ok.
CodecStatus decompressStream(const CodecReader& read, const CodecWriter& write,
                             uint32_t expectedLength) {
  BitReader reader(read);
  std::array<uint8_t, archive_format::CodecHeaderSize> header{};
  for (uint8_t& byte : header) {
    if (!reader.readByte(byte)) return reader.failed() ? CodecStatus::ReadFailed : CodecStatus::Truncated;
  }
  if (std::memcmp(header.data(), archive_format::CodecSignature.data(), 4) != 0) {
    return CodecStatus::BadSignature;
  }
  uint32_t length = loadBigEndian32(header.data() + 4);
  if (length != expectedLength) return CodecStatus::LengthMismatch;

  OutputWindow window(write);
  CodecStatus status = decodeItems(reader, window, length);
  // A failed bit read is reported as truncation, and only the reader knows whether an I/O error
  // caused it.
  if (status == CodecStatus::Truncated && reader.failed()) return CodecStatus::ReadFailed;
  if (status != CodecStatus::Ok) return status;
  if (!window.flush()) return CodecStatus::WriteFailed;
  if (!reader.atEnd()) return CodecStatus::TrailingData;
  // atEnd() may itself try to read and also returns true when that read fails, so the failure has
  // to be asked for afterwards.
  return reader.failed() ? CodecStatus::ReadFailed : CodecStatus::Ok;
}

CodecStatus decompress(std::string_view stream, std::string& output, uint32_t expectedLength) {
  // Cleared before the input is read, so the stream must not be a view into this string.
  output.clear();
  size_t offset = 0;
  CodecReader read = [&](uint8_t* buffer, size_t capacity, size_t& got) {
    got = std::min(capacity, stream.size() - offset);
    std::memcpy(buffer, stream.data() + offset, got);
    offset += got;
    return true;
  };
  CodecWriter write = [&](const uint8_t* data, size_t size) {
    output.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  CodecStatus status = decompressStream(read, write, expectedLength);
  if (status != CodecStatus::Ok) output.clear();
  return status;
}

CodecStatus decompressFile(std::FILE* input, std::FILE* output, uint32_t expectedLength) {
  CodecReader read = [input](uint8_t* buffer, size_t capacity, size_t& got) {
    got = std::fread(buffer, 1, capacity, input);
    // A short read that delivered bytes still counts as success; a lasting error is reported by
    // the next call, which gets nothing. Zero bytes without an error is the end of the file, so
    // the stream must be the last thing in it.
    return got > 0 || !std::ferror(input);
  };
  CodecWriter write = [output](const uint8_t* data, size_t size) {
    return std::fwrite(data, 1, size, output) == size;
  };
  return decompressStream(read, write, expectedLength);
}

CodecStatus compress(std::string_view input, std::string& stream) {
  stream.clear();
  if (input.size() > UINT32_MAX) return CodecStatus::InputTooLarge;
  auto length = static_cast<uint32_t>(input.size());
  stream.append(archive_format::CodecSignature);
  // Stored most significant byte first, as loadBigEndian32 reads it. Empty input gives just this
  // 8-byte header.
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<char>(length >> shift));

  BitWriter bits(stream);
  MatchFinder finder(input);
  const auto* data = reinterpret_cast<const uint8_t*>(input.data());
  auto emitLiteral = [&](size_t position) {
    bits.write(0, 1);
    bits.write(data[position], 8);
  };

  // Lazy evaluation: a match found at one position is held back for one step, and
  // dropped for a literal when the next position starts a longer one.
  constexpr size_t LazyLimit = 32;  // a match this long is taken without looking further
  size_t pendingLength = 0;
  size_t pendingDistance = 0;
  bool pending = false;
  size_t position = 0;
  while (position < input.size()) {
    size_t length = 0;
    size_t distance = 0;
    // When the search is skipped, length stays 0 and the held match is taken below.
    if (!pending || pendingLength < LazyLimit) finder.find(position, length, distance);
    finder.insert(position);
    // On a tie the held match wins, since it starts one byte earlier.
    if (pending && pendingLength >= MinMatch && length <= pendingLength) {
      bits.write(1, 1);
      bits.write(static_cast<uint32_t>(pendingDistance), 15);
      writeLength(bits, pendingLength);
      // The held match began at the previous position. If it starts at 10 with length 5, it covers
      // 10 to 14; position 11 is already inserted, 12 to 14 are added here so later matches can
      // find them, and the walk resumes at 15.
      size_t end = position - 1 + pendingLength;
      for (size_t p = position + 1; p < end; ++p) finder.insert(p);
      position = end;
      pending = false;
      continue;
    }
    if (pending) emitLiteral(position - 1);
    pending = true;
    pendingLength = length;
    pendingDistance = distance;
    ++position;
  }
  // Only the last byte can still be held here, and no match can start there because fewer than
  // MinMatch bytes remain.
  if (pending) emitLiteral(input.size() - 1);
  bits.finish();
  return CodecStatus::Ok;
}

}  // namespace zarnik
