// learnExpression: precedence climbing over a line's tokens that writes down the
// steps the evaluator's table-driven parser would perform on them. The two agree on
// every expression learned here: all binary operators are left-associative with the
// levels of binaryLevel, and prefix operators bind tighter than any binary one. Where
// the table parser would do something else (a malformed expression, a short-circuit
// skip that ends elsewhere than the operand) learning gives up.
#include "core/expression_program.h"

#include "core/expression_evaluator.h"
#include "core/script_state.h"
#include "core/token.h"

namespace zarnik {
namespace {

// The binary operator a token stands for after an operand, or -1.
int binaryOperatorAt(const Token& token) {
  switch (token.type) {
    case TokenType::Keyword:
      if (token.isKeyword(KeywordId::And)) return OpAnd;
      if (token.isKeyword(KeywordId::Or)) return OpOr;
      return -1;
    case TokenType::Less: return OpLess;
    case TokenType::Greater: return OpGreater;
    case TokenType::LessEqual: return OpLessEqual;
    case TokenType::GreaterEqual: return OpGreaterEqual;
    case TokenType::NotEqual: return OpNotEqual;
    case TokenType::Equal: return OpEqual;
    case TokenType::StrictEqual: return OpStrictEqual;
    case TokenType::Concat: return OpConcat;
    case TokenType::Plus: return OpAdd;
    case TokenType::Minus: return OpSubtract;
    case TokenType::Multiply: return OpMultiply;
    case TokenType::Divide: return OpDivide;
    case TokenType::Power: return OpPower;
    default: return -1;
  }
}

// The tokens the table parser reads as the end of an expression.
bool endsExpression(const Token& token) {
  switch (token.type) {
    case TokenType::Keyword:
      return !token.isKeyword(KeywordId::And) && !token.isKeyword(KeywordId::Or) && !token.isKeyword(KeywordId::Not);
    case TokenType::EndOfLine:
    case TokenType::Comma:
    case TokenType::LeftBracket:
    case TokenType::RightBracket:
    case TokenType::None:
      return true;
    default:
      return false;
  }
}

ExpressionStep stepOf(StepKind kind, int op = 0) {
  ExpressionStep step;
  step.kind = kind;
  step.op = static_cast<uint8_t>(op);
  return step;
}

bool isComparison(int op) { return binaryLevel(op) == 2; }

// The value of a number literal token (Int32 0 for any other token).
Variant literalOf(const Token& token) {
  switch (token.type) {
    case TokenType::Int32: return Variant::fromInt32(token.int32);
    case TokenType::Int64: return Variant::fromInt64(token.int64);
    case TokenType::Double: return Variant::fromDouble(token.real);
    default: return Variant();
  }
}

// A load of a number known while learning: a literal or a folded constant. Its value
// is in the step's literal.
bool isLiteralStep(StepKind kind) {
  return kind == StepKind::Int32 || kind == StepKind::Int64 || kind == StepKind::Double || kind == StepKind::Constant;
}

// Operators folded when both operands are numbers known while learning: those whose
// result on numbers is a number, computed alike whenever it is computed. (AND and OR
// are jumps; "&" makes text.)
bool foldable(int op) { return op != OpAnd && op != OpOr && op != OpConcat; }

ExpressionStep constantOf(Variant value) {
  ExpressionStep step = stepOf(StepKind::Constant);
  step.literal = std::move(value);
  return step;
}

class Learner {
 public:
  Learner(ScriptState& state, const TokenRange& tokens, std::vector<ExpressionStep>& steps, int start)
      : state_(state), tokens_(tokens), steps_(steps), pos_(start) {}

  int position() const { return pos_; }

  // Operators of binaryLevel minLevel and above, left-associative.
  bool expression(int minLevel) {
    // Where the left operand's steps begin: after each operator, its result is the
    // left operand of the next.
    const size_t leftStart = steps_.size();
    if (!unary()) return false;
    for (;;) {
      const int op = binaryOperatorAt(tokens_.at(pos_));
      if (op < 0 || binaryLevel(op) < minLevel) return true;
      const int operandStart = ++pos_;
      const bool shortCircuit = op == OpAnd || op == OpOr;
      size_t jump = 0;
      if (shortCircuit) {
        jump = steps_.size();
        steps_.push_back(stepOf(op == OpAnd ? StepKind::AndJump : StepKind::OrJump));
      }
      const size_t rightStart = steps_.size();
      if (!expression(binaryLevel(op) + 1)) return false;
      emitBinary(op, leftStart, rightStart);
      if (shortCircuit) {
        // The parser skips a short-circuited operand by scanning its tokens; learn
        // only when that scan stops exactly where the operand ends.
        int skipped = operandStart;
        if (!skipOperand(tokens_, skipped) || skipped != pos_) return false;
        steps_[jump].target = static_cast<int32_t>(steps_.size());
        lastTarget_ = steps_[jump].target;
      }
    }
  }

 private:
  // Steps over the subscripts after a variable: their own expressions are learned when
  // they run, so here only their extent matters, and each must end at its "]". The
  // number of subscripts, or -1 when one cannot be learned.
  int skipSubscripts() {
    int count = 0;
    while (tokens_.at(pos_).is(TokenType::LeftBracket)) {
      const size_t mark = steps_.size();
      ++pos_;
      const bool learned = expression(1);
      steps_.resize(mark);
      if (!learned || !tokens_.at(pos_).is(TokenType::RightBracket)) return -1;
      ++pos_;
      ++count;
    }
    return count;
  }

  bool unary() {
    const Token& token = tokens_.at(pos_);
    switch (token.type) {
      case TokenType::Minus:
      case TokenType::Plus:
        ++pos_;
        if (!unary()) return false;
        // Unary plus leaves its operand as it is.
        if (token.is(TokenType::Minus)) emitUnary(OpNegate);
        return true;
      case TokenType::Keyword:
        if (!token.isKeyword(KeywordId::Not)) return false;
        ++pos_;
        if (!unary()) return false;
        emitUnary(OpNot);
        return true;
      case TokenType::LeftParen:
        ++pos_;
        if (!expression(1) || !tokens_.at(pos_).is(TokenType::RightParen)) return false;
        ++pos_;
        return true;
      default:
        return operand(token);
    }
  }

  bool operand(const Token& token) {
    ExpressionStep step;
    step.token = &token;
    step.position = pos_;
    switch (token.type) {
      case TokenType::Int32: step.kind = StepKind::Int32; step.literal = literalOf(token); ++pos_; break;
      case TokenType::Int64: step.kind = StepKind::Int64; step.literal = literalOf(token); ++pos_; break;
      case TokenType::Double: step.kind = StepKind::Double; step.literal = literalOf(token); ++pos_; break;
      case TokenType::String: step.kind = StepKind::String; ++pos_; break;
      case TokenType::Macro: step.kind = StepKind::Operand; ++pos_; break;
      case TokenType::Variable:
        step.kind = StepKind::Variable;
        ++pos_;
        switch (skipSubscripts()) {
          case -1: return false;
          case 0: break;
          default: step.kind = StepKind::Operand; break;
        }
        break;
      case TokenType::Builtin:
      case TokenType::UserFunctionName: {
        if (!tokens_.at(pos_ + 1).is(TokenType::LeftParen)) return false;
        const int close = findClosingParen(tokens_, pos_ + 1);
        if (close < 0) return false;
        if (call(token, close)) return true;
        step.kind = StepKind::Operand;
        pos_ = close + 1;
        break;
      }
      default:
        return false;
    }
    steps_.push_back(step);
    return true;
  }

  // A call at pos_ whose ")" is at close, as the steps of its arguments, each by-value
  // one followed by an Argument step, each ByRef one (of a user function) a Reference
  // step, and a Call or CallBuiltin step. Only when every by-value argument is an
  // expression that ends at its "," or at the ")", every ByRef one a variable with or
  // without subscripts that ends there, and the function takes that many arguments;
  // otherwise nothing is written and the call stays an Operand, so its errors (a wrong
  // count, a ByRef argument that is no variable) stay the reader's.
  bool call(const Token& name, int close) {
    const bool builtin = name.is(TokenType::Builtin);
    const size_t mark = steps_.size();
    const int32_t keptTarget = lastTarget_;
    const int namePos = pos_;
    int count = 0;
    int32_t references = 0;
    pos_ += 2;
    bool learned = true;
    if (pos_ < close) {
      for (;;) {
        if (!builtin && byRefParameter(state_, name, count)) {
          if (!reference(close)) {
            learned = false;
            break;
          }
          ++references;
        } else {
          const size_t argumentStart = steps_.size();
          if (!expression(1)) {
            learned = false;
            break;
          }
          argument(argumentStart);
        }
        ++count;
        if (pos_ == close) break;
        if (!tokens_.at(pos_).is(TokenType::Comma)) {
          learned = false;
          break;
        }
        ++pos_;
      }
    }
    if (learned && (builtin ? learnableBuiltinCall(state_, name, count) : learnableCall(state_, name, count))) {
      ExpressionStep step = stepOf(builtin ? StepKind::CallBuiltin : StepKind::Call);
      step.token = &name;
      step.position = namePos;
      step.target = count;
      step.references = references;
      steps_.push_back(step);
      pos_ = close + 1;
      return true;
    }
    steps_.resize(mark);
    lastTarget_ = keptTarget;
    pos_ = namePos;
    return false;
  }

  // Ends the by-value argument whose steps begin at start. An argument that is one load
  // of a variable or a number goes straight onto the value stack: no jump lands inside
  // a single step.
  void argument(size_t start) {
    if (steps_.size() == start + 1) {
      ExpressionStep& load = steps_.back();
      if (load.kind == StepKind::Variable) {
        load.kind = StepKind::ArgumentVariable;
        return;
      }
      if (isLiteralStep(load.kind)) {
        load.kind = StepKind::ArgumentLiteral;
        return;
      }
    }
    steps_.push_back(stepOf(StepKind::Argument));
  }

  // A ByRef argument at pos_: a Variable token and its "[...]" groups, ending at a ","
  // or at the call's ")" (close). Its subscripts are read when the step runs, by the
  // reader of ByRef arguments, which learns their expressions itself.
  bool reference(int close) {
    const Token& token = tokens_.at(pos_);
    if (!token.is(TokenType::Variable)) return false;
    ExpressionStep step = stepOf(StepKind::Reference);
    step.token = &token;
    step.position = pos_;
    step.target = close;
    ++pos_;
    if (skipSubscripts() < 0) return false;
    if (pos_ != close && !tokens_.at(pos_).is(TokenType::Comma)) return false;
    steps_.push_back(step);
    return true;
  }

  // A sign or Not applied to a number known while learning (its operand is one step,
  // which no jump can land inside) is folded into a constant.
  void emitUnary(int op) {
    ExpressionStep& operand = steps_.back();
    if (isLiteralStep(operand.kind)) {
      Variant value = operand.literal;
      applyPrefixOperator(op, value);
      operand = constantOf(std::move(value));
      return;
    }
    steps_.push_back(stepOf(StepKind::Unary, op));
  }

  // A binary operator whose operands' steps begin at leftStart and rightStart. Two
  // numbers known while learning are folded; a right operand pushed as a variable or a
  // literal is fused with the operator's step, a number on the left too.
  void emitBinary(int op, size_t leftStart, size_t rightStart) {
    const size_t n = steps_.size();
    const ExpressionStep right = steps_[n - 1];
    const bool rightLone = rightStart == n - 1;  // the right operand is one step
    const bool leftLone = leftStart + 1 == rightStart;
    // No jump lands on the right operand's first step: a short-circuit whose skip ends
    // there would have left the left operand out.
    const bool rightLanded = lastTarget_ == static_cast<int32_t>(rightStart);
    if (rightLone && leftLone && !rightLanded && isLiteralStep(right.kind) && isLiteralStep(steps_[n - 2].kind) &&
        foldable(op)) {
      Variant value = steps_[n - 2].literal;
      applyBinaryOperator(op, value, right.literal);
      steps_.resize(n - 2);
      steps_.push_back(constantOf(std::move(value)));
      return;
    }
    const bool rightSimple = right.kind == StepKind::Variable || isLiteralStep(right.kind);
    // Two pushes become one step only when no jump lands between them.
    const bool rightText = right.kind == StepKind::String;
    if ((rightSimple || rightText) && n >= 2 && steps_[n - 2].kind == StepKind::Variable && isComparison(op) &&
        op != OpStrictEqual && lastTarget_ != static_cast<int32_t>(n - 1)) {
      ExpressionStep fused = steps_[n - 2];
      fused.kind = right.kind == StepKind::Variable ? StepKind::CompareVariableVariable
                   : rightText                      ? StepKind::CompareVariableText
                                                    : StepKind::CompareVariableLiteral;
      fused.op = static_cast<uint8_t>(op);
      fused.right = right.token;
      fused.literal = rightText ? Variant::fromString(std::string_view(right.token->text)) : right.literal;
      steps_.resize(n - 2);
      steps_.push_back(fused);
      return;
    }
    if ((rightSimple || rightText) && op != OpAnd && op != OpOr) {
      ExpressionStep fused;
      fused.kind = right.kind == StepKind::Variable ? StepKind::BinaryVariable
                   : rightText                      ? StepKind::BinaryText
                                                    : StepKind::BinaryLiteral;
      fused.op = static_cast<uint8_t>(op);
      fused.right = right.token;
      fused.literal = rightText ? Variant::fromString(std::string_view(right.token->text)) : right.literal;
      steps_[n - 1] = fused;
      return;
    }
    if (leftLone && isLiteralStep(steps_[leftStart].kind) && op != OpAnd && op != OpOr) {
      // The number on the left waits in the step rather than on the value stack; the
      // right operand's steps move up into its place, and the jumps among them with it.
      ExpressionStep fused = stepOf(StepKind::LiteralBinary, op);
      fused.literal = std::move(steps_[leftStart].literal);
      steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(leftStart));
      for (size_t i = leftStart; i < steps_.size(); ++i) {
        ExpressionStep& step = steps_[i];
        if ((step.kind == StepKind::AndJump || step.kind == StepKind::OrJump) &&
            step.target > static_cast<int32_t>(leftStart)) {
          --step.target;
        }
      }
      if (lastTarget_ > static_cast<int32_t>(leftStart)) --lastTarget_;
      steps_.push_back(std::move(fused));
      return;
    }
    steps_.push_back(stepOf(StepKind::Binary, op));
  }

  ScriptState& state_;
  const TokenRange& tokens_;
  std::vector<ExpressionStep>& steps_;
  int pos_;
  int32_t lastTarget_ = -1;
};

bool isLoad(StepKind kind) {
  switch (kind) {
    case StepKind::Int32: case StepKind::Int64: case StepKind::Double: case StepKind::String:
    case StepKind::Variable: case StepKind::Operand: case StepKind::Call: case StepKind::CallBuiltin:
    case StepKind::Constant:
    case StepKind::CompareVariableVariable: case StepKind::CompareVariableLiteral: case StepKind::CompareVariableText:
      return true;
    default:
      return false;
  }
}

// The postfix steps for the accumulator: a load while the accumulator holds a value
// spills that value first. Jumps keep landing on the same step.
std::vector<ExpressionStep> withSpills(const std::vector<ExpressionStep>& postfix) {
  std::vector<ExpressionStep> steps;
  std::vector<int32_t> moved(postfix.size() + 1);
  bool holding = false;
  for (size_t i = 0; i < postfix.size(); ++i) {
    moved[i] = static_cast<int32_t>(steps.size());
    if (isLoad(postfix[i].kind)) {
      if (holding) steps.push_back(stepOf(StepKind::Spill));
      holding = true;
    }
    // An argument read where it lies goes onto the value stack: a value the accumulator
    // holds must wait below it.
    const bool direct = postfix[i].kind == StepKind::Reference || postfix[i].kind == StepKind::ArgumentVariable ||
                        postfix[i].kind == StepKind::ArgumentLiteral;
    if (direct && holding) steps.push_back(stepOf(StepKind::Spill));
    // An argument leaves the accumulator free: its value waits on the value stack.
    if (direct || postfix[i].kind == StepKind::Argument) holding = false;
    steps.push_back(postfix[i]);
  }
  moved[postfix.size()] = static_cast<int32_t>(steps.size());
  for (ExpressionStep& step : steps) {
    if (step.kind == StepKind::AndJump || step.kind == StepKind::OrJump) {
      step.target = moved[static_cast<size_t>(step.target)];
    }
  }
  return steps;
}

}  // namespace

bool learnExpression(ScriptState& state, const TokenRange& tokens, int start, ExpressionProgram& program) {
  std::vector<ExpressionStep> postfix;
  Learner learner(state, tokens, postfix, start);
  if (!learner.expression(1) || !endsExpression(tokens.at(learner.position()))) {
    program.steps.clear();
    return false;
  }
  program.steps = withSpills(postfix);
  program.end = tokens.end();
  program.stop = learner.position();
  return true;
}

}  // namespace zarnik
