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
// own readers, which report their errors at the same columns and in the same order,
// except a call: its by-value arguments' steps are learned in place, each followed by
// an Argument step, a ByRef argument of a user function that is a variable or an
// element becomes a Reference step, and a Call or CallBuiltin step takes them, so a
// call costs no token reading.
//
// A literal operand of a binary operator travels with the operator's step instead of
// being loaded and spilled: on the right always, a number on the left too (reading a
// number has no effect the right operand could see or change). An operator or a sign
// applied to number literals only is computed while learning, by the evaluator's own
// arithmetic, which gives the run's value, type and text exactly and reports nothing;
// string literals are never folded, their expansion depending on the options.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variant.h"

namespace zarnik {

struct ScriptState;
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

// The program runs with an accumulator: the value an expression is building is held
// in the caller's result Variant, and only the values waiting for it (the left
// operands of pending operators) go onto the evaluator's value stack. Most
// expressions of a line never touch that stack.
enum class StepKind : uint8_t {
  // Loads: a new value becomes the accumulator.
  Int32,
  Int64,
  Double,
  String,       // a string literal (expanded when the options ask)
  Variable,     // a variable named without subscripts
  Operand,      // any other operand: subscripted variable, macro, built-in call, a
                // user function call that is not learned (see Learner::call)
  // "variable <comparison> variable or literal": both read where they lie, and the
  // comparison's 0 or 1 loaded.
  CompareVariableVariable,
  CompareVariableLiteral,
  CompareVariableText,  // with a string literal, expanded when the options ask
  Spill,        // the accumulator goes onto the value stack, making room for a load
  Unary,        // op applied to the accumulator
  Binary,       // the value stack's top op the accumulator, into the accumulator
  BinaryVariable,  // accumulator op a variable read where it lies
  BinaryLiteral,   // accumulator op a number literal (or a constant folded from them)
  Constant,        // a load: a constant folded from number literals at learn time
  BinaryText,      // accumulator op a string literal (expanded when the options ask)
  LiteralBinary,   // a number literal or constant op the accumulator, into the accumulator
  Argument,     // the accumulator goes onto the value stack as the next argument of a call
  ArgumentVariable,  // an argument that is a variable without subscripts, read onto the
                     // value stack where it lies, the accumulator untouched
  ArgumentLiteral,   // the same for a number literal or a folded constant
  Reference,    // a ByRef argument: the variable or element at `position` (the call's ")"
                // at target) goes onto the argument references, a placeholder onto the
                // value stack
  Call,         // a user function called with the last `target` arguments on the value
                // stack, the last `references` of the argument references its ByRef ones
  CallBuiltin,  // a built-in called with the last `target` arguments on the value stack
  AndJump,      // AND: when the accumulator is false, it becomes 0 and the run goes on at target
  OrJump,       // OR: when the accumulator is true, it becomes 1 and the run goes on at target
};

struct ExpressionStep {
  StepKind kind = StepKind::Int32;
  uint8_t op = 0;
  int32_t target = 0;             // jumps: the step to go on at; Call: the argument count;
                                  // Reference: the position of the call's ")"
  const Token* token = nullptr;   // loads: the operand's (first) token
  const Token* right = nullptr;   // fused steps: the right operand's token
  int32_t position = 0;           // Operand, Reference: the token position the reader starts at
  int32_t references = 0;         // Call: how many of its arguments are ByRef
  // Number literals and Constant: the value; BinaryLiteral, CompareVariableLiteral,
  // CompareVariableText, BinaryText: the right operand; LiteralBinary: the left one.
  Variant literal;
};

struct ExpressionProgram {
  int32_t end = 0;   // the end of the token range it was learned for
  int32_t stop = 0;  // the position of the token the expression ends at
  std::vector<ExpressionStep> steps;
};

// Learns the expression that starts at start. False when it cannot be learned; the
// evaluator then keeps parsing it.
// The state tells which calls of user functions can be learned (see learnableCall).
bool learnExpression(ScriptState& state, const TokenRange& tokens, int start, ExpressionProgram& program);

}  // namespace zarnik
