// The byte searches against plain loops on random texts: lengths on both sides of the
// 16-byte blocks, needles at the very ends, letters in both cases and bytes that only
// look like case partners ("@" and "`", "[" and "{").
#include <doctest/doctest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_search.h"

using namespace zarnik;

namespace {

// Slow, obvious loops serve as the model for the searches in bytes. Both get the same random text,
// needle and start, and must return the same position, or npos when nothing matches. Folding here
// changes only A to Z, so other bytes that lie 32 apart stay different. The random case derives
// its inputs from one generator in a fixed order, and a second case pins down the edges by hand.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The caller must ensure that at + needle.size() does not exceed text.size(), as there is no range
// check here. An empty needle matches at once.
bool matchesAt(std::string_view text, std::string_view needle, size_t at, bool folded) {
  for (size_t k = 0; k < needle.size(); ++k) {
    const char a = text[at + k], b = needle[k];
    if (folded ? fold(a) != fold(b) : a != b) return false;
  }
  return true;
}

size_t plainFind(std::string_view text, std::string_view needle, size_t from, bool folded) {
  // The bound is written as a sum because text.size() - needle.size() would wrap around for a
  // needle longer than the text. An empty needle still matches at text.size(), but not beyond it.
  for (size_t at = from; at + needle.size() <= text.size(); ++at) {
    if (matchesAt(text, needle, at, folded)) return at;
  }
  return bytes::npos;
}

size_t plainFindLast(std::string_view text, std::string_view needle, size_t from, bool folded) {
  // This test must come before the subtraction below, which is unsigned. A start past the last
  // possible place is pulled back: for "abc", "c" and from 9, the scan starts at min(9, 2) = 2.
  if (needle.size() > text.size()) return bytes::npos;
  size_t at = std::min(from, text.size() - needle.size());
  for (;; --at) {
    if (matchesAt(text, needle, at, folded)) return at;
    // Zero is tested after the comparison and before the decrement, so position 0 is still tried
    // and the unsigned index never wraps.
    if (at == 0) return bytes::npos;
  }
}

std::string randomText(std::mt19937& rng, size_t length) {
  // The bytes E4 and C4 differ by 32 just as letter cases do, yet they must not fold together. The
  // "- 1" below keeps the terminating zero out of the choice.
  static const char alphabet[] = "aAbB@`[{\xE4\xC4z";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
  return text;
}

}  // namespace

TEST_CASE("byte searches agree with a plain scan") {
  // The fixed seed makes each run produce the same inputs, so a failure can be repeated.
  std::mt19937 rng(1907);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = randomText(rng, rng() % 70);
    std::string needle = randomText(rng, 1 + rng() % 4);
    // Often take the needle from the text, so that there is something to find.
    if (!text.empty() && rng() % 2 == 0) {
      // at lies inside the text, so the needle has at least one character even when substr cuts it
      // short at the end. needle[0] further down depends on that.
      const size_t at = rng() % text.size();
      needle = text.substr(at, 1 + rng() % 5);
      // Upper-casing half of these needles gives cases where the folded search finds a match that
      // the exact one misses.
      if (rng() % 2 == 0) {
        for (char& c : needle) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      }
    }
    // Starts run from 0 to text.size() + 1, which covers the end of the text and one place past
    // it.
    const size_t from = rng() % (text.size() + 2);
    CAPTURE(text);
    CAPTURE(needle);
    CAPTURE(from);
    CHECK(bytes::find(text, needle, from) == plainFind(text, needle, from, false));
    CHECK(bytes::findFolded(text, needle, from) == plainFind(text, needle, from, true));
    CHECK(bytes::findLast(text, needle, from) == plainFindLast(text, needle, from, false));
    CHECK(bytes::findLastFolded(text, needle, from) == plainFindLast(text, needle, from, true));
    CHECK(bytes::findByte(text, needle[0], from) == plainFind(text, needle.substr(0, 1), from, false));
    bytes::ByteSet set;
    for (char c : needle) set.add(static_cast<unsigned char>(c));
    size_t expected = bytes::npos;
    for (size_t at = from; at < text.size(); ++at) {
      if (set.has(static_cast<unsigned char>(text[at]))) {
        expected = at;
        break;
      }
    }
    CHECK(bytes::findAnyOf(text, set, from) == expected);
    // Every position of the set, in batches of a size that changes.
    const bytes::ByteSetFinder finder(set);
    std::vector<size_t> all, batched;
    for (size_t at = 0; at < text.size(); ++at) {
      if (set.has(static_cast<unsigned char>(text[at]))) all.push_back(at);
    }
    CHECK(finder.count(text) == all.size());
    size_t batch[3];
    size_t next = 0;
    // The loop never changes next itself, so findMany has to advance it past what it returned; a
    // count of 0 ends the loop. The limit of 1 to 3 stays within batch.
    for (size_t n; (n = finder.findMany(text, next, batch, 1 + rng() % 3)) != 0;) batched.insert(batched.end(), batch, batch + n);
    CHECK(batched == all);
    // Starting with a prefix of text makes the first difference fall at varying depths instead of
    // mostly at the first byte.
    const std::string other = text.substr(0, rng() % (text.size() + 1)) + needle;
    int plain = 0;
    for (size_t k = 0; k < std::min(text.size(), other.size()) && plain == 0; ++k) {
      // Bytes are compared as unsigned, so C4 sorts after "z" even where char is signed.
      const unsigned char a = static_cast<unsigned char>(fold(text[k])), b = static_cast<unsigned char>(fold(other[k]));
      if (a != b) plain = a < b ? -1 : 1;
    }
    if (plain == 0 && text.size() != other.size()) plain = text.size() < other.size() ? -1 : 1;
    CHECK(bytes::compareFolded(text, other) == plain);
  }
}

TEST_CASE("byte searches: empty needles, empty texts and the ends of the text") {
  CHECK(bytes::find("abc", "", 0) == 0);
  CHECK(bytes::find("abc", "", 3) == 3);
  CHECK(bytes::find("abc", "", 4) == bytes::npos);
  CHECK(bytes::findLast("abc", "") == 3);
  CHECK(bytes::find("", "a") == bytes::npos);
  CHECK(bytes::findLastFolded("", "a") == bytes::npos);
  const std::string longText = std::string(1000, 'x') + "Needle";
  CHECK(bytes::find(longText, "Needle") == 1000);
  CHECK(bytes::findFolded(longText, "nEEDLE") == 1000);
  CHECK(bytes::findLastFolded(longText, "XN") == 999);
  // The start limits where a match begins, not where it ends: "xx" at 5 also covers position 6.
  CHECK(bytes::findLast(longText, "xx", 5) == 5);
  CHECK(bytes::findAnyOf(longText, bytes::ByteSet{}) == bytes::npos);
}
