// Tokens: the classified pieces of one script line, and TokenList, a line's tokens
// closed by EndOfLine. The numeric codes of TokenType and KeywordId are fixed: the
// evaluator maps token codes to operators and other parts compare against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarnik {

struct VariableEntry;

enum class TokenType : int32_t {
  None = -1,
  Keyword = 0,
  Builtin = 1,
  Equal = 2,
  Greater = 3,
  Less = 4,
  NotEqual = 5,
  GreaterEqual = 6,
  LessEqual = 7,
  LeftParen = 8,
  RightParen = 9,
  Plus = 10,
  Minus = 11,
  Divide = 12,
  Multiply = 13,
  Variable = 14,
  EndOfLine = 15,
  UserFunctionName = 16,
  Comma = 17,
  Concat = 18,
  LeftBracket = 19,
  RightBracket = 20,
  Macro = 21,
  StrictEqual = 22,
  Power = 23,
  String = 24,
  Int32 = 25,
  Int64 = 26,
  Double = 27,
};

// The position in the keyword table, which the lexer searches in this order.
enum class KeywordId : int32_t {
  And, Or, Not, If, Then, Else, ElseIf, EndIf, While, WEnd, Do, Until, For, Next, To, Step,
  ExitLoop, ContinueLoop, Select, Case, EndSelect, Dim, ReDim, Local, Global, Const, Func,
  EndFunc, Return, Exit, ByRef,
};
inline constexpr int KeywordCount = 31;

struct Token {
  TokenType type = TokenType::None;
  int32_t column = 0;
  // Variable and Macro: the name as written; UserFunctionName: the upper-case word;
  // String: the contents.
  std::string text;
  // Variable and Macro: the upper-case name, kept so that lookups need not fold case
  // again on every execution of the line.
  std::string key;
  // Variable: the global entry of that name once it has been found. Globals are never
  // removed, so the entry stays the right one for the whole run.
  mutable VariableEntry* global = nullptr;
  union {
    int32_t int32;  // Int32 literal, KeywordId, Builtin row index
    int64_t int64;
    double real;
  };

  Token() : int64(0) {}

  bool is(TokenType t) const { return type == t; }
  bool isKeyword(KeywordId id) const { return type == TokenType::Keyword && int32 == static_cast<int32_t>(id); }
  KeywordId keyword() const { return static_cast<KeywordId>(int32); }
};

class TokenList {
 public:
  TokenList() { sentinel_.type = TokenType::EndOfLine; sentinel_.column = -1; }

  int count() const { return static_cast<int>(tokens_.size()); }
  // Past the end: the EndOfLine sentinel, so a reader never leaves the list.
  const Token& at(int i) const {
    return (i >= 0 && i < count()) ? tokens_[static_cast<size_t>(i)] : sentinel_;
  }
  void append(const Token& token) { tokens_.push_back(token); }
  void append(Token&& token) { tokens_.push_back(std::move(token)); }
  void clear() { tokens_.clear(); }

 private:
  std::vector<Token> tokens_;
  Token sentinel_;
};

}  // namespace zarnik
