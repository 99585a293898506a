// The byte searches behind byte_search.h. With SSE2 (every x86-64 build) a substring
// search compares the needle's first and last byte with 16 candidate positions at once
// and checks the rest only where both agree; a 32-bit build without SSE2 takes the
// plain loops, which give the same answers.
#include "core/byte_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarnik::bytes {
namespace {

// Plain char may be signed, so bytes go through unsigned char; otherwise 0x80 and above would turn
// negative and upset the folding and the ordering in compareFolded.
inline unsigned char byteAt(const char* p) { return static_cast<unsigned char>(*p); }

inline unsigned char foldAscii(unsigned char c) {
  // 'A' (65) becomes 'a' (97). Bytes outside A-Z, including 0x80 and above, come back unchanged.
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

inline bool isAsciiLetter(unsigned char c) { return foldAscii(c) >= 'a' && foldAscii(c) <= 'z'; }

inline uint64_t load64(const char* p) {
  uint64_t v;
  // memcpy allows a read at any alignment. Callers compare the words only for equality, so byte
  // order does not matter.
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool equalBytes(const char* a, const char* b, size_t n) {
  size_t i = 0;
  // With n = 13, one word covers bytes 0 to 7 and the byte loop below covers 8 to 12, so nothing
  // is read past n.
  for (; i + 8 <= n; i += 8) {
    if (load64(a + i) != load64(b + i)) return false;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Equal with ASCII letters folded: words that are already equal are skipped whole.
bool equalFolded(const char* a, const char* b, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && load64(a + i) == load64(b + i)) {
      i += 8;
      continue;
    }
    // Words that differ, perhaps only in case, are folded byte by byte for these eight bytes; then
    // the word comparison gets another chance.
    const size_t stop = i + 8 <= n ? i + 8 : n;
    for (; i < stop; ++i) {
      if (foldAscii(byteAt(a + i)) != foldAscii(byteAt(b + i))) return false;
    }
  }
  return true;
}

// How a byte of the needle is compared: a letter by its lower-case form, with the
// text's byte or-ed with 0x20 (which maps exactly A-Z onto a-z among the bytes that
// can equal a lower-case letter), anything else as it is.
struct FoldedByte {
  unsigned char value;
  unsigned char orMask;
  // For 'K' the value is 0x6B and the mask 0x20, so 'K' (0x4B) and 'k' both match. For '[' the
  // mask is 0, which keeps '{' (0x7B) from matching it.
  static FoldedByte folded(unsigned char c) { return {foldAscii(c), isAsciiLetter(c) ? uint8_t{0x20} : uint8_t{0}}; }
  static FoldedByte exact(unsigned char c) { return {c, 0}; }
  bool matches(unsigned char c) const { return static_cast<unsigned char>(c | orMask) == value; }
};

#if defined(__SSE2__)
inline __m128i load128(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
inline unsigned maskOf(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
#endif

// Candidate positions [first, last] (as start positions of the needle) whose first and
// last bytes agree, in order (forward) or in reverse order (backward); `check` confirms
// one. Returns the first confirmed position, or npos.
template <bool Forward, typename Check>
size_t scanCandidates(const char* base, size_t n, size_t first, size_t last, FoldedByte head,
                      FoldedByte tail, Check check) {
#if defined(__SSE2__)
  const __m128i headValue = splat(head.value), headOr = splat(head.orMask);
  const __m128i tailValue = splat(tail.value), tailOr = splat(tail.orMask);
  // Bit k of the result stands for start position at + k. The second load reaches byte at + n +
  // 14, so at + 15 must not exceed the last valid start; both block loops ensure this.
  auto candidates = [&](size_t at) {
    const __m128i a = _mm_or_si128(load128(base + at), headOr);
    const __m128i b = _mm_or_si128(load128(base + at + n - 1), tailOr);
    return maskOf(_mm_and_si128(_mm_cmpeq_epi8(a, headValue), _mm_cmpeq_epi8(b, tailValue)));
  };
  if constexpr (Forward) {
    // first <= last is tested before the subtraction, which would wrap on unsigned values. With
    // first 0 and last 40, blocks run at 0 and 16, and the loop at the end takes 32 to 40.
    for (; first <= last && last - first >= 15; first += 16) {
      // mask & (mask - 1) clears the lowest set bit, so candidates are confirmed in ascending
      // order and the first success is the leftmost.
      for (unsigned mask = candidates(first); mask != 0; mask &= mask - 1) {
        const size_t at = first + static_cast<size_t>(std::countr_zero(mask));
        if (check(at)) return at;
      }
    }
  } else {
    // Blocks are taken from the top: with first 0 and last 40 they cover 25 to 40, then 9 to 24,
    // leaving 0 to 8 for the byte loop. Within a block the highest bit is tried first, so the
    // rightmost match wins.
    while (last >= first && last - first >= 15) {
      const size_t block = last - 15;
      for (unsigned mask = candidates(block); mask != 0;) {
        const int bit = 31 - std::countl_zero(mask);
        if (check(block + static_cast<size_t>(bit))) return block + static_cast<size_t>(bit);
        mask &= ~(1u << bit);
      }
      // The range is used up here, and block - 1 would wrap around when block is 0.
      if (block == first) return npos;
      last = block - 1;
    }
  }
#endif
  auto candidate = [&](size_t at) {
    return head.matches(byteAt(base + at)) && tail.matches(byteAt(base + at + n - 1)) && check(at);
  };
  if constexpr (Forward) {
    for (size_t at = first; at <= last; ++at) {
      if (candidate(at)) return at;
    }
  } else {
    // The test compares before it decrements, so position 0 is still visited and the unsigned
    // index never has to go below first.
    for (size_t at = last + 1; at-- > first;) {
      if (candidate(at)) return at;
    }
  }
  return npos;
}

// For "bc" in "abcabc" the last possible start is 4. Forward from 2 scans 2 to 4 and finds 4;
// backward from 3 scans 3 down to 0 and finds 1.
template <bool Forward, bool Folded>
size_t search(std::string_view text, std::string_view needle, size_t from) {
  const size_t n = needle.size();
  // This must come before the subtraction below, which would wrap for a needle longer than the
  // text.
  if (n > text.size()) return npos;
  const size_t lastStart = text.size() - n;
  size_t first = 0, last = lastStart;
  if constexpr (Forward) {
    if (from > lastStart) return npos;
    first = from;
  } else {
    if (from < lastStart) last = from;
  }
  // An empty needle has no first or last byte to compare, so it is answered here: from when
  // searching forward, the smaller of from and the text's size when searching backward.
  if (n == 0) return Forward ? first : last;
  const char* base = text.data();
  const char* pattern = needle.data();
  auto compareAs = [](unsigned char c) { return Folded ? FoldedByte::folded(c) : FoldedByte::exact(c); };
  auto check = [&](size_t at) {
    // The scan has already matched the first and last byte, which is the whole needle here; for
    // one byte, n - 2 would also wrap.
    if (n <= 2) return true;
    return Folded ? equalFolded(base + at + 1, pattern + 1, n - 2) : equalBytes(base + at + 1, pattern + 1, n - 2);
  };
  return scanCandidates<Forward>(base, n, first, last, compareAs(byteAt(pattern)),
                                 compareAs(byteAt(pattern + n - 1)), check);
}

}  // namespace

int compareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  // Runs of equal bytes, the usual case for texts that are equal or nearly so, are
  // passed a word at a time; letters are folded only where the bytes differ.
  while (i < n) {
    if (i + 8 <= n && load64(a.data() + i) == load64(b.data() + i)) {
      i += 8;
      continue;
    }
    const size_t stop = std::min(i + 8, n);
    for (; i < stop; ++i) {
      const unsigned char ca = foldAscii(byteAt(a.data() + i)), cb = foldAscii(byteAt(b.data() + i));
      // Letters compare in lower case, which matters for the characters between 'Z' and 'a': '_'
      // (0x5F) sorts before "Z", read as 'z' (0x7A).
      if (ca != cb) return ca < cb ? -1 : 1;
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int ByteSet::count() const {
  return std::popcount(bits[0]) + std::popcount(bits[1]) + std::popcount(bits[2]) + std::popcount(bits[3]);
}

size_t findByte(std::string_view text, char c, size_t from) {
  const char* base = text.data();
  const size_t size = text.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i value = splat(static_cast<unsigned char>(c));
  for (; i + 16 <= size; i += 16) {
    const unsigned mask = maskOf(_mm_cmpeq_epi8(load128(base + i), value));
    // Bit k of the mask belongs to byte i + k, so the lowest set bit is the earliest match.
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  for (; i < size; ++i) {
    if (base[i] == c) return i;
  }
  return npos;
}

ByteSetFinder::ByteSetFinder(const ByteSet& set) : set_(set) {
  // Counting stops at 5, which stands for "more than four"; such sets are looked up in the bitmap
  // byte by byte.
  for (int c = 0; c < 256 && count_ <= 4; ++c) {
    if (set.has(static_cast<unsigned char>(c))) {
      if (count_ < 4) members_[count_] = static_cast<unsigned char>(c);
      ++count_;
    }
  }
}

size_t ByteSetFinder::find(std::string_view text, size_t from) const {
  const char* base = text.data();
  const size_t size = text.size();
  if (from >= size || count_ == 0) return npos;
  if (count_ == 1) return findByte(text, static_cast<char>(members_[0]), from);
  size_t i = from;
#if defined(__SSE2__)
  if (count_ <= 4) {
    __m128i values[4];
    for (int k = 0; k < 4; ++k) values[k] = splat(members_[k < count_ ? k : 0]);
    for (; i + 16 <= size; i += 16) {
      const __m128i block = load128(base + i);
      __m128i hit = _mm_cmpeq_epi8(block, values[0]);
      for (int k = 1; k < count_; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, values[k]));
      const unsigned mask = maskOf(hit);
      if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
    }
  }
#endif
  // This handles the last bytes short of a block, and the entire search when the set has more than
  // four members.
  for (; i < size; ++i) {
    if (set_.has(byteAt(base + i))) return i;
  }
  return npos;
}

#if defined(__SSE2__)
// The members of a set of up to four bytes, compared with 16 bytes at once.
struct SetLanes {
  // Lanes beyond count repeat the first member and are not compared.
  __m128i values[4];
  int count;
  SetLanes(const unsigned char* members, int n) : count(n) {
    for (int k = 0; k < 4; ++k) values[k] = splat(members[k < n ? k : 0]);
  }
  // Bit k is set when at[k] is in the set. Sixteen bytes must be readable at the pointer.
  unsigned hits(const char* at) const {
    const __m128i block = load128(at);
    __m128i hit = _mm_cmpeq_epi8(block, values[0]);
    for (int k = 1; k < count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, values[k]));
    return maskOf(hit);
  }
};
#endif

size_t ByteSetFinder::count(std::string_view text) const {
  const char* base = text.data();
  const size_t size = text.size();
  size_t found = 0, i = 0;
#if defined(__SSE2__)
  // An empty set must stay out of this path: its zero-filled first member would count zero bytes
  // as hits.
  if (count_ >= 1 && count_ <= 4) {
    const SetLanes lanes(members_, count_);
    for (; i + 16 <= size; i += 16) found += static_cast<size_t>(std::popcount(lanes.hits(base + i)));
  }
#endif
  for (; i < size; ++i) found += set_.has(byteAt(base + i)) ? 1 : 0;
  return found;
}

// With ",a,b,", a comma set and capacity 2, the first call writes 0 and 2 and sets from to 3; the
// second writes 4 and sets from to 5. A full batch may be the last, in which case the next call
// returns 0.
size_t ByteSetFinder::findMany(std::string_view text, size_t& from, size_t* out, size_t capacity) const {
  const char* base = text.data();
  const size_t size = text.size();
  size_t written = 0, i = from;
  if (capacity == 0) return 0;
#if defined(__SSE2__)
  if (count_ >= 1 && count_ <= 4) {
    const SetLanes lanes(members_, count_);
    for (; i + 16 <= size; i += 16) {
      for (unsigned mask = lanes.hits(base + i); mask != 0; mask &= mask - 1) {
        out[written++] = i + static_cast<size_t>(std::countr_zero(mask));
        if (written == capacity) {
          // Hits left in the mask are dropped; the next call starts right after the last written
          // position and finds them again.
          from = out[written - 1] + 1;
          return written;
        }
      }
    }
  }
#endif
  for (; i < size; ++i) {
    if (!set_.has(byteAt(base + i))) continue;
    out[written++] = i;
    if (written == capacity) {
      from = i + 1;
      return written;
    }
  }
  // A from already beyond the end is not moved back.
  from = size > from ? size : from;
  return written;
}

size_t findAnyOf(std::string_view text, const ByteSet& set, size_t from) {
  return ByteSetFinder(set).find(text, from);
}

size_t find(std::string_view text, std::string_view needle, size_t from) {
  // A single byte needs only one comparison per position. The folded searches do not take this
  // route, since a letter there has two forms.
  if (needle.size() == 1) return from < text.size() ? findByte(text, needle[0], from) : npos;
  return search<true, false>(text, needle, from);
}

size_t findLast(std::string_view text, std::string_view needle, size_t from) {
  return search<false, false>(text, needle, from);
}

size_t findFolded(std::string_view text, std::string_view needle, size_t from) {
  return search<true, true>(text, needle, from);
}

size_t findLastFolded(std::string_view text, std::string_view needle, size_t from) {
  return search<false, true>(text, needle, from);
}

}  // namespace zarnik::bytes
