// tokenizeLine: the cached road from a line number to its tokens, reporting lexical
// errors with their columns. A line that fails is not cached, so running it again
// reports again.
#include "core/token_cache.h"

#include "core/lexer.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"

namespace zarnik {

bool tokenizeLine(Engine& engine, int lineNumber, const TokenList*& tokens) {
  if ((tokens = engine.tokenCache.find(lineNumber))) return false;
  const std::string* text = engine.lines.lineText(lineNumber);
  auto list = std::make_unique<TokenList>();
  LexFailure failure;
  if (lexLine(text ? std::string_view(*text) : std::string_view(), *list, failure)) {
    switch (failure.error) {
      case LexError::MissingClosingQuote: return reportError(engine, MessageId::MissingClosingQuote, failure.column);
      case LexError::BadVariableOrMacro: return reportError(engine, MessageId::BadVariableOrMacro, failure.column);
      default: return reportError(engine, MessageId::CannotParseLine, failure.column);
    }
  }
  tokens = engine.tokenCache.store(lineNumber, std::move(list));
  return false;
}

}  // namespace zarnik
