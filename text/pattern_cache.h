// PatternCache: the compiled regular expressions of the last eight patterns used, so
// that a pattern used in a loop is compiled once. The Engine owns one; handlers reach
// it through patternCache.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/limits.h"
#include "text/regex_pattern.h"

namespace zarnik {

struct Engine;

class PatternCache {
 public:
  // The compiled form of `pattern`, compiled now unless an entry holds it already. A
  // pattern that does not compile gets an entry without elements, which never matches.
  // The reference stays valid until the next call.
  const CompiledPattern& lookup(std::string_view pattern);

 private:
  std::array<CompiledPattern, PatternCacheSlots> entries_{};
  // Last-use stamps come from this counter rather than a clock: it never stands still
  // between two calls, so the least recently used entry is always well defined.
  uint64_t clock_ = 0;
};

// The engine's cache (defined with the engine's side of the built-in contract).
PatternCache& patternCache(Engine& engine);

}  // namespace zarnik
