// TokenCache: the token lists of the lines that have run, keyed by line number.
// Loops and function bodies run the same lines over and over, and block statements
// scan ahead through lines they do not run; the cache spares tokenising any of them
// again. Stored lines never change during a run, so a list, once made, stays valid
// for the whole run: the cache keeps every line's list (a script's lines are few)
// rather than evicting, which also lets callers hold a plain pointer to a list while
// nested calls tokenise other lines.
#pragma once

#include <memory>
#include <vector>

#include "core/token.h"

namespace zarnik {

struct ScriptState;

class TokenCache {
 public:
  const TokenList* find(int line) const {
    return (line >= 0 && static_cast<size_t>(line) < lists_.size()) ? lists_[static_cast<size_t>(line)].get() : nullptr;
  }
  const TokenList* store(int line, std::unique_ptr<TokenList> list) {
    if (static_cast<size_t>(line) >= lists_.size()) lists_.resize(static_cast<size_t>(line) + 1);
    lists_[static_cast<size_t>(line)] = std::move(list);
    return lists_[static_cast<size_t>(line)].get();
  }

 private:
  std::vector<std::unique_ptr<TokenList>> lists_;
};

// The tokens of script line n, from the cache or freshly lexed (and then cached).
// Returns true after a lexical error was reported (at the current line);
// tokens is then null.
bool tokenizeLine(ScriptState& state, int lineNumber, const TokenList*& tokens);

}  // namespace zarnik
