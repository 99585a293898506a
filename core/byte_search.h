// Searches in 8-bit text: a byte, a byte from a set, a substring, and a substring with
// ASCII letters matched in either case, forward and backward. Values, the string
// built-ins and the regular-expression search use them on texts of megabytes, so they
// look at 16 bytes at a time where the processor allows and never make a folded copy
// of a text. They are our own rather than the C library's because the Windows
// run-time's C library is the system's msvcrt, whose memchr looks at one byte at a
// time (under Wine, twenty times slower than glibc's).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zarnik::bytes {

inline constexpr size_t npos = std::string_view::npos;

// A set of byte values.
struct ByteSet {
  std::array<uint64_t, 4> bits{};

  void add(unsigned char c) { bits[c >> 6] |= uint64_t{1} << (c & 63); }
  bool has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
  int count() const;
  bool full() const { return count() == 256; }
};

// The first position at or after `from` holding byte c, or npos.
size_t findByte(std::string_view text, char c, size_t from = 0);

// Finds the bytes of a set; made once for a set that is searched for many times.
class ByteSetFinder {
 public:
  explicit ByteSetFinder(const ByteSet& set);
  // The first position at or after `from` holding a byte of the set, or npos.
  size_t find(std::string_view text, size_t from = 0) const;
  // How many bytes of the text are in the set.
  size_t count(std::string_view text) const;
  // The positions at or after `from` holding a byte of the set, in order, at most
  // `capacity` of them, written to `out`; returns how many. `from` moves past the last
  // one written, to the end of the text once there are no more. A caller that takes
  // every position (StringSplit of a million fields) pays one call per batch, not one
  // per position.
  size_t findMany(std::string_view text, size_t& from, size_t* out, size_t capacity) const;

 private:
  ByteSet set_;
  int count_ = 0;               // members, counted up to 5
  unsigned char members_[4]{};  // the first four
};

// The first position at or after `from` holding a byte of the set, or npos.
size_t findAnyOf(std::string_view text, const ByteSet& set, size_t from = 0);

// The first position at or after `from` where `needle` starts, or npos. An empty needle
// is found at `from` when from <= text.size().
size_t find(std::string_view text, std::string_view needle, size_t from = 0);

// The last position at or before `from` where `needle` starts, or npos.
size_t findLast(std::string_view text, std::string_view needle, size_t from = npos);

// As find and findLast, with the ASCII letters A-Z and a-z matching either case (and
// nothing else folded).
size_t findFolded(std::string_view text, std::string_view needle, size_t from = 0);
size_t findLastFolded(std::string_view text, std::string_view needle, size_t from = npos);

// -1, 0 or 1 as a sorts before, with or after b, bytes compared as unsigned values
// with the ASCII letters A-Z read as a-z; a text that is the start of the other sorts
// first.
int compareFolded(std::string_view a, std::string_view b);

}  // namespace zarnik::bytes
