// The expression evaluator and its operand readers (variables, subscripts, macros,
// literals, calls).
//
// The value and operator stacks are the run's (RunStacks, in its RunControl), shared by
// all its evaluations: nested evaluations (arguments of calls, subscripts) stack above
// the current one, which saves an allocation per expression. A slot of the value
// stack is therefore only touched between two nested evaluations, never held across one.
#include "core/expression_evaluator.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/script_state.h"

namespace zarnik {
namespace {

enum Action : uint8_t { Shift, Reduce, CloseParen, Accept, MissingRightParen, MissingOperator, Unbalanced };

constexpr bool isPrefix(int op) { return op == OpNot || op == OpNegate || op == OpUnaryPlus; }

constexpr Action computeAction(int top, int in) {
  if (top == OpEnd) {
    if (in == OpCloseParen) return Unbalanced;
    return in == OpEnd ? Accept : Shift;
  }
  if (top == OpOpenParen) {
    if (in == OpCloseParen) return CloseParen;
    return in == OpEnd ? MissingRightParen : Shift;
  }
  if (top == OpCloseParen) {
    if (in == OpOpenParen) return MissingOperator;
    return in == OpCloseParen ? CloseParen : Reduce;
  }
  if (in == OpCloseParen) return CloseParen;
  if (in == OpEnd) return Reduce;
  if (isPrefix(in) || in == OpOpenParen) return Shift;
  if (isPrefix(top)) return Reduce;  // an incoming binary operator
  return binaryLevel(in) <= binaryLevel(top) ? Reduce : Shift;
}

struct PrecedenceTable {
  Action actions[OpCount][OpCount];
  constexpr PrecedenceTable() : actions() {
    for (int t = 0; t < OpCount; ++t)
      for (int i = 0; i < OpCount; ++i) actions[t][i] = computeAction(t, i);
  }
};
constexpr PrecedenceTable Precedence;

// The run's stacks (see the file comment).
void growValueStack(RunStacks& stacks) { stacks.values.emplace_back(); }

inline Variant& pushValueSlot(RunStacks& stacks) {
  if (stacks.valueTop == stacks.values.size()) growValueStack(stacks);
  return stacks.values[stacks.valueTop++];
}
inline Variant& pushValueSlot(ScriptState& state) { return pushValueSlot(state.stacks); }

void popValue(RunStacks& stacks) {
  Variant& v = stacks.values[--stacks.valueTop];
  // Let an array or a shared text go now rather than when the slot is reused: a text
  // left shared here would be copied by the next change to the variable holding it.
  if (v.isArray() || v.sharesText()) v.setInt32(0);
}

void power(Variant& left, const Variant& right) {
  const double l = left.toDouble();
  const double r = right.toDouble();
  double result;
  if (r == 0.0) {
    result = 1.0;
  } else if (l == 0.0) {
    result = 0.0;
  } else if (l > 0.0) {
    result = std::pow(l, r);
  } else if (right.isInt32() || right.isInt64()) {
    result = std::pow(-l, r);
    if (right.toInt32() & 1) result = -result;
  } else {
    result = std::nan("");
  }
  left.setDouble(result);
}

void applyPrefix(int op, Variant& value) {
  if (op == OpNot) {
    value.logicalNot();
  } else if (op == OpNegate) {
    static const Variant minusOne = Variant::fromInt32(-1);
    value.multiply(minusOne);
  }
}

[[gnu::always_inline]] inline int comparison(int op, const Variant& left, const Variant& right) {
  switch (op) {
    case OpLess: return left.order(right) == -1;
    case OpGreater: return left.order(right) == 1;
    case OpLessEqual: {
      const int order = left.order(right);
      return order == -1 || order == 0;
    }
    case OpGreaterEqual: {
      const int order = left.order(right);
      return order == 1 || order == 0;
    }
    case OpNotEqual: return left.order(right) != 0;
    case OpEqual: return left.order(right) == 0;
    default: return left.strictEquals(right);
  }
}

// left becomes "left op right".
void applyBinary(int op, Variant& left, const Variant& right) {
  switch (op) {
    case OpAdd: left.add(right); break;
    case OpSubtract: left.subtract(right); break;
    case OpMultiply: left.multiply(right); break;
    case OpDivide: left.divide(right); break;
    case OpConcat: left.concat(right); break;
    case OpPower: power(left, right); break;
    case OpAnd: left.setInt32(left.isTrue() && right.isTrue() ? 1 : 0); break;
    case OpOr: left.setInt32(left.isTrue() || right.isTrue() ? 1 : 0); break;
    default: left.setInt32(comparison(op, left, right)); break;
  }
}

// Applies the operator on top of the operator stack. False when operands are missing.
bool applyTop(RunStacks& stacks, size_t valueBase) {
  const uint8_t op = stacks.operators.back();
  stacks.operators.pop_back();
  const size_t top = stacks.valueTop;
  const size_t available = top - valueBase;
  if (isPrefix(op)) {
    if (available < 1) return false;
    applyPrefix(op, stacks.values[top - 1]);
    return true;
  }
  if (available < 2 || binaryLevel(op) == 0) return false;
  applyBinary(op, stacks.values[top - 2], stacks.values[top - 1]);
  popValue(stacks);
  return true;
}

// Literal strings are expanded each time they are evaluated, when the options ask.
void loadString(ScriptState& state, const Token& token, Variant& into) {
  into.setString(std::string_view(token.text));
  if (state.options.expandEnvStrings) expandEnvironment(into);
  if (state.options.expandVarStrings) expandVariables(state, into);
}

void pushString(ScriptState& state, const Token& token) { loadString(state, token, pushValueSlot(state)); }

const Variant* resolveVariable(ScriptState& state, const TokenRange& tokens, int& pos);

// Reads one operand at pos and pushes its value. True after a reported error.
bool readOperand(ScriptState& state, const TokenRange& tokens, int& pos, const Token& token) {
  switch (token.type) {
    case TokenType::Int32: pushValueSlot(state).setInt32(token.int32); ++pos; return false;
    case TokenType::Int64: pushValueSlot(state).setInt64(token.int64); ++pos; return false;
    case TokenType::Double: pushValueSlot(state).setDouble(token.real); ++pos; return false;
    case TokenType::String: pushString(state, token); ++pos; return false;
    case TokenType::Variable: {
      // Resolved first: subscripts evaluate nested expressions on the shared stack.
      const Variant* value = resolveVariable(state, tokens, pos);
      if (!value) return true;
      pushValueSlot(state).assign(*value);
      return false;
    }
    case TokenType::Macro: {
      Variant value;
      if (!macroValue(state, token.key, value)) return reportError(state, MessageId::UnknownMacro, token.column);
      ++pos;
      pushValueSlot(state) = std::move(value);
      return false;
    }
    case TokenType::Builtin: {
      Variant value;
      if (callBuiltinAt(state, tokens, pos, value)) return true;
      pushValueSlot(state) = std::move(value);
      return false;
    }
    case TokenType::UserFunctionName: {
      Variant value;
      if (callFunctionAt(state, tokens, pos, value)) return true;
      pushValueSlot(state) = std::move(value);
      return false;
    }
    default:
      return false;
  }
}

// An operand that is not a literal (a variable, subscripted or not, a macro, a call)
// read into `into`. True after a reported error.
bool loadOperand(ScriptState& state, const TokenRange& tokens, int& pos, const Token& token, Variant& into) {
  switch (token.type) {
    case TokenType::Variable: {
      const Variant* value = resolveVariable(state, tokens, pos);
      if (!value) return true;
      into.assign(*value);
      return false;
    }
    case TokenType::Macro:
      if (!macroValue(state, token.key, into)) return reportError(state, MessageId::UnknownMacro, token.column);
      ++pos;
      return false;
    case TokenType::Builtin:
      return callBuiltinAt(state, tokens, pos, into);
    case TokenType::UserFunctionName:
      return callFunctionAt(state, tokens, pos, into);
    default:
      return false;
  }
}

// The operator code of the token at pos, or Operand; operators are consumed.
int classify(const Token& token, int previous, int& pos) {
  switch (token.type) {
    case TokenType::Keyword:
      switch (token.keyword()) {
        case KeywordId::And: ++pos; return OpAnd;
        case KeywordId::Or: ++pos; return OpOr;
        case KeywordId::Not: ++pos; return OpNot;
        default: return OpEnd;
      }
    case TokenType::Builtin:
    case TokenType::UserFunctionName:
    case TokenType::Variable:
    case TokenType::Macro:
    case TokenType::String:
    case TokenType::Int32:
    case TokenType::Int64:
    case TokenType::Double:
      return Operand;
    case TokenType::Plus:
      ++pos;
      return (previous == Operand || previous == OpCloseParen) ? OpAdd : OpUnaryPlus;
    case TokenType::Minus:
      ++pos;
      return (previous == Operand || previous == OpCloseParen) ? OpSubtract : OpNegate;
    case TokenType::Less: ++pos; return OpLess;
    case TokenType::Greater: ++pos; return OpGreater;
    case TokenType::LessEqual: ++pos; return OpLessEqual;
    case TokenType::GreaterEqual: ++pos; return OpGreaterEqual;
    case TokenType::NotEqual: ++pos; return OpNotEqual;
    case TokenType::Equal: ++pos; return OpEqual;
    case TokenType::StrictEqual: ++pos; return OpStrictEqual;
    case TokenType::Concat: ++pos; return OpConcat;
    case TokenType::Multiply: ++pos; return OpMultiply;
    case TokenType::Divide: ++pos; return OpDivide;
    case TokenType::Power: ++pos; return OpPower;
    case TokenType::LeftParen: ++pos; return OpOpenParen;
    case TokenType::RightParen: ++pos; return OpCloseParen;
    default: return OpEnd;
  }
}

// Restores both shared stacks to where this evaluation found them.
struct StackGuard {
  RunStacks& stacks;
  size_t valueBase;
  size_t opBase;
  explicit StackGuard(RunStacks& runStacks)
      : stacks(runStacks), valueBase(runStacks.valueTop), opBase(runStacks.operators.size()) {}
  ~StackGuard() {
    while (stacks.valueTop > valueBase) popValue(stacks);
    stacks.operators.resize(opBase);
  }
};

bool parseExpression(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out, int startColumn);

// ---- learned expressions ----

// The learned program of the expression at pos, learning it on its second run (a
// line that runs once is not worth learning); null while the parser is to run it.
const ExpressionProgram* learnedProgram(ScriptState& state, const TokenRange& tokens, int pos) {
  const TokenList& list = tokens.list();
  if (pos < 0 || pos >= tokens.end() || pos >= list.count()) return nullptr;
  const Token& first = list.at(pos);
  switch (first.program) {
    case Token::ProgramUnseen:
      first.program = Token::ProgramSeen;
      return nullptr;
    case Token::ProgramUnlearnable:
      return nullptr;
    case Token::ProgramSeen: {
      auto program = std::make_unique<ExpressionProgram>();
      if (!learnExpression(state, tokens, pos, *program)) {
        first.program = Token::ProgramUnlearnable;
        return nullptr;
      }
      first.program = list.keepProgram(std::move(program));
      break;
    }
    default:
      break;
  }
  const ExpressionProgram& program = list.program(first.program);
  return program.end == tokens.end() ? &program : nullptr;
}

// The Variant a Variable token without subscripts names; null after a report.
inline const Variant* variableValue(ScriptState& state, const Token& name) {
  const VariableRef variable = state.variables.lookupToken(name);
  if (!variable) {
    reportUnreadable(state, variable, name.column);
    return nullptr;
  }
  return variable.value;
}

// Drops what a failed program left on the value stack, and the ByRef arguments it
// read for a call that never ran.
bool failProgram(RunStacks& stacks, size_t valueBase, size_t pendingReferences) {
  while (stacks.valueTop > valueBase) popValue(stacks);
  if (pendingReferences) stacks.argumentReferences.resize(stacks.argumentReferences.size() - pendingReferences);
  return true;
}

// A step's string literal expanded as the options ask, and the step's operator
// applied to it: out of the step loop, which most runs never need it in. Expanding
// reads variables and reports nothing, so a variable read before it reads the same.
[[gnu::noinline]] int compareWithExpanded(ScriptState& state, const ExpressionStep& step, const Variant& left) {
  Variant text;
  loadString(state, *step.right, text);
  return comparison(step.op, left, text);
}
[[gnu::noinline]] void applyExpanded(ScriptState& state, const ExpressionStep& step, Variant& acc) {
  Variant text;
  loadString(state, *step.right, text);
  applyBinary(step.op, acc, text);
}

// Runs a learned program with `acc` as its accumulator (see StepKind). acc is the
// caller's result, which no operand can reach, so writing into it early is safe.
bool runProgram(ScriptState& state, const TokenRange& tokens, const ExpressionProgram& program, int& pos, Variant& acc) {
  RunStacks& stacks = state.stacks;
  const size_t valueBase = stacks.valueTop;
  size_t pendingReferences = 0;  // read by Reference steps for calls still to come
  const ExpressionStep* const first = program.steps.data();
  const ExpressionStep* const last = first + program.steps.size();
  for (const ExpressionStep* step = first; step != last; ++step) {
    switch (step->kind) {
      case StepKind::Int32: acc.setInt32(step->token->int32); break;
      case StepKind::Int64: acc.setInt64(step->token->int64); break;
      case StepKind::Double: acc.setDouble(step->token->real); break;
      case StepKind::String: loadString(state, *step->token, acc); break;
      case StepKind::Variable: {
        const Variant* value = variableValue(state, *step->token);
        if (!value) return failProgram(stacks, valueBase, pendingReferences);
        acc.assign(*value);
        break;
      }
      case StepKind::Operand: {
        int p = step->position;
        if (loadOperand(state, tokens, p, *step->token, acc)) return failProgram(stacks, valueBase, pendingReferences);
        break;
      }
      case StepKind::CompareVariableVariable: {
        const Variant* left = variableValue(state, *step->token);
        if (!left) return failProgram(stacks, valueBase, pendingReferences);
        const Variant* right = variableValue(state, *step->right);
        if (!right) return failProgram(stacks, valueBase, pendingReferences);
        acc.setInt32(comparison(step->op, *left, *right));
        break;
      }
      case StepKind::CompareVariableLiteral: {
        const Variant* left = variableValue(state, *step->token);
        if (!left) return failProgram(stacks, valueBase, pendingReferences);
        acc.setInt32(comparison(step->op, *left, step->literal));
        break;
      }
      case StepKind::CompareVariableText: {
        const Variant* left = variableValue(state, *step->token);
        if (!left) return failProgram(stacks, valueBase, pendingReferences);
        if (state.options.expandEnvStrings || state.options.expandVarStrings) [[unlikely]] {
          acc.setInt32(compareWithExpanded(state, *step, *left));
        } else {
          acc.setInt32(comparison(step->op, *left, step->literal));
        }
        break;
      }
      case StepKind::Spill:
      case StepKind::Argument:
        pushValueSlot(stacks) = std::move(acc);
        break;
      case StepKind::ArgumentVariable: {
        const Variant* value = variableValue(state, *step->token);
        if (!value) return failProgram(stacks, valueBase, pendingReferences);
        pushValueSlot(stacks).assign(*value);
        break;
      }
      case StepKind::ArgumentLiteral:
        pushValueSlot(stacks).assign(step->literal);
        break;
      case StepKind::Reference: {
        // Complete before it is pushed: its subscripts may bind nested calls' arguments.
        ReferenceTarget target;
        int p = step->position;
        if (readReferenceArgument(state, TokenRange(tokens.list(), step->target), p, target)) {
          return failProgram(stacks, valueBase, pendingReferences);
        }
        stacks.argumentReferences.push_back(std::move(target));
        ++pendingReferences;
        pushValueSlot(stacks);
        break;
      }
      case StepKind::Call: {
        // The arguments are bound before the body runs, so the stacks may grow under
        // them afterwards; they are popped here, once the call is over.
        const size_t arguments = stacks.valueTop - static_cast<size_t>(step->target);
        const size_t references = static_cast<size_t>(step->references);
        const size_t referenceBase = stacks.argumentReferences.size() - references;
        const bool failed = callFunctionWith(state, *step->token, stacks.values.data() + arguments, step->target,
                                             references ? stacks.argumentReferences.data() + referenceBase : nullptr,
                                             acc);
        while (stacks.valueTop > arguments) popValue(stacks);
        if (references) {
          stacks.argumentReferences.resize(referenceBase);
          pendingReferences -= references;
        }
        if (failed) return failProgram(stacks, valueBase, pendingReferences);
        break;
      }
      case StepKind::CallBuiltin: {
        // The arguments are moved into the call's list before the handler runs, so the
        // stacks may grow under them; they are popped once the call is over.
        const size_t arguments = stacks.valueTop - static_cast<size_t>(step->target);
        const bool failed = callBuiltinWith(state, *step->token, stacks.values.data() + arguments, step->target, acc);
        while (stacks.valueTop > arguments) popValue(stacks);
        if (failed) return failProgram(stacks, valueBase, pendingReferences);
        break;
      }
      case StepKind::Unary:
        applyPrefix(step->op, acc);
        break;
      case StepKind::Binary: {
        Variant& left = stacks.values[stacks.valueTop - 1];
        applyBinary(step->op, left, acc);
        acc = std::move(left);
        popValue(stacks);
        break;
      }
      case StepKind::BinaryVariable: {
        const Variant* right = variableValue(state, *step->right);
        if (!right) return failProgram(stacks, valueBase, pendingReferences);
        applyBinary(step->op, acc, *right);
        break;
      }
      case StepKind::BinaryLiteral:
        applyBinary(step->op, acc, step->literal);
        break;
      case StepKind::Constant:
        acc = step->literal;
        break;
      case StepKind::BinaryText:
        if (state.options.expandEnvStrings || state.options.expandVarStrings) [[unlikely]] {
          applyExpanded(state, *step, acc);
        } else {
          applyBinary(step->op, acc, step->literal);
        }
        break;
      case StepKind::LiteralBinary: {
        Variant left = step->literal;
        applyBinary(step->op, left, acc);
        acc = std::move(left);
        break;
      }
      case StepKind::AndJump:
        if (!acc.isTrue()) {
          acc.setInt32(0);
          step = first + step->target - 1;
        }
        break;
      case StepKind::OrJump:
        if (acc.isTrue()) {
          acc.setInt32(1);
          step = first + step->target - 1;
        }
        break;
    }
  }
  pos = program.stop;
  return false;
}

}  // namespace

void applyPrefixOperator(int op, Variant& value) { applyPrefix(op, value); }
void applyBinaryOperator(int op, Variant& left, const Variant& right) { applyBinary(op, left, right); }

bool evaluate(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out) {
  if (pos < tokens.end()) {
    const int32_t index = tokens.list().at(pos).program;
    if (index >= 0 && tokens.list().program(index).end == tokens.end()) {
      return runProgram(state, tokens, tokens.list().program(index), pos, out);
    }
  }
  return evaluateAt(state, tokens, pos, out, tokens.at(pos).column);
}

bool evaluateAt(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out, int startColumn) {
  // A learned expression reports no expression errors, so the column plays no part.
  if (const ExpressionProgram* program = learnedProgram(state, tokens, pos)) {
    return runProgram(state, tokens, *program, pos, out);
  }
  return parseExpression(state, tokens, pos, out, startColumn);
}

namespace {

// The table-driven parser.
bool parseExpression(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out, int startColumn) {
  RunStacks& stacks = state.stacks;
  std::vector<Variant>& valueStack = stacks.values;
  std::vector<uint8_t>& opStack = stacks.operators;
  StackGuard guard(stacks);
  const size_t valueBase = guard.valueBase;
  opStack.push_back(OpEnd);
  int previous = -1;

  for (;;) {
    const Token& token = tokens.at(pos);
    const int code = classify(token, previous, pos);
    previous = code;
    if (code == Operand) {
      if (readOperand(state, tokens, pos, token)) return true;
      continue;
    }
    for (;;) {
      switch (Precedence.actions[opStack.back()][code]) {
        case Shift:
          opStack.push_back(static_cast<uint8_t>(code));
          goto shifted;
        case Reduce:
          if (!applyTop(stacks, valueBase)) return reportError(state, MessageId::ErrorInExpression, startColumn);
          continue;
        case CloseParen:
          while (opStack.back() != OpOpenParen) {
            if (opStack.back() == OpEnd) return reportError(state, MessageId::UnbalancedBrackets, startColumn);
            if (!applyTop(stacks, valueBase)) return reportError(state, MessageId::ErrorInExpression, startColumn);
          }
          opStack.pop_back();
          goto shifted;
        case Accept:
          if (stacks.valueTop - valueBase != 1) return reportError(state, MessageId::ErrorInExpression, startColumn);
          out = std::move(valueStack[stacks.valueTop - 1]);
          popValue(stacks);
          return false;
        case MissingRightParen:
          return reportError(state, MessageId::MissingRightBracket, startColumn);
        case Unbalanced:
          return reportError(state, MessageId::UnbalancedBrackets, startColumn);
        case MissingOperator:
          return reportError(state, MessageId::MissingOperator, startColumn);
      }
    }
  shifted:
    if ((code == OpAnd || code == OpOr) && stacks.valueTop > valueBase) {
      const bool leftTrue = valueStack[stacks.valueTop - 1].isTrue();
      if (code == OpOr ? leftTrue : !leftTrue) {
        if (!skipOperand(tokens, pos)) return reportError(state, MessageId::ErrorInExpression, startColumn);
        valueStack[stacks.valueTop - 1].setInt32(code == OpOr ? 1 : 0);
        opStack.pop_back();
      }
    }
  }
}

}  // namespace

namespace {

// The program learned for the expression at pos of a whole line, when there is one.
const ExpressionProgram* knownProgram(const TokenList& tokens, int pos) {
  const int32_t index = tokens.at(pos).program;
  if (index < 0) return nullptr;
  const ExpressionProgram& program = tokens.program(index);
  return program.end == tokens.count() ? &program : nullptr;
}

}  // namespace

bool evaluate(ScriptState& state, const TokenList& tokens, int& pos, Variant& out) {
  const TokenRange range(tokens);
  if (const ExpressionProgram* program = knownProgram(tokens, pos)) return runProgram(state, range, *program, pos, out);
  return evaluate(state, range, pos, out);
}

bool evaluateCondition(ScriptState& state, const TokenRange& tokens, int& pos, bool& out) {
  Variant value;
  if (evaluate(state, tokens, pos, value)) return true;
  out = value.isTrue();
  return false;
}

bool evaluateCondition(ScriptState& state, const TokenList& tokens, int& pos, bool& out) {
  // A condition learned as one comparison of a variable with a variable or a literal
  // (the usual If, While and Case) is decided where its operands lie.
  if (const ExpressionProgram* program = knownProgram(tokens, pos); program && program->steps.size() == 1) {
    const ExpressionStep& step = program->steps[0];
    if (step.kind == StepKind::CompareVariableLiteral || step.kind == StepKind::CompareVariableVariable) {
      const Variant* left = variableValue(state, *step.token);
      if (!left) return true;
      const Variant* right = &step.literal;
      if (step.kind == StepKind::CompareVariableVariable && !(right = variableValue(state, *step.right))) return true;
      out = comparison(step.op, *left, *right) != 0;
      pos = program->stop;
      return false;
    }
  }
  Variant value;
  if (evaluate(state, tokens, pos, value)) return true;
  out = value.isTrue();
  return false;
}

bool skipOperand(const TokenRange& tokens, int& pos) {
  int depth = 0;
  for (;;) {
    const Token& token = tokens.at(pos);
    switch (token.type) {
      case TokenType::LeftParen:
        ++depth;
        break;
      case TokenType::RightParen:
        if (--depth < 0) return true;
        break;
      case TokenType::EndOfLine:
        return depth == 0;
      case TokenType::Comma:
        if (depth == 0) return true;
        break;
      case TokenType::Keyword:
        if (depth == 0 && !token.isKeyword(KeywordId::Not)) return true;
        break;
      default:
        break;
    }
    ++pos;
  }
}

bool readSubscripts(ScriptState& state, const TokenRange& tokens, int& pos, Subscripts& subscripts) {
  subscripts.count = 0;
  while (tokens.at(pos).is(TokenType::LeftBracket)) {
    ++pos;
    const int insideColumn = tokens.at(pos).column;
    Variant value;
    if (evaluate(state, tokens, pos, value)) return true;
    const int32_t subscript = value.toInt32();
    if (subscript < 0) return reportError(state, MessageId::BadSubscriptFormat, insideColumn);
    if (!tokens.at(pos).is(TokenType::RightBracket)) {
      return reportError(state, MessageId::BadSubscriptFormat, tokens.at(pos - 1).column);
    }
    ++pos;
    if (subscripts.count < MaxDimensions) subscripts.values[static_cast<size_t>(subscripts.count)] = subscript;
    ++subscripts.count;
  }
  return false;
}

Variant* elementAt(Variant& array, const Subscripts& subscripts) {
  if (subscripts.count > MaxDimensions) return nullptr;
  return array.element(subscripts.values.data(), subscripts.count);
}

bool readReferenceArgument(ScriptState& state, const TokenRange& args, int& pos, ReferenceTarget& target) {
  const Token& variableToken = args.at(pos);
  if (!variableToken.is(TokenType::Variable)) {
    return reportError(state, MessageId::ExpectedVariableInCall, variableToken.column);
  }
  VariableRef variable = state.variables.lookupToken(variableToken);
  if (!variable) return reportUnreadable(state, variable, variableToken.column);
  if (variable.isConstant) return reportError(state, MessageId::AssignToConstant, variableToken.column);
  ++pos;
  state.variables.referenceTarget(variableToken, target);
  if (variable.value->isArray() && args.at(pos).is(TokenType::LeftBracket)) {
    Subscripts subscripts;
    if (readSubscripts(state, args, pos, subscripts)) return true;
    // The element must exist now; the subscripts may have run code, so the variable is
    // looked up again for the check.
    variable = state.variables.lookupToken(variableToken);
    if (!variable) return reportUnreadable(state, variable, variableToken.column);
    if (!elementAt(*variable.value, subscripts)) {
      return reportError(state, MessageId::BadSubscripts, variableToken.column);
    }
    state.variables.referenceTarget(variableToken, target);
    target.path.push_back(subscripts.count);
    target.path.insert(target.path.end(), subscripts.values.begin(), subscripts.values.begin() + subscripts.count);
  }
  if (!args.at(pos).is(TokenType::Comma) && !args.at(pos).is(TokenType::EndOfLine)) {
    return reportError(state, MessageId::ExpectedVariableInCall, args.at(pos).column);
  }
  return false;
}

bool reportUnreadable(ScriptState& state, const VariableRef& variable, int column) {
  return reportError(state, variable.gone ? MessageId::BadSubscripts : MessageId::UndeclaredVariable, column);
}

namespace {

// The Variant a Variable token (with its subscripts) names; null after a report.
const Variant* resolveVariable(ScriptState& state, const TokenRange& tokens, int& pos) {
  const Token& name = tokens.at(pos);
  VariableRef variable = state.variables.lookupToken(name);
  if (!variable) {
    reportUnreadable(state, variable, name.column);
    return nullptr;
  }
  ++pos;
  const bool subscripted = tokens.at(pos).is(TokenType::LeftBracket);
  if (variable.value->isArray()) {
    if (subscripted) {
      Subscripts subscripts;
      if (readSubscripts(state, tokens, pos, subscripts)) return nullptr;
      // The subscripts may have run code that reshaped or replaced the array.
      variable = state.variables.lookupToken(name);
      if (!variable) {
        reportUnreadable(state, variable, name.column);
        return nullptr;
      }
      // Read without taking the elements: an array shared with a copy stays shared.
      const Variant* element = subscripts.count > MaxDimensions
                                   ? nullptr
                                   : variable.value->elementValue(subscripts.values.data(), subscripts.count);
      if (!element) reportError(state, MessageId::BadSubscripts, name.column);
      return element;
    }
  } else if (subscripted) {
    reportError(state, MessageId::SubscriptOnNonArray, tokens.at(pos).column);
    return nullptr;
  }
  return variable.value;
}

}  // namespace

bool readVariable(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out) {
  const Variant* value = resolveVariable(state, tokens, pos);
  if (!value) return true;
  out.assign(*value);
  return false;
}

int findClosingParen(const TokenRange& tokens, int openPos) {
  int depth = 0;
  for (int i = openPos;; ++i) {
    const Token& token = tokens.at(i);
    if (token.is(TokenType::EndOfLine)) return -1;
    if (token.is(TokenType::LeftParen)) {
      ++depth;
    } else if (token.is(TokenType::RightParen)) {
      if (--depth == 0) return i;
    }
  }
}

int findCallClose(const TokenRange& tokens, int namePos) {
  const Token& name = tokens.at(namePos);
  if (name.close == Token::CloseUnknown) name.close = findClosingParen(TokenRange(tokens.list()), namePos + 1);
  // A range ends before any ")" it cannot reach.
  return name.close < tokens.end() ? name.close : -1;
}

}  // namespace zarnik
