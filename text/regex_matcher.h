// matchPattern: finds the first position from which a compiled pattern matches a text
// and collects the captures of that match.
//
// Matching follows the run-time's own rules: every element repeats greedily (or
// lazily), probing after each occurrence whether the rest of the pattern could go on
// from there, keeps the last (or first) position where it could, and is never
// reconsidered afterwards. Done naively that costs a power of the text length per
// repeated element; the matcher instead evaluates each (element, position, context)
// once and remembers it, using an explicit work stack, so time and memory stay close to
// linear in the text for a fixed pattern and the native stack never grows with the
// text or the pattern. A MatchLimits budget bounds the rest (patterns whose counted
// repetitions multiply the states); running out of it gives WorkLimitReached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/regex_pattern.h"

namespace zarnik {

enum class MatchOutcome {
  Matched,
  NoMatch,           // also for a pattern without elements
  WorkLimitReached,  // the search was abandoned: undecided, neither match nor no match
};

// One capture: the text [start, end) consumed by one occurrence of a group, or the
// position recorded by \# (start, with end == start).
struct RegexCapture {
  bool isPosition = false;
  int32_t start = 0;
  int32_t end = 0;
};

// The work a search may do before it is abandoned: a base plus an allowance per
// character of the text, in evaluations of single states and in bytes of remembered
// states. Ordinary patterns need a few steps per character; the allowance is there for
// patterns whose nested or counted repetitions multiply the states.
struct MatchLimits {
  uint64_t baseSteps = 20'000'000;
  uint64_t stepsPerCharacter = 32;
  size_t baseMemoBytes = size_t{64} << 20;
  size_t memoBytesPerCharacter = 128;
};

struct RegexMatch {
  MatchOutcome outcome = MatchOutcome::NoMatch;
  std::vector<RegexCapture> captures;  // in the order they were made; only for Matched
  uint64_t steps = 0;                  // work done, for measurements
};

RegexMatch matchPattern(const CompiledPattern& pattern, std::string_view text,
                        const MatchLimits& limits = MatchLimits{});

// The character test of a single-character element (all kinds but Position and Group).
bool elementMatchesCharacter(const PatternElement& element, unsigned char c);

}  // namespace zarnik
