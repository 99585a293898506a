// TokenCache: the token lists of recently run lines, 256 slots keyed by line number
// (line n uses slot n AND 255). Loops and function bodies run the same lines over and
// over; the cache spares tokenising them again, while its fixed size keeps a script's
// memory independent of how many lines it has: a list is made when its line runs and
// dropped when another line takes its slot.
//
// A list may be dropped from the cache while it is still in use: a line that calls a
// function runs other lines before it finishes. Whoever uses a list therefore holds it
// through a TokenListRef, a counted reference (not atomic: only the script thread
// touches tokens), and the list lives until the last holder lets it go.
#pragma once

#include <array>
#include <memory>

#include "core/limits.h"
#include "core/token.h"

namespace zarnik {

struct ScriptState;

class TokenListRef {
 public:
  TokenListRef() = default;
  explicit TokenListRef(std::unique_ptr<TokenList> list) : list_(list.release()) {
    if (list_) list_->holders_ = 1;
  }
  TokenListRef(const TokenListRef& other) : list_(other.list_) {
    if (list_) ++list_->holders_;
  }
  TokenListRef(TokenListRef&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }
  TokenListRef& operator=(const TokenListRef& other) {
    if (other.list_) ++other.list_->holders_;
    release();
    list_ = other.list_;
    return *this;
  }
  TokenListRef& operator=(TokenListRef&& other) noexcept {
    if (this != &other) {
      release();
      list_ = other.list_;
      other.list_ = nullptr;
    }
    return *this;
  }
  ~TokenListRef() { release(); }

  void release() {
    if (list_ && --list_->holders_ == 0) delete list_;
    list_ = nullptr;
  }
  const TokenList* get() const { return list_; }
  const TokenList& operator*() const { return *list_; }
  const TokenList* operator->() const { return list_; }
  explicit operator bool() const { return list_ != nullptr; }

 private:
  TokenList* list_ = nullptr;
};

class TokenCache {
 public:
  // The cached list of the line, or null.
  const TokenListRef* find(int line) const {
    const Slot& slot = slots_[static_cast<size_t>(line) & (TokenCacheSlots - 1)];
    return slot.line == line && line >= 0 ? &slot.list : nullptr;
  }
  const TokenListRef& store(int line, std::unique_ptr<TokenList> list) {
    Slot& slot = slots_[static_cast<size_t>(line) & (TokenCacheSlots - 1)];
    slot.line = line;
    slot.list = TokenListRef(std::move(list));
    return slot.list;
  }

 private:
  static_assert((TokenCacheSlots & (TokenCacheSlots - 1)) == 0, "slots are chosen by masking");
  struct Slot {
    int line = -1;
    TokenListRef list;
  };
  std::array<Slot, TokenCacheSlots> slots_;
};

// The tokens of script line n, from the cache or freshly lexed (and then cached), held
// in `tokens`. Returns true after a lexical error was reported (at the current line);
// tokens is then empty.
bool tokenizeLine(ScriptState& state, int lineNumber, TokenListRef& tokens);

}  // namespace zarnik
