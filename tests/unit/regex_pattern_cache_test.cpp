// PatternCache: which entry a new pattern takes, and that a hit reuses the compiled form.
#include <doctest/doctest.h>

#include <vector>

#include "text/pattern_cache.h"

using namespace zarnik;

namespace {
const char* const names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
}

TEST_CASE("PatternCache: a miss takes a free entry, then the least recently used one") {
  PatternCache cache;
  std::vector<const CompiledPattern*> entries;
  for (int i = 0; i < 8; ++i) entries.push_back(&cache.lookup(names[i]));
  for (int i = 0; i < 8; ++i) CHECK(&cache.lookup(names[i]) == entries[static_cast<size_t>(i)]);

  cache.lookup("p0");  // p1 is now the least recently used
  const CompiledPattern& ninth = cache.lookup("p8");
  CHECK(&ninth == entries[1]);
  CHECK(ninth.patternText == "p8");
  CHECK(ninth.compiled());
  CHECK(&cache.lookup("p0") == entries[0]);  // still cached

  const CompiledPattern& tenth = cache.lookup("p9");  // p2 is the oldest now
  CHECK(&tenth == entries[2]);
}

TEST_CASE("PatternCache: an entry that failed to compile is taken before any other") {
  PatternCache cache;
  std::vector<const CompiledPattern*> entries;
  for (int i = 0; i < 7; ++i) entries.push_back(&cache.lookup(names[i]));
  const CompiledPattern& invalid = cache.lookup("(");
  CHECK_FALSE(invalid.compiled());
  CHECK(&cache.lookup("(") == &invalid);  // a hit, still without elements
  for (int i = 0; i < 7; ++i) cache.lookup(names[i]);
  CHECK(&cache.lookup("new") == &invalid);
  CHECK(cache.lookup("new").compiled());
  CHECK(cache.lookup("").compiled() == false);  // the empty pattern is invalid, not a free entry
}
