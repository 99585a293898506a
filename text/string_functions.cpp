// The string built-in functions. Text arguments are read with toText and numeric
// ones with toInt32; positions are 1-based in the language and 0-based here.
// Case-insensitive searches fold ASCII letters only; they compare folded bytes as they
// go (byte_search.h) rather than folding copies of texts that may be megabytes long.
#include "text/string_functions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/builtin_handler.h"
#include "core/byte_search.h"
#include "core/limits.h"
#include "core/platform.h"
#include "core/variant.h"
#include "text/ansi_case.h"
#include "text/string_format.h"

namespace zarnik {
namespace {

// The range [from, to) of text, or "" unless 0 <= from < length, 0 <= to <= length
// and from < to.
std::string_view range(std::string_view text, int64_t from, int64_t to) {
  // A bound out of range gives "" instead of being clamped, so callers clamp counts themselves and
  // pass negative or too large values through on purpose. With "hello", [1, 4) gives "ell" and
  // [-1, 4) gives "". The result is a view into text and must not outlive it.
  int64_t length = static_cast<int64_t>(text.size());
  if (from < 0 || from >= length || to < 0 || to > length || from >= to) return {};
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

size_t findFrom(std::string_view text, std::string_view search, size_t from, bool caseSensitive) {
  return caseSensitive ? bytes::find(text, search, from) : bytes::findFolded(text, search, from);
}

// Whether StringReplace's result stays within the longest string. Only a longer
// replacement can make it outgrow that; the matches are then counted first (as far
// as the first one too many), so that a result that would pass the limit is refused
// before any of it is built.
bool replacedLengthFits(std::string_view text, std::string_view search, size_t replacementSize, int32_t limit,
                        bool caseSensitive) {
  // The division below needs a non-empty search text; builtinStringReplace returns early for an
  // empty one.
  if (replacementSize <= search.size()) return true;
  const uint64_t growth = replacementSize - search.size();
  // Matches do not overlap, so this bound often settles the question without a search. A text of
  // 10 with a search of 3 holds at most 3 matches; a replacement of 5 adds 2 for each, so the
  // result cannot pass 16.
  uint64_t most = text.size() / search.size();
  if (limit > 0) most = std::min<uint64_t>(most, static_cast<uint64_t>(limit));
  if (text.size() + most * growth <= static_cast<uint64_t>(MaxStringLength)) return true;
  uint64_t count = 0;
  size_t from = 0;
  // A limit of zero or below counts every match, as the replacing loops in builtinStringReplace
  // do.
  while (limit <= 0 || count < static_cast<uint64_t>(limit)) {
    const size_t match = findFrom(text, search, from, caseSensitive);
    if (match == bytes::npos) break;
    ++count;
    if (text.size() + count * growth > static_cast<uint64_t>(MaxStringLength)) return false;
    // Steps over the whole match exactly as the replacing loops do; a different step would count
    // other matches than those replaced.
    from = match + search.size();
  }
  return true;
}

size_t findLastFrom(std::string_view text, std::string_view search, size_t from, bool caseSensitive) {
  return caseSensitive ? bytes::findLast(text, search, from) : bytes::findLastFolded(text, search, from);
}

// The 0-based position of the occurrence-th match (from the right when negative;
// matches may overlap), or -1.
int64_t findOccurrence(std::string_view text, std::string_view search, int occurrence, bool caseSensitive) {
  // An empty search text counts as one match at the very start of a non-empty text, which is both
  // the first and the last; any other occurrence is not found.
  if (search.empty()) {
    bool onlyMatch = !text.empty() && (occurrence == 1 || occurrence == -1);
    return onlyMatch ? 0 : -1;
  }
  if (search.size() > text.size()) return -1;
  if (occurrence > 0) {
    // Each further search starts one character after the last match, not behind it, which lets
    // matches overlap: the second "aa" in "aaa" is at 1.
    size_t pos = findFrom(text, search, 0, caseSensitive);
    while (pos != bytes::npos && --occurrence > 0) pos = findFrom(text, search, pos + 1, caseSensitive);
    return pos == bytes::npos ? -1 : static_cast<int64_t>(pos);
  }
  // Mirrors the search above from the right end, counting occurrence up towards 0. For "aa" in
  // "aaa" with -2, the first match is at 1, occurrence becomes -1, and the search from 0 finds the
  // match at 0.
  size_t pos = findLastFrom(text, search, bytes::npos, caseSensitive);
  while (pos != bytes::npos && ++occurrence < 0) {
    // Nothing lies further left, and pos - 1 would wrap around to npos, which starts the search at
    // the right end again.
    if (pos == 0) return -1;
    pos = findLastFrom(text, search, pos - 1, caseSensitive);
  }
  return pos == bytes::npos ? -1 : static_cast<int64_t>(pos);
}

// Accepts one optional sign followed by digits up to the end, so spaces or a second sign fail.
bool isIntText(std::string_view text) {
  size_t pos = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // all_of is true for an empty range, so without this test "" and "+" would pass as integers.
  if (pos >= text.size()) return false;
  return std::all_of(text.begin() + static_cast<ptrdiff_t>(pos), text.end(), ansi::isDigit);
}

// Needs exactly one point and at least one digit on either side of it: "1.", ".5" and "-1.5" pass,
// while "5", "." and "1e5" do not. Digits before and after the point share one count for that
// reason.
bool isFloatText(std::string_view text) {
  size_t pos = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  size_t digits = 0;
  while (pos < text.size() && ansi::isDigit(text[pos])) ++pos, ++digits;
  if (pos >= text.size() || text[pos] != '.') return false;
  ++pos;
  while (pos < text.size() && ansi::isDigit(text[pos])) ++pos, ++digits;
  return pos == text.size() && digits > 0;
}

// Sets 1 when the test holds for each character, else 0. The empty text is ruled out separately,
// because all_of would accept it.
template <typename Test>
int characterClass(VariantList& args, Variant& result, Test test) {
  const std::string& text = args[0].toText();
  bool all = !text.empty() && std::all_of(text.begin(), text.end(), test);
  result.setInt32(all ? 1 : 0);
  return 0;
}

// The cast matters where char is signed: bytes from 128 up would be negative there and compare as
// below 128.
bool isAscii(char c) { return static_cast<unsigned char>(c) < 128; }

// More parts than an array can hold (MaxElements): the string functions never stop the
// script, so the caller learns it from @error 3 and an empty string.
int tooManyParts(Engine& engine, Variant& result) {
  setError(engine, 3);
  result.setString("");
  return 0;
}

// The elements of a fresh array, written in order: an element's block is looked up
// once per block rather than once per element.
class ElementWriter {
 public:
  explicit ElementWriter(Variant& array) : array_(array) {}
  Variant& operator[](int32_t index) {
    // The block is looked up only at its first index or on the first use, so indices must rise one
    // by one; a jump into another block would write into the cached one. The array must have its
    // final size before the first write, since the pointer is kept between calls.
    const int32_t within = index % ArrayBlockSize;
    if (within == 0 || !block_) block_ = array_.elementAt(index) - within;
    return block_[within];
  }

 private:
  Variant& array_;
  Variant* block_ = nullptr;
};

// The parts of StringSplit between delimiters: every character of a set (flag 0), or
// one whole text (flag 1, found left to right without overlaps, case-sensitively).
// The delimiters are counted first, so that the array is made at its size, and then
// found again in batches, each part going straight into its element: two quick passes
// over the text instead of a list of places that grows with it.
int splitParts(Engine& engine, std::string_view text, std::string_view delimiters, bool whole,
               Variant& result) {
  bytes::ByteSet set;
  for (char c : delimiters) set.add(static_cast<unsigned char>(c));
  // A single delimiter character splits the same way under both flags, so it takes the set path
  // below.
  if (whole && delimiters.size() > 1) {
    int64_t count = 0;
    const size_t step = delimiters.size();
    // The step past the whole delimiter must match the one in the second pass, or the number of
    // parts written would differ from the array's size.
    for (size_t at = bytes::find(text, delimiters, 0); at != bytes::npos; at = bytes::find(text, delimiters, at + step)) ++count;
    const auto parts = static_cast<int32_t>(count + 1);
    // The count is tested before the array is made. The array has one element more than there are
    // parts, because element 0 holds their number.
    if (count >= MaxElements || !result.setArray1D(parts + 1)) return tooManyParts(engine, result);
    // Finding no delimiter sets @error 1, but the array is still filled, with the whole text as
    // its only part.
    if (count == 0) setError(engine, 1);
    ElementWriter elements(result);
    elements[0].setInt32(parts);
    size_t start = 0;
    int32_t index = 1;
    for (size_t at = bytes::find(text, delimiters, 0); at != bytes::npos; at = bytes::find(text, delimiters, at + step)) {
      elements[index++].setValueText(text.substr(start, at - start));
      start = at + step;
    }
    // What follows the last delimiter is a part too, even when empty: "a--b--" split at "--" gives
    // "a", "b" and "".
    elements[index].setValueText(text.substr(start));
    return 0;
  }
  const bytes::ByteSetFinder finder(set);
  const size_t count = finder.count(text);
  // Two more elements than delimiters: one for the number of parts and one for the part after the
  // last delimiter. "a;b,c" split at ";," has 2 delimiters and gets 4 elements: 3, "a", "b", "c".
  if (count >= static_cast<size_t>(MaxElements) || !result.setArray1D(static_cast<int32_t>(count) + 2)) {
    return tooManyParts(engine, result);
  }
  if (count == 0) setError(engine, 1);
  ElementWriter elements(result);
  elements[0].setInt32(static_cast<int32_t>(count + 1));
  constexpr size_t Batch = 256;
  size_t found[Batch];
  size_t start = 0, from = 0;
  int32_t index = 1;
  // findMany moves from forward itself; nothing else in the loop does. start is kept across
  // batches, so a part may begin in one batch and end in the next.
  for (size_t n; (n = finder.findMany(text, from, found, Batch)) != 0;) {
    for (size_t k = 0; k < n; ++k) {
      // Neighbouring delimiters make an empty part, so that every delimiter counted above accounts
      // for exactly one element here.
      elements[index++].setValueText(text.substr(start, found[k] - start));
      start = found[k] + 1;
    }
  }
  elements[index].setValueText(text.substr(start));
  return 0;
}

}  // namespace

int builtinStringLen(Engine&, VariantList& args, Variant& result) {
  result.setInt32(static_cast<int32_t>(args[0].toText().size()));
  return 0;
}

int builtinStringLeft(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  // Clamped because range answers "" for an end past the text, where the whole text is wanted. A
  // negative count passes through and gives "".
  int64_t count = std::min<int64_t>(args[1].toInt32(), static_cast<int64_t>(text.size()));
  result.setValueText(range(text, 0, count));
  return 0;
}

int builtinStringRight(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  int64_t length = static_cast<int64_t>(text.size());
  // A count past the length takes the whole text. For "hello" and 2 the range is [3, 5), "lo".
  int64_t count = std::min<int64_t>(args[1].toInt32(), length);
  result.setValueText(count <= 0 ? std::string_view() : range(text, length - count, length));
  return 0;
}

int builtinStringMid(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  int64_t length = static_cast<int64_t>(text.size());
  // A start of 0 or below becomes negative here, and range then gives "".
  int64_t from = static_cast<int64_t>(args[1].toInt32()) - 1;
  int64_t count = args.count() >= 3 ? args[2].toInt32() : -1;
  // A missing or negative count, or one reaching past the end, means the rest of the text. For
  // "hello" from 2, a count of 3 gives [1, 4), "ell", and a count of 99 is cut to 4, "ello".
  if (count < 0 || count > length - from) count = length - from;
  result.setValueText(range(text, from, from + count));
  return 0;
}

int builtinStringTrimLeft(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  int64_t length = static_cast<int64_t>(text.size());
  int64_t count = args[1].toInt32();
  // A negative count is not taken as 0: it makes a negative start, for which range gives "".
  // Trimming the whole length or more gives "" as well.
  result.setValueText(count < length ? range(text, count, length) : std::string_view());
  return 0;
}

int builtinStringTrimRight(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  int64_t length = static_cast<int64_t>(text.size());
  int64_t count = args[1].toInt32();
  // A negative count puts the end past the text, so range gives "" here too.
  result.setValueText(count < length ? range(text, 0, length - count) : std::string_view());
  return 0;
}

int builtinStringInStr(Engine& engine, VariantList& args, Variant& result) {
  int occurrence = args.count() >= 4 ? args[3].toInt32() : 1;
  // Occurrences count from 1 on the left or -1 on the right, so 0 names no match and is an error
  // rather than "not found".
  if (occurrence == 0) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  bool caseSensitive = args[2].toInt32() != 0;
  int64_t pos = findOccurrence(args[0].toText(), args[1].toText(), occurrence, caseSensitive);
  // Turns the 0-based position into a 1-based one and, by the same step, -1 for "not found" into
  // 0.
  result.setInt32(static_cast<int32_t>(pos + 1));
  return 0;
}

int builtinStringLower(Engine&, VariantList& args, Variant& result) {
  std::string text = args[0].toText();
  ansi::lowerInPlace(text);
  result.setValueText(std::move(text));
  return 0;
}

int builtinStringUpper(Engine&, VariantList& args, Variant& result) {
  std::string text = args[0].toText();
  ansi::upperInPlace(text);
  result.setValueText(std::move(text));
  return 0;
}

int builtinStringStripCR(Engine&, VariantList& args, Variant& result) {
  std::string text = args[0].toText();
  // Removes every carriage return, whether or not a line feed follows it.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  result.setValueText(std::move(text));
  return 0;
}

int builtinStringAddCR(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  // Counting first gives the exact size of the result, so the limit is checked before anything is
  // built and the string is reserved only once.
  const auto lineFeeds = static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
  if (text.size() + lineFeeds > static_cast<uint64_t>(MaxStringLength)) platform::outOfMemory();
  std::string out;
  out.reserve(text.size() + lineFeeds);
  for (char c : text) {
    // The character before the line feed is not looked at, so "\r\n" becomes "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  result.setValueText(std::move(out));
  return 0;
}

int builtinStringReplace(Engine& engine, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  const Variant& search = args[1];
  const std::string& replacement = args[2].toText();

  // An integer as the search argument is a 1-based position to write over, not a text to look for;
  // the length stays the same. "abcdef" with 3 and "XY" gives "abXYef". The replacement must fit
  // wholly inside the text, so 5 is the last valid position in that example. A text such as "3" is
  // searched for instead.
  if (search.isInt32() || search.isInt64()) {
    int64_t position = search.toInt64();
    int64_t length = static_cast<int64_t>(text.size());
    int64_t width = static_cast<int64_t>(replacement.size());
    // Compared without a sum: a position near the largest number would overflow one.
    if (position < 1 || position - 1 > length - width) {
      setError(engine, 1);
      result.setString(std::string());
      return 0;
    }
    std::string out = text;
    out.replace(static_cast<size_t>(position - 1), replacement.size(), replacement);
    result.setValueText(std::move(out));
    return 0;
  }

  const std::string& searchText = search.toText();
  // result is left as it came in. The search code below relies on this return: an empty search
  // text would divide by zero in replacedLengthFits and never move the loops forward.
  if (searchText.empty()) return 0;

  int32_t limit = args[3].toInt32();
  bool caseSensitive = args[4].toInt32() != 0;
  if (!replacedLengthFits(text, searchText, replacement.size(), limit, caseSensitive)) platform::outOfMemory();

  // replaced only grows from 0, so a negative limit is never reached and replaces every match,
  // like 0.
  int32_t replaced = 0;
  size_t remainder = 0;
  std::string out;
  if (replacement.size() == searchText.size()) {
    // Nothing moves: the text is copied whole and each match written over.
    out = text;
    while (limit == 0 || replaced != limit) {
      // The search runs over text, never over out, so replaced text is not matched again.
      // Positions found in text hold for out as well, since both lengths are equal.
      const size_t match = findFrom(text, searchText, remainder, caseSensitive);
      if (match == bytes::npos) break;
      out.replace(match, replacement.size(), replacement);
      remainder = match + searchText.size();
      ++replaced;
    }
  } else {
    out.reserve(text.size());
    while (limit == 0 || replaced != limit) {
      const size_t match = findFrom(text, searchText, remainder, caseSensitive);
      if (match == bytes::npos) break;
      // Copies the stretch since the last match, then the replacement. For "a-b-c" with "-" turned
      // into "--", the loop appends "a", "--", "b", "--".
      out.append(text, remainder, match - remainder);
      out += replacement;
      remainder = match + searchText.size();
      ++replaced;
    }
    // Adds the tail after the last match, "c" in that example, or the whole text when nothing
    // matched.
    out.append(text, remainder, std::string::npos);
  }
  result.setValueText(std::move(out));
  setExtended(engine, replaced);
  return 0;
}

int builtinStringSplit(Engine& engine, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  const std::string& delimiters = args[1].toText();

  // Without delimiters each character becomes a part: "abc" gives 3, "a", "b", "c". An empty text
  // gives an array with just the 0 in element 0, and no error is set.
  if (delimiters.empty()) {
    const auto length = static_cast<int64_t>(text.size());
    if (!result.setArray1D(static_cast<int32_t>(length + 1))) return tooManyParts(engine, result);
    ElementWriter elements(result);
    elements[0].setInt32(static_cast<int32_t>(length));
    for (int32_t i = 0; i < length; ++i) {
      elements[i + 1].setValueText(std::string_view(text).substr(static_cast<size_t>(i), 1));
    }
    return 0;
  }

  int32_t flag = args[2].toInt32();
  // An unknown flag sets @error 2 but still hands back a usable array, with the whole text as its
  // single part.
  if (flag != 0 && flag != 1) {
    setError(engine, 2);
    if (!result.setArray1D(2)) return 0;
    result.elementAt(0)->setInt32(1);
    result.elementAt(1)->setValueText(text);
    return 0;
  }
  return splitParts(engine, text, delimiters, flag == 1, result);
}

int builtinStringStripWS(Engine& engine, VariantList& args, Variant& result) {
  int32_t flags = args[1].toInt32();
  // Tested before the array check, so with no flags even an array is passed on without an error.
  if (flags == 0) {
    result.assign(args[0]);
    return 0;
  }
  if (args[0].isArray()) {
    setError(engine, 1);
    return 0;
  }
  // Removing all whitespace leaves nothing for the other flags to do, so 8 overrides them.
  if (flags & 8) {
    std::string text = args[0].toText();
    text.erase(std::remove_if(text.begin(), text.end(), ansi::isSpace), text.end());
    result.setString(std::move(text));
    return 0;
  }
  // The flags 1 (leading), 2 (trailing) and 4 (runs) can be combined: each step reads result as
  // the one before left it. The first two write a new string only when they strip something;
  // otherwise result stays what assign made it.
  result.assign(args[0]);
  if (flags & 1) {
    const std::string& text = result.toText();
    size_t first = 0;
    while (first < text.size() && ansi::isSpace(text[first])) ++first;
    // substr makes a string of its own before setString replaces the value that text was read
    // from.
    if (first > 0) result.setString(text.substr(first));
  }
  if (flags & 2) {
    const std::string& text = result.toText();
    size_t end = text.size();
    while (end > 0 && ansi::isSpace(text[end - 1])) --end;
    if (end < text.size()) result.setString(text.substr(0, end));
  }
  if (flags & 4) {
    const std::string& text = result.toText();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      // Keeps the first whitespace character of each run as it is, not turned into a space: "a\t
      // b" becomes "a\tb". The comparison uses the source text, so a run of any length shrinks to
      // one character.
      if (ansi::isSpace(text[i]) && i > 0 && ansi::isSpace(text[i - 1])) continue;
      out += text[i];
    }
    result.setString(std::move(out));
  }
  return 0;
}

int builtinStringFormat(Engine&, VariantList& args, Variant& result) {
  // The values start at index 1, after the format itself.
  result.setString(formatValues(args[0].toText(), args, 1));
  return 0;
}

int builtinStringIsFloat(Engine&, VariantList& args, Variant& result) {
  result.setInt32(isFloatText(args[0].toText()) ? 1 : 0);
  return 0;
}

int builtinStringIsInt(Engine&, VariantList& args, Variant& result) {
  result.setInt32(isIntText(args[0].toText()) ? 1 : 0);
  return 0;
}

// This test and those that follow differ only in the predicate they pass on; characterClass makes
// the empty text give 0 in all of them.
int builtinStringIsAlpha(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isAlpha);
}
int builtinStringIsAlNum(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isAlphaNumeric);
}
int builtinStringIsDigit(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isDigit);
}
int builtinStringIsXDigit(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isHexDigit);
}
int builtinStringIsLower(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isLower);
}
int builtinStringIsUpper(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isUpper);
}
int builtinStringIsSpace(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, ansi::isSpace);
}
int builtinStringIsASCII(Engine&, VariantList& args, Variant& result) {
  return characterClass(args, result, isAscii);
}

}  // namespace zarnik
