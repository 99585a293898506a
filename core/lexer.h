// Lexer: splits one stored script line into a TokenList. Keywords and built-in
// function names are recognised here, in any letter case, so the executor and the
// evaluator work on classified tokens.
#pragma once

#include <string_view>

#include "core/token.h"

namespace zarnik {

enum class LexError {
  None,
  CannotParse,         // unknown character or malformed number
  MissingClosingQuote,
  BadVariableOrMacro,  // "$" or "@" without a name
};

struct LexFailure {
  LexError error = LexError::None;
  int column = -1;
};

// Fills list with the tokens of text, closed by EndOfLine. Returns true on an error
// (described in failure); the list then holds the tokens read so far.
bool lexLine(std::string_view text, TokenList& list, LexFailure& failure);

// The keyword table index of an upper-case word, or -1.
int findKeyword(std::string_view upperWord);

}  // namespace zarnik
