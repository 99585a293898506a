// ExpressionProgram: an expression of a line as the evaluator learns it once the line
// runs a second time: the steps the precedence parser performs on those tokens,
// written down in the order it performs them (postfix), so that later runs follow the
// list instead of parsing again.
//
// Only an expression whose steps are fixed by its tokens is learned: well formed, every
// operand's extent known before it runs, and every AND/OR whose skipped right operand
// ends exactly where the parser would end it. Anything else (a malformed expression,
// the odd shapes the parser accepts anyway) keeps being parsed every time, so its
// errors and its quirks stay as they are. Operands are still read by the evaluator's
// own readers, which report their errors at the same columns and in the same order.
#pragma once

#include <cstdint>
#include <vector>

namespace zarnik {

struct Token;
class TokenRange;

// The evaluator's operator codes; they index its precedence table.
enum Op : uint8_t {
  OpLess = 0,
  OpGreater = 1,
  OpLessEqual = 2,
  OpGreaterEqual = 3,
  OpNotEqual = 4,
  OpEqual = 5,
  OpStrictEqual = 6,
  OpAnd = 7,
  OpOr = 8,
  OpConcat = 9,
  OpNot = 10,
  OpAdd = 11,
  OpSubtract = 12,
  OpMultiply = 13,
  OpDivide = 14,
  OpPower = 15,
  OpNegate = 16,
  OpUnaryPlus = 17,
  OpOpenParen = 18,
  OpCloseParen = 19,
  OpEnd = 20,
  Operand = 22,
};
inline constexpr int OpCount = 21;

// 0 for operators that are not binary.
constexpr int binaryLevel(int op) {
  switch (op) {
    case OpAnd: case OpOr: return 1;
    case OpLess: case OpGreater: case OpLessEqual: case OpGreaterEqual:
    case OpNotEqual: case OpEqual: case OpStrictEqual: return 2;
    case OpConcat: return 3;
    case OpAdd: case OpSubtract: return 4;
    case OpMultiply: case OpDivide: return 5;
    case OpPower: return 6;
    default: return 0;
  }
}

enum class StepKind : uint8_t {
  Int32,        // push a literal
  Int64,
  Double,
  String,       // push a string literal (expanded when the options ask)
  Variable,     // push a variable named without subscripts
  Operand,      // any other operand: subscripted variable, macro, call
  Unary,        // apply op to the top value
  Binary,       // apply op to the two top values
  AndJump,      // AND: when the top value is false, it becomes 0 and the run goes on at target
  OrJump,       // OR: when the top value is true, it becomes 1 and the run goes on at target
  // Fused forms of "push a variable or a literal, then apply a binary operator to it",
  // the commonest shape: the right operand is read where it lies instead of copied.
  BinaryVariable,
  BinaryLiteral,
  // "Push a variable, then a variable or a literal, apply a comparison": both are read
  // where they lie and only the 0 or 1 is pushed.
  CompareVariableVariable,
  CompareVariableLiteral,
};

struct ExpressionStep {
  StepKind kind = StepKind::Int32;
  uint8_t op = 0;
  int32_t target = 0;             // jumps: the step to go on at
  const Token* token = nullptr;   // operand steps: the operand's (first) token
  const Token* right = nullptr;   // fused steps: the right operand's token
  int32_t position = 0;           // Operand: the token position the reader starts at
};

struct ExpressionProgram {
  int32_t end = 0;   // the end of the token range it was learned for
  int32_t stop = 0;  // the position of the token the expression ends at
  std::vector<ExpressionStep> steps;
};

// Learns the expression that starts at start. False when it cannot be learned; the
// evaluator then keeps parsing it.
bool learnExpression(const TokenRange& tokens, int start, ExpressionProgram& program);

}  // namespace zarnik
