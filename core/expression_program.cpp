// learnExpression: precedence climbing over a line's tokens that writes down the
// steps the evaluator's table-driven parser would perform on them. The two agree on
// every expression learned here: all binary operators are left-associative with the
// levels of binaryLevel, and prefix operators bind tighter than any binary one. Where
// the table parser would do something else (a malformed expression, a short-circuit
// skip that ends elsewhere than the operand) learning gives up.
#include "core/expression_program.h"

#include "core/expression_evaluator.h"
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

bool isComparison(int op) { return binaryLevel(op) == 2; }

bool isLiteralStep(StepKind kind) {
  return kind == StepKind::Int32 || kind == StepKind::Int64 || kind == StepKind::Double;
}

class Learner {
 public:
  Learner(const TokenRange& tokens, std::vector<ExpressionStep>& steps, int start)
      : tokens_(tokens), steps_(steps), pos_(start) {}

  int position() const { return pos_; }

  // Operators of binaryLevel minLevel and above, left-associative.
  bool expression(int minLevel) {
    if (!unary()) return false;
    for (;;) {
      const int op = binaryOperatorAt(tokens_.at(pos_));
      if (op < 0 || binaryLevel(op) < minLevel) return true;
      const int operandStart = ++pos_;
      const bool shortCircuit = op == OpAnd || op == OpOr;
      size_t jump = 0;
      if (shortCircuit) {
        jump = steps_.size();
        steps_.push_back(ExpressionStep{op == OpAnd ? StepKind::AndJump : StepKind::OrJump});
      }
      if (!expression(binaryLevel(op) + 1)) return false;
      emitBinary(op);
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
  bool unary() {
    const Token& token = tokens_.at(pos_);
    switch (token.type) {
      case TokenType::Minus:
      case TokenType::Plus:
        ++pos_;
        if (!unary()) return false;
        // Unary plus leaves its operand as it is.
        if (token.is(TokenType::Minus)) steps_.push_back(ExpressionStep{StepKind::Unary, OpNegate});
        return true;
      case TokenType::Keyword:
        if (!token.isKeyword(KeywordId::Not)) return false;
        ++pos_;
        if (!unary()) return false;
        steps_.push_back(ExpressionStep{StepKind::Unary, OpNot});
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
      case TokenType::Int32: step.kind = StepKind::Int32; ++pos_; break;
      case TokenType::Int64: step.kind = StepKind::Int64; ++pos_; break;
      case TokenType::Double: step.kind = StepKind::Double; ++pos_; break;
      case TokenType::String: step.kind = StepKind::String; ++pos_; break;
      case TokenType::Macro: step.kind = StepKind::Operand; ++pos_; break;
      case TokenType::Variable:
        step.kind = StepKind::Variable;
        ++pos_;
        // The subscripts' own expressions are learned when they run; here only their
        // extent matters, and each must end at its "]".
        while (tokens_.at(pos_).is(TokenType::LeftBracket)) {
          step.kind = StepKind::Operand;
          const size_t mark = steps_.size();
          ++pos_;
          const bool learned = expression(1);
          steps_.resize(mark);
          if (!learned || !tokens_.at(pos_).is(TokenType::RightBracket)) return false;
          ++pos_;
        }
        break;
      case TokenType::Builtin:
      case TokenType::UserFunctionName: {
        if (!tokens_.at(pos_ + 1).is(TokenType::LeftParen)) return false;
        const int close = findClosingParen(tokens_, pos_ + 1);
        if (close < 0) return false;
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

  // A binary operator whose right operand was just pushed as a variable or a literal
  // is fused with that push.
  void emitBinary(int op) {
    const size_t n = steps_.size();
    const ExpressionStep right = steps_[n - 1];
    const bool rightSimple = right.kind == StepKind::Variable || isLiteralStep(right.kind);
    // Two pushes become one step only when no jump lands between them.
    if (rightSimple && n >= 2 && steps_[n - 2].kind == StepKind::Variable && isComparison(op) &&
        op != OpStrictEqual && lastTarget_ != static_cast<int32_t>(n - 1)) {
      ExpressionStep fused = steps_[n - 2];
      fused.kind = right.kind == StepKind::Variable ? StepKind::CompareVariableVariable : StepKind::CompareVariableLiteral;
      fused.op = static_cast<uint8_t>(op);
      fused.right = right.token;
      steps_.resize(n - 2);
      steps_.push_back(fused);
      return;
    }
    if (rightSimple && op != OpAnd && op != OpOr) {
      ExpressionStep fused;
      fused.kind = right.kind == StepKind::Variable ? StepKind::BinaryVariable : StepKind::BinaryLiteral;
      fused.op = static_cast<uint8_t>(op);
      fused.right = right.token;
      steps_[n - 1] = fused;
      return;
    }
    steps_.push_back(ExpressionStep{StepKind::Binary, static_cast<uint8_t>(op)});
  }

  const TokenRange& tokens_;
  std::vector<ExpressionStep>& steps_;
  int pos_;
  int32_t lastTarget_ = -1;
};

}  // namespace

bool learnExpression(const TokenRange& tokens, int start, ExpressionProgram& program) {
  program.steps.clear();
  Learner learner(tokens, program.steps, start);
  if (!learner.expression(1) || !endsExpression(tokens.at(learner.position()))) {
    program.steps.clear();
    return false;
  }
  program.end = tokens.end();
  program.stop = learner.position();
  return true;
}

}  // namespace zarnik
