// The pattern cache: a hit refreshes the entry's last use; a miss takes the first entry
// without elements (never used, or a pattern that failed to compile) or else the least
// recently used one, and compiles the pattern into it.
#include "text/pattern_cache.h"

#include "text/regex_compiler.h"

namespace zarnik {

const CompiledPattern& PatternCache::lookup(std::string_view pattern) {
  ++clock_;
  for (CompiledPattern& entry : entries_) {
    if (entry.lastUse != 0 && entry.patternText == pattern) {
      entry.lastUse = clock_;
      return entry;
    }
  }
  CompiledPattern* target = nullptr;
  for (CompiledPattern& entry : entries_) {
    if (!entry.compiled()) {
      target = &entry;
      break;
    }
  }
  if (target == nullptr) {
    target = &entries_[0];
    for (CompiledPattern& entry : entries_) {
      if (entry.lastUse < target->lastUse) target = &entry;
    }
  }
  target->elements.clear();
  target->patternText.assign(pattern);
  target->lastUse = clock_;
  compilePattern(pattern, *target);
  return *target;
}

}  // namespace zarnik
