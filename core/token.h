// Tokens: the classified pieces of one script line, TokenList, a line's tokens closed
// by EndOfLine, and TokenRange, a window onto a list. The numeric codes of TokenType
// and KeywordId are fixed: the evaluator maps token codes to operators and other parts
// compare against them.
//
// A line's tokens never change during a run, so what running a line teaches about
// them (where a call's parenthesis closes, which global a name is, how an expression
// parses) is kept in the tokens themselves, in mutable fields, for the next run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/expression_program.h"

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
  // --- learned while the line runs ---
  // Variable: the global entry of that name once it has been found. Globals are never
  // removed, so the entry stays the right one for the whole run.
  mutable VariableEntry* global = nullptr;
  // Variable, on a line of a user function: the function's frame layout (0: none)
  // and the name's slot in it, stamped whenever the line's tokens are made (see
  // FrameLayouts). A call of that function keeps the name's local at that slot.
  mutable int32_t frameLayout = 0;
  mutable int32_t localSlot = -1;
  // First token of an expression: ProgramUnseen, ProgramSeen (evaluated once),
  // ProgramUnlearnable, or the index of its ExpressionProgram in the list.
  mutable int32_t program = ProgramUnseen;
  // Builtin and UserFunctionName: the position of the ")" closing the call in the whole
  // line (-1: none), CloseUnknown until the call first runs.
  mutable int32_t close = CloseUnknown;
  // UserFunctionName: the function's row in the function list, -1 until first called.
  mutable int32_t row = -1;
  // Variable starting an assignment: 1 when the line appends to the variable in place,
  // 0 when not, -1 until decided.
  mutable int8_t selfAppend = -1;

  static constexpr int32_t ProgramUnseen = -1;
  static constexpr int32_t ProgramSeen = -2;
  static constexpr int32_t ProgramUnlearnable = -3;
  static constexpr int32_t CloseUnknown = -2;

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
  friend class TokenListRef;

 public:
  TokenList() { sentinel_.type = TokenType::EndOfLine; sentinel_.column = -1; }

  int count() const { return count_; }
  // Past the end: the EndOfLine sentinel, so a reader never leaves the list.
  const Token& at(int i) const {
    return static_cast<unsigned>(i) < static_cast<unsigned>(count_) ? tokens_[static_cast<size_t>(i)] : sentinel_;
  }
  void append(const Token& token) {
    tokens_.push_back(token);
    ++count_;
  }
  void append(Token&& token) {
    tokens_.push_back(std::move(token));
    ++count_;
  }
  void clear() {
    tokens_.clear();
    count_ = 0;
    programs_.clear();
    ends_.clear();
  }

  // An EndOfLine token at the column of token `position`, for ranges that end there.
  const Token& endTokenAt(int position) const {
    if (position < 0) return sentinel_;
    const size_t slot = static_cast<size_t>(position);
    if (slot >= ends_.size()) ends_.resize(slot + 1);
    if (!ends_[slot]) {
      ends_[slot] = std::make_unique<Token>();
      ends_[slot]->type = TokenType::EndOfLine;
      ends_[slot]->column = at(position).column;
    }
    return *ends_[slot];
  }
  // The EndOfLine token that closes the list (the sentinel of an empty one).
  const Token& closingToken() const {
    if (tokens_.empty()) return sentinel_;
    return tokens_.back().is(TokenType::EndOfLine) ? tokens_.back() : endTokenAt(count() - 1);
  }

  // The expressions learned on this line (see Token::program).
  const ExpressionProgram& program(int32_t index) const { return *programs_[static_cast<size_t>(index)]; }
  int32_t keepProgram(std::unique_ptr<ExpressionProgram> program) const {
    programs_.push_back(std::move(program));
    return static_cast<int32_t>(programs_.size() - 1);
  }

 private:
  std::vector<Token> tokens_;
  int count_ = 0;
  Token sentinel_;
  // Each program has its own allocation: a program runs while a nested evaluation
  // of the same line learns another one.
  mutable std::vector<std::unique_ptr<ExpressionProgram>> programs_;
  mutable std::vector<std::unique_ptr<Token>> ends_;  // see endTokenAt
  int32_t holders_ = 0;  // see TokenListRef
};

// A window onto a TokenList: tokens at or after `end` read as EndOfLine. Argument
// lists of calls are evaluated in place this way, ending at their closing parenthesis.
// The whole list reads as it is; a range that ends early reads an EndOfLine at the
// column of the token it ends at.
class TokenRange {
 public:
  explicit TokenRange(const TokenList& list) : list_(list), end_(list.count()), endToken_(&list.closingToken()) {}
  TokenRange(const TokenList& list, int end) : list_(list), end_(end), endToken_(&list.endTokenAt(end)) {}
  const Token& at(int i) const { return i < end_ ? list_.at(i) : *endToken_; }
  const TokenList& list() const { return list_; }
  int end() const { return end_; }

 private:
  const TokenList& list_;
  int end_;
  const Token* endToken_;
};

}  // namespace zarnik
