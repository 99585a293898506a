// TokenCache: the token lists of recently executed lines, 256 slots keyed by line
// number (line n lives in slot n AND 255). Loops and function bodies run the same
// lines over and over; the cache spares tokenising them again. Stored lines never
// change during a run, so the cache is never invalidated.
//
// Slots hold shared, immutable lists: a caller keeps its list alive even when a
// nested call evicts the slot, and a hit costs no copy.
#pragma once

#include <array>
#include <memory>

#include "core/limits.h"
#include "core/token.h"

namespace zarnik {

struct Engine;

using SharedTokens = std::shared_ptr<const TokenList>;

class TokenCache {
 public:
  const SharedTokens* find(int line) const {
    const Slot& slot = slots_[static_cast<size_t>(line) & (TokenCacheSlots - 1)];
    return slot.line == line ? &slot.list : nullptr;
  }
  void store(int line, SharedTokens list) {
    Slot& slot = slots_[static_cast<size_t>(line) & (TokenCacheSlots - 1)];
    slot.line = line;
    slot.list = std::move(list);
  }

 private:
  struct Slot {
    int line = -1;
    SharedTokens list;
  };
  std::array<Slot, TokenCacheSlots> slots_;
};

// The tokens of script line n, from the cache or freshly lexed (and then cached).
// Returns true after a lexical error was reported (at the engine's current line);
// tokens is then empty.
bool tokenizeLine(Engine& engine, int lineNumber, SharedTokens& tokens);

}  // namespace zarnik
