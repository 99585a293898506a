// The compiled form of a regular expression: per level a singly linked list of
// PatternElements, each group owning the list of its contents. The elements of one
// pattern live in one vector and link by index, so a CompiledPattern is a plain value
// that the cache can hold, copy and release without any pointer bookkeeping.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_search.h"

namespace zarnik {

enum class ElementKind : uint8_t {
  CharacterSet,  // a literal, an escaped metacharacter or a bracketed set
  Any,           // .
  Newline,       // \n: a line feed or a carriage return
  Tab,           // \t
  Space,         // \s: 9 to 13 and the blank
  Digit,         // \d
  HexDigit,      // \x
  Upper,         // \u
  Lower,         // \l
  Alpha,         // \a
  AlphaNumeric,  // \A
  Word,          // \w: a letter or the underscore (no digits)
  Punctuation,   // \p: 7-bit punctuation
  Position,      // \#: matches no character, captures the position
  Group,         // ( ... )
};

inline constexpr int32_t NoUpperLimit = -1;
inline constexpr int32_t NoElement = -1;

struct PatternElement {
  ElementKind kind = ElementKind::CharacterSet;
  std::array<uint64_t, 4> set{};  // members of a character set, one bit per byte value
  bool negated = false;
  bool lazy = false;
  bool startAnchor = false;  // only matches at text position 0
  bool endAnchor = false;    // after this element the text must be at its end
  int32_t minimum = 1;       // never negative: a lower bound of -1 is stored as 0
  int32_t maximum = 1;       // NoUpperLimit, or at least 1
  int32_t next = NoElement;            // the following element of the same list
  int32_t groupList = NoElement;       // a group's first inner element
  int32_t enclosingGroup = NoElement;  // the group whose list holds this element

  void addMember(unsigned char c) { set[c >> 6] |= uint64_t{1} << (c & 63); }
  bool hasMember(unsigned char c) const { return (set[c >> 6] >> (c & 63)) & 1; }
  bool setIsEmpty() const { return (set[0] | set[1] | set[2] | set[3]) == 0; }
  bool unbounded() const { return maximum == NoUpperLimit; }
};

inline constexpr int64_t Unbounded = -1;

// What every match of a pattern must look like, worked out once when it is compiled, so
// that a search passes over start positions where no match can begin (see
// regex_search_plan.h). Widths count the characters a match of the whole pattern
// consumes.
struct SearchPlan {
  int64_t minWidth = 0;
  int64_t maxWidth = Unbounded;
  bool endAnchored = false;   // the outer list must end at the end of the text
  bool firstUseful = false;   // every match starts with a byte of `first`
  bytes::ByteSet first;
  // The bytes every match has at its first offsets: prefix[i] holds the byte at s + i.
  std::vector<bytes::ByteSet> prefix;
  std::string literal;        // text every match contains; empty when none is known
  int64_t literalMinOffset = 0;  // where it lies, counted from the start of the match
  int64_t literalMaxOffset = Unbounded;
};

struct CompiledPattern {
  std::string patternText;                // the exact pattern: the cache key
  std::vector<PatternElement> elements;   // [0] starts the outer list; empty when unused or invalid
  int32_t captureSlots = 0;               // groups and position elements
  SearchPlan plan;
  uint64_t lastUse = 0;

  bool compiled() const { return !elements.empty(); }
};

}  // namespace zarnik
