// tokenizeLine: the cached road from a line number to its tokens, reporting lexical
// errors with their columns. A line that fails is not cached, so running it again
// reports again.
#include "core/token_cache.h"

#include "core/lexer.h"
#include "core/script_state.h"

namespace zarnik {

bool tokenizeLine(ScriptState& state, int lineNumber, TokenListRef& tokens) {
  if (const TokenListRef* cached = state.tokenCache.find(lineNumber)) {
    tokens = *cached;
    return false;
  }
  tokens.release();
  const std::string* text = state.lines.lineText(lineNumber);
  auto list = std::make_unique<TokenList>();
  LexFailure failure;
  if (lexLine(text ? std::string_view(*text) : std::string_view(), *list, failure)) {
    switch (failure.error) {
      case LexError::MissingClosingQuote: return reportError(state, MessageId::MissingClosingQuote, failure.column);
      case LexError::BadVariableOrMacro: return reportError(state, MessageId::BadVariableOrMacro, failure.column);
      default: return reportError(state, MessageId::CannotParseLine, failure.column);
    }
  }
  state.frameLayouts.stamp(lineNumber, *list);
  tokens = state.tokenCache.store(lineNumber, std::move(list));
  return false;
}

}  // namespace zarnik
