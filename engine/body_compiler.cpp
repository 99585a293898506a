// The body compiler: walks a body's lines once, using the partner and branch lines the
// pre-scan found, and lays its blocks out as jumps. A line whose text the line
// interpreter would reject when it runs compiles to an instruction that reports the
// same error at the same point, so a line that never runs still reports nothing. A
// body whose blocks the layout cannot express exactly (an If with its Else lines out
// of the plain order) is not compiled and runs on the line interpreter.
#include <optional>

#include "core/expression_evaluator.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// Compiled code keeps the tokens of every line it covers, where the line interpreter
// keeps those of 256 lines: past this many tokens in all, the remaining bodies (the
// main body last) stay with the line interpreter, so a script's memory stays a small
// multiple of its text however long it is.
constexpr int64_t MaxCompiledTokens = 1 << 18;
// The compiler recurses once per nesting level; deeper bodies stay with the line
// interpreter, which keeps no machine stack per level.
constexpr int MaxCompiledNesting = 200;

class BodyCompiler {
 public:
  BodyCompiler(Engine& engine, CompiledBody& body, int64_t& tokenBudget)
      : engine_(engine), body_(body), tokenBudget_(tokenBudget) {}

  // Compiles lines first..last of one nesting level; false when the body cannot be
  // compiled.
  bool range(int first, int last) {
    if (++depth_ > MaxCompiledNesting) return false;
    for (int line = first; line <= last;) {
      const TokenList* tokens = lineTokens(line);
      if (!tokens) return false;
      const std::optional<int> next = lineAt(line, *tokens);
      if (!next) return false;
      line = *next;
    }
    --depth_;
    return true;
  }

  // The instruction a body ends with, on its last line.
  void finish(BodyOp op, int line) {
    emit(op, line, nullptr, 0, true);
    for (const PendingJump& jump : pending_) {
      const LoopTargets& targets = body_.loops[static_cast<size_t>(jump.loop)];
      body_.code[static_cast<size_t>(jump.at)].target = jump.exit ? targets.exit : targets.next;
    }
  }

  const TokenList* lineTokens(int line) {
    TokenListRef tokens;
    if (tokenizeLine(engine_, line, tokens)) return nullptr;
    tokenBudget_ -= tokens->count();
    if (tokenBudget_ < 0) return nullptr;
    const TokenList* list = tokens.get();
    body_.held.push_back(std::move(tokens));
    return list;
  }

 private:
  struct PendingJump {
    int32_t at;
    int32_t loop;
    bool exit;
  };

  Instruction& emit(BodyOp op, int line, const TokenList* tokens, int pos, bool safepoint) {
    Instruction& instruction = body_.code.emplace_back();
    instruction.op = op;
    instruction.line = line;
    instruction.tokens = tokens;
    instruction.pos = pos;
    instruction.safepoint = safepoint;
    return instruction;
  }
  int32_t here() const { return static_cast<int32_t>(body_.code.size()); }
  Instruction& at(int32_t index) { return body_.code[static_cast<size_t>(index)]; }

  static bool trailing(const TokenList& tokens, int pos) { return !tokens.at(pos).is(TokenType::EndOfLine); }

  // The closing line of a block: it only reports text after its keyword, or does
  // nothing (and needs no instruction).
  // The closing line of an If or Select chain: the last test and every branch's jump
  // to the end land on it. The line after it, or nothing when its tokens are gone.
  std::optional<int> closeChain(int closingLineNumber, int32_t test, const std::vector<int32_t>& toEnd) {
    const TokenList* closer = lineTokens(closingLineNumber);
    if (!closer) return std::nullopt;
    const int32_t end = here();
    if (test >= 0) at(test).target = end;
    for (int32_t jump : toEnd) at(jump).target = end;
    closingLine(closingLineNumber, *closer, true);
    return closingLineNumber + 1;
  }
  void closingLine(int line, const TokenList& tokens, bool safepoint) {
    if (trailing(tokens, 1)) reportAt(line, tokens, MessageId::IllegalTextAtEnd, tokens.at(1).column, safepoint);
  }
  void reportAt(int line, const TokenList& tokens, MessageId id, int column, bool safepoint) {
    Instruction& report = emit(BodyOp::Report, line, &tokens, 0, safepoint);
    report.a = static_cast<int32_t>(id);
    report.b = column;
  }
  int32_t condition(int line, const TokenList& tokens, int pos, ConditionCheck check, bool safepoint) {
    const int32_t index = here();
    emit(BodyOp::Condition, line, &tokens, pos, safepoint).check = check;
    return index;
  }

  // One statement at tokens[pos] (a whole line, or the part after Then).
  bool statement(int line, const TokenList& tokens, int pos, bool safepoint) {
    const Token& first = tokens.at(pos);
    if (first.isKeyword(KeywordId::ExitLoop) || first.isKeyword(KeywordId::ContinueLoop)) {
      return loopControl(line, tokens, pos, first.isKeyword(KeywordId::ExitLoop), safepoint);
    }
    if (first.is(TokenType::EndOfLine)) return true;
    if (first.isKeyword(KeywordId::Return)) {
      emit(BodyOp::Return, line, &tokens, pos + 1, safepoint);
      return true;
    }
    emit(statementOp(tokens, pos), line, &tokens, pos, safepoint);
    return true;
  }

  // How the statement at pos runs: an assignment by itself, a line that is just one
  // call of a user function as the expression it is (the call can then be learned),
  // anything else through the statement executor.
  static BodyOp statementOp(const TokenList& tokens, int pos) {
    const Token& first = tokens.at(pos);
    if (first.is(TokenType::Variable)) return BodyOp::Assign;
    if (first.is(TokenType::UserFunctionName) && tokens.at(pos + 1).is(TokenType::LeftParen)) {
      const int close = findClosingParen(TokenRange(tokens), pos + 1);
      if (close > 0 && tokens.at(close + 1).is(TokenType::EndOfLine)) return BodyOp::CallLine;
    }
    return BodyOp::Statement;
  }

  bool loopControl(int line, const TokenList& tokens, int pos, bool exit, bool safepoint) {
    if (loopStack_.empty()) return false;
    if (!trailing(tokens, pos + 1)) {
      pending_.push_back(PendingJump{here(), loopStack_.back(), exit});
      emit(BodyOp::Jump, line, &tokens, pos, safepoint);
      return true;
    }
    Instruction& control = emit(BodyOp::LoopControl, line, &tokens, pos + 1, safepoint);
    control.b = exit ? 1 : 0;
    control.a = static_cast<int32_t>(body_.loopLists.size());
    body_.loopLists.emplace_back(loopStack_.rbegin(), loopStack_.rend());
    return true;
  }

  int32_t openLoop() {
    body_.loops.emplace_back();
    loopStack_.push_back(static_cast<int32_t>(body_.loops.size() - 1));
    return loopStack_.back();
  }
  void closeLoop(int32_t loop, int32_t next) {
    body_.loops[static_cast<size_t>(loop)] = LoopTargets{here(), next};
    loopStack_.pop_back();
  }

  // Compiles the line and what it opens; the line to go on with, or none.
  std::optional<int> lineAt(int line, const TokenList& tokens) {
    const Token& first = tokens.at(0);
    if (!first.is(TokenType::Keyword)) {
      if (!statement(line, tokens, 0, true)) return std::nullopt;
      return line + 1;
    }
    switch (first.keyword()) {
      case KeywordId::If: return ifBlock(line, tokens);
      case KeywordId::While: return whileLoop(line, tokens);
      case KeywordId::Do: return doLoop(line, tokens);
      case KeywordId::For: return forLoop(line, tokens);
      case KeywordId::Select: return selectBlock(line, tokens);
      case KeywordId::Func: {
        const int endFunc = engine_.blockLines.partner(line);
        if (endFunc == 0) return std::nullopt;
        // The main body steps over a function's lines: they are not in its code.
        return endFunc + 1;
      }
      case KeywordId::Else: case KeywordId::ElseIf: case KeywordId::EndIf: case KeywordId::WEnd:
      case KeywordId::Until: case KeywordId::Next: case KeywordId::Case: case KeywordId::EndSelect:
      case KeywordId::EndFunc:
        return std::nullopt;  // closers are taken by their block
      default:
        if (!statement(line, tokens, 0, true)) return std::nullopt;
        return line + 1;
    }
  }

  std::optional<int> ifBlock(int line, const TokenList& tokens) {
    int then = -1;
    for (int i = 1; i < tokens.count(); ++i) {
      if (tokens.at(i).isKeyword(KeywordId::Then)) {
        then = i;
        break;
      }
    }
    if (then < 0) return std::nullopt;
    if (trailing(tokens, then + 1)) {  // single-line If
      const int32_t test = condition(line, tokens, 1, ConditionCheck::Then, true);
      if (!statement(line, tokens, then + 1, false)) return std::nullopt;
      at(test).target = here();
      return line + 1;
    }
    const BranchLines* branches = engine_.blockLines.branches(line);
    if (!branches || !branches->closed || !branches->plain || branches->lines.empty()) return std::nullopt;
    const std::vector<int>& lines = branches->lines;
    const int endIf = lines.back();
    std::vector<int32_t> toEnd;
    int32_t test = condition(line, tokens, 1, ConditionCheck::Then, true);
    if (!range(line + 1, lines[0] - 1)) return std::nullopt;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const int branchLine = lines[i];
      const TokenList* branch = lineTokens(branchLine);
      if (!branch) return std::nullopt;
      // A branch that runs into the next Else or ElseIf line goes to the EndIf line.
      toEnd.push_back(here());
      emit(BodyOp::Jump, branchLine, branch, 0, true);
      if (test >= 0) at(test).target = here();
      test = -1;
      if (branch->at(0).isKeyword(KeywordId::ElseIf)) {
        test = condition(branchLine, *branch, 1, ConditionCheck::Then, false);
      }
      if (!range(branchLine + 1, lines[i + 1] - 1)) return std::nullopt;
    }
    return closeChain(endIf, test, toEnd);
  }

  std::optional<int> whileLoop(int line, const TokenList& tokens) {
    const int wend = engine_.blockLines.partner(line);
    if (wend == 0) return std::nullopt;
    const int32_t test = condition(line, tokens, 1, ConditionCheck::EndOfLine, true);
    const int32_t loop = openLoop();
    if (!range(line + 1, wend - 1)) return std::nullopt;
    const TokenList* closer = lineTokens(wend);
    if (!closer) return std::nullopt;
    const int32_t next = here();
    if (trailing(*closer, 1)) {
      closingLine(wend, *closer, true);
    } else {
      emit(BodyOp::Jump, wend, closer, 0, true).target = test;
    }
    closeLoop(loop, next);
    at(test).target = here();
    return wend + 1;
  }

  std::optional<int> doLoop(int line, const TokenList& tokens) {
    const int until = engine_.blockLines.partner(line);
    if (until == 0) return std::nullopt;
    if (trailing(tokens, 1)) reportAt(line, tokens, MessageId::IllegalTextAtEnd, tokens.at(1).column, true);
    const int32_t start = here();
    const int32_t loop = openLoop();
    if (!range(line + 1, until - 1)) return std::nullopt;
    const TokenList* closer = lineTokens(until);
    if (!closer) return std::nullopt;
    const int32_t next = condition(until, *closer, 1, ConditionCheck::EndOfLine, true);
    at(next).target = start;
    closeLoop(loop, next);
    return until + 1;
  }

  std::optional<int> forLoop(int line, const TokenList& tokens) {
    const int nextLine = engine_.blockLines.partner(line);
    if (nextLine == 0) return std::nullopt;
    const int32_t slot = body_.loopSlots++;
    const int32_t start = here();
    emit(BodyOp::ForStart, line, &tokens, 0, true).a = slot;
    const int32_t loop = openLoop();
    if (!range(line + 1, nextLine - 1)) return std::nullopt;
    const TokenList* closer = lineTokens(nextLine);
    if (!closer) return std::nullopt;
    const int32_t next = here();
    if (trailing(*closer, 1)) {
      closingLine(nextLine, *closer, true);
    } else {
      // The step reads the For line's variable token: the Next line has none.
      Instruction& step = emit(BodyOp::ForStep, nextLine, &tokens, 1, true);
      step.a = slot;
      step.target = start + 1;
    }
    closeLoop(loop, next);
    at(start).target = here();
    return nextLine + 1;
  }

  std::optional<int> selectBlock(int line, const TokenList& tokens) {
    const BranchLines* branches = engine_.blockLines.branches(line);
    if (!branches || !branches->closed || branches->lines.empty()) return std::nullopt;
    const std::vector<int>& lines = branches->lines;
    const int endSelect = lines.back();
    if (trailing(tokens, 1)) {
      reportAt(line, tokens, MessageId::IllegalTextAtEnd, tokens.at(1).column, true);
      return endSelect + 1;
    }
    if (lines.size() == 1) {
      reportAt(line, tokens, MessageId::SelectWithoutEndSelect, -1, true);
      return endSelect + 1;
    }
    std::vector<int32_t> toEnd;
    int32_t test = -1;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const int caseLine = lines[i];
      const TokenList* branch = lineTokens(caseLine);
      if (!branch) return std::nullopt;
      if (i > 0) {
        // A Case body that runs into the next Case line goes to the EndSelect line.
        toEnd.push_back(here());
        emit(BodyOp::Jump, caseLine, branch, 0, true);
      }
      if (test >= 0) at(test).target = here();
      test = -1;
      if (!branch->at(1).isKeyword(KeywordId::Else)) {
        test = condition(caseLine, *branch, 1, ConditionCheck::EndOfLine, i == 0);
      }
      if (!range(caseLine + 1, lines[i + 1] - 1)) return std::nullopt;
    }
    return closeChain(endSelect, test, toEnd);
  }

  Engine& engine_;
  CompiledBody& body_;
  int64_t& tokenBudget_;
  int depth_ = 0;
  std::vector<int32_t> loopStack_;
  std::vector<PendingJump> pending_;
};

}  // namespace

void compileScript(Engine& engine) {
  const int lineCount = engine.lines.count();
  engine.compiled.reset(lineCount);
  const int savedLine = engine.currentLine;
  int64_t tokenBudget = MaxCompiledTokens;

  for (int row = 0; row < engine.functions.count(); ++row) {
    const UserFunction& function = engine.functions.at(row);
    if (function.lastLine <= function.firstLine) continue;
    auto body = std::make_unique<CompiledBody>();
    BodyCompiler compiler(engine, *body, tokenBudget);
    const int64_t budgetBefore = tokenBudget;
    if (!compiler.range(function.firstLine + 1, function.lastLine - 1) || !compiler.lineTokens(function.lastLine)) {
      tokenBudget = budgetBefore;  // its tokens go with it
      continue;
    }
    compiler.finish(BodyOp::EndBody, function.lastLine);
    engine.compiled.set(function.firstLine + 1, std::move(body));
  }

  auto body = std::make_unique<CompiledBody>();
  BodyCompiler compiler(engine, *body, tokenBudget);
  if (compiler.range(1, lineCount)) {
    compiler.finish(BodyOp::EndScript, lineCount + 1);
    engine.compiled.set(1, std::move(body));
  }
  engine.currentLine = savedLine;
}

}  // namespace zarnik
