// The body compiler: walks a body's lines once, in order, using the partner and branch
// lines the pre-scan found, and lays its blocks out as jumps. It keeps the blocks it
// is inside on a list of its own rather than on the machine stack, so any nesting the
// pre-scan accepts compiles. A line whose text is wrong in a way only running it shows
// compiles to an instruction that reports the error when, and only when, the line
// runs, after what the line evaluates before the fault; every body compiles.
#include "core/expression_evaluator.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// A line being compiled: its tokens, and the same list when the body holds it (null
// when its instructions fetch them).
struct SourceLine {
  TokenListRef tokens;
  const TokenList* held = nullptr;
  const TokenList& operator*() const { return *tokens; }
  const TokenList* operator->() const { return tokens.get(); }
};

enum class BlockKind : uint8_t { If, While, Do, For, Select };

// A block whose lines are being compiled: what its branch and closing lines need.
struct OpenBlock {
  BlockKind kind = BlockKind::If;
  int line = 0;   // the opening line
  int close = 0;  // While, Do, For: the WEnd, Until or Next line
  // If, Select: the branch lines, the closing line last, and the next of them.
  const std::vector<int>* branches = nullptr;
  size_t branch = 0;
  int32_t test = -1;   // the last condition: when false it goes to the next branch
  int32_t start = 0;   // While: its condition; Do: its first instruction; For: its ForStart
  int32_t loop = -1;   // While, Do, For
  int32_t slot = 0;    // For: its loop slot
  const TokenList* forTokens = nullptr;  // For: the line's tokens, when held
  std::vector<int32_t> toEnd;            // If, Select: the jumps to the closing line

  int boundary() const { return branches ? (*branches)[branch] : close; }
};

class BodyCompiler {
 public:
  BodyCompiler(Engine& engine, CompiledBody& body, int64_t& tokenBudget)
      : engine_(engine), body_(body), tokenBudget_(tokenBudget) {}

  // Compiles lines first..last of a body; false after a report (a line that cannot
  // be lexed).
  bool range(int first, int last) {
    for (int line = first; line <= last && !failed_;) {
      SourceLine source;
      if (!lineTokens(line, source)) return false;
      if (!open_.empty() && line == open_.back().boundary()) {
        line = boundaryLine(line, source);
      } else {
        line = lineAt(line, source);
      }
    }
    return !failed_;
  }

  // The instruction a body ends with, on its last line.
  void finish(BodyOp op, int line) {
    emit(op, line, nullptr, 0, true);
    for (const PendingJump& jump : pending_) {
      const LoopTargets& targets = body_.loops[static_cast<size_t>(jump.loop)];
      body_.code[static_cast<size_t>(jump.at)].target = jump.exit ? targets.exit : targets.next;
    }
  }

  // The line's tokens, held by the body while the budget lasts. False after a report.
  bool lineTokens(int line, SourceLine& source) {
    if (tokenizeLine(engine_, line, source.tokens)) {
      failed_ = true;
      return false;
    }
    const int64_t count = source.tokens->count();
    if (tokenBudget_ >= count) {
      tokenBudget_ -= count;
      source.held = source.tokens.get();
      body_.held.push_back(source.tokens);
    } else {
      tokenBudget_ = -1;  // the rest fetch theirs, however short
      source.held = nullptr;
    }
    return true;
  }

 private:
  struct PendingJump {
    int32_t at;
    int32_t loop;
    bool exit;
  };

  // An instruction of the line; source is the line whose tokens it reads (null for
  // one that reads none).
  Instruction& emit(BodyOp op, int line, const SourceLine* source, int pos, bool safepoint) {
    Instruction& instruction = body_.code.emplace_back();
    instruction.op = op;
    instruction.line = line;
    instruction.pos = pos;
    instruction.safepoint = safepoint;
    if (source) {
      instruction.tokens = source->held;
      instruction.fetch = source->held == nullptr;
    }
    return instruction;
  }
  int32_t here() const { return static_cast<int32_t>(body_.code.size()); }
  Instruction& at(int32_t index) { return body_.code[static_cast<size_t>(index)]; }

  static bool trailing(const TokenList& tokens, int pos) { return !tokens.at(pos).is(TokenType::EndOfLine); }

  // The closing line of a block: it only reports text after its keyword, or does
  // nothing (and needs no instruction).
  void closingLine(int line, const TokenList& tokens, bool safepoint) {
    if (trailing(tokens, 1)) reportAt(line, MessageId::IllegalTextAtEnd, tokens.at(1).column, safepoint);
  }
  void reportAt(int line, MessageId id, int column, bool safepoint) {
    Instruction& report = emit(BodyOp::Report, line, nullptr, 0, safepoint);
    report.a = static_cast<int32_t>(id);
    report.b = column;
  }
  int32_t condition(int line, const SourceLine& source, int pos, ConditionCheck check, bool safepoint) {
    const int32_t index = here();
    emit(BodyOp::Condition, line, &source, pos, safepoint).check = check;
    return index;
  }

  // One statement at tokens[pos] (a whole line, or the part after Then).
  void statement(int line, const SourceLine& source, int pos, bool safepoint) {
    const Token& first = source->at(pos);
    if (first.isKeyword(KeywordId::ExitLoop) || first.isKeyword(KeywordId::ContinueLoop)) {
      loopControl(line, source, pos, first.isKeyword(KeywordId::ExitLoop), safepoint);
      return;
    }
    if (first.is(TokenType::EndOfLine)) return;
    if (first.isKeyword(KeywordId::Return)) {
      emit(BodyOp::Return, line, &source, pos + 1, safepoint);
      return;
    }
    emit(statementOp(*source, pos), line, &source, pos, safepoint);
  }

  // How the statement at pos runs: an assignment by itself, a line that is just one
  // call of a user function or a built-in as the expression it is (the call can then
  // be learned), anything else through the statement executor.
  static BodyOp statementOp(const TokenList& tokens, int pos) {
    const Token& first = tokens.at(pos);
    if (first.is(TokenType::Variable)) return BodyOp::Assign;
    if ((first.is(TokenType::UserFunctionName) || first.is(TokenType::Builtin)) &&
        tokens.at(pos + 1).is(TokenType::LeftParen)) {
      const int close = findClosingParen(TokenRange(tokens), pos + 1);
      if (close > 0 && tokens.at(close + 1).is(TokenType::EndOfLine)) return BodyOp::CallLine;
    }
    return BodyOp::Statement;
  }

  // ExitLoop and ContinueLoop. Outside every loop of the body (the pre-scan lets
  // "If ... Then ExitLoop" pass there) the count is still read first, and then the
  // error reported.
  void loopControl(int line, const SourceLine& source, int pos, bool exit, bool safepoint) {
    if (!trailing(*source, pos + 1)) {
      if (innermostLoop_ < 0) {
        reportAt(line, MessageId::LoopControlOutsideLoop, -1, safepoint);
        return;
      }
      pending_.push_back(PendingJump{here(), innermostLoop_, exit});
      emit(BodyOp::Jump, line, nullptr, pos, safepoint);
      return;
    }
    Instruction& control = emit(BodyOp::LoopControl, line, &source, pos + 1, safepoint);
    control.b = exit ? 1 : 0;
    control.a = innermostLoop_;
  }

  int32_t openLoop() {
    LoopTargets& loop = body_.loops.emplace_back();
    loop.outer = innermostLoop_;
    innermostLoop_ = static_cast<int32_t>(body_.loops.size() - 1);
    return innermostLoop_;
  }
  void closeLoop(int32_t loop, int32_t next) {
    LoopTargets& targets = body_.loops[static_cast<size_t>(loop)];
    targets.exit = here();
    targets.next = next;
    innermostLoop_ = targets.outer;
  }

  // Compiles a line that is not a branch or closing line of the innermost open block;
  // the line to go on with.
  int lineAt(int line, const SourceLine& source) {
    const Token& first = source->at(0);
    if (first.is(TokenType::Keyword)) {
      switch (first.keyword()) {
        case KeywordId::If: return ifLine(line, source);
        case KeywordId::While: return whileLine(line, source);
        case KeywordId::Do: return doLine(line, source);
        case KeywordId::For: return forLine(line, source);
        case KeywordId::Select: return selectLine(line, source);
        case KeywordId::Func: {
          // The main body steps over a function's lines: they are not in its code.
          const int endFunc = engine_.blockLines.partner(line);
          if (endFunc > 0) return endFunc + 1;
          return refused(line, MessageId::FuncWithoutEndFunc);
        }
        default:
          if (MessageId id; refusedBlockLine(first.keyword(), id)) return refused(line, id);
          break;
      }
    }
    statement(line, source, 0, true);
    return line + 1;
  }

  // A branch or closing line out of place: what the pre-scan reports for it. The
  // pre-scan refuses such a script (and a block that does not close) before it runs,
  // so none reaches the compiler; were one to, it would report the same.
  static bool refusedBlockLine(KeywordId keyword, MessageId& id) {
    switch (keyword) {
      case KeywordId::Else: case KeywordId::ElseIf: id = MessageId::ElseWithoutIf; return true;
      case KeywordId::EndIf: id = MessageId::EndIfWithoutIf; return true;
      case KeywordId::WEnd: id = MessageId::WendWithoutWhile; return true;
      case KeywordId::Until: id = MessageId::UntilWithoutDo; return true;
      case KeywordId::Next: id = MessageId::NextWithoutFor; return true;
      case KeywordId::Case: id = MessageId::CaseWithoutSelect; return true;
      case KeywordId::EndSelect: id = MessageId::EndSelectWithoutSelect; return true;
      case KeywordId::EndFunc: id = MessageId::FuncWithoutEndFunc; return true;
      default: return false;
    }
  }
  int refused(int line, MessageId id) {
    reportAt(line, id, -1, true);
    return line + 1;
  }

  int ifLine(int line, const SourceLine& source) {
    const TokenList& tokens = *source;
    int then = -1;
    for (int i = 1; i < tokens.count(); ++i) {
      if (tokens.at(i).isKeyword(KeywordId::Then)) {
        then = i;
        break;
      }
    }
    if (then >= 0 && trailing(tokens, then + 1)) {  // single-line If
      const int32_t test = condition(line, source, 1, ConditionCheck::Then, true);
      statement(line, source, then + 1, false);
      at(test).target = here();
      return line + 1;
    }
    if (then < 0) return refused(line, MessageId::IfWithoutThen);
    const BranchLines* branches = engine_.blockLines.branches(line);
    if (!branches || !branches->closed || branches->lines.empty()) return refused(line, MessageId::IfWithoutEndIf);
    if (!branches->plain) return irregularIf(line, source, *branches);
    OpenBlock& block = open_.emplace_back();
    block.kind = BlockKind::If;
    block.line = line;
    block.branches = &branches->lines;
    block.test = condition(line, source, 1, ConditionCheck::Then, true);
    return line + 1;
  }

  // An If whose Else lines are out of the plain order (a second Else, an ElseIf after
  // the Else, text after Else) reports that fault whenever its line runs, after the
  // conditions it reads on the way: the If's, and each ElseIf's before the fault
  // until one holds (none after an Else). None of its branches ever runs.
  int irregularIf(int line, const SourceLine& source, const BranchLines& branches) {
    const int after = branches.lines.back() + 1;
    std::vector<int32_t> toFault;  // a condition that holds goes on to the fault
    int32_t test = condition(line, source, 1, ConditionCheck::Then, true);
    toFault.push_back(here());
    emit(BodyOp::Jump, line, nullptr, 0, false);
    bool sawElse = false;
    for (int branchLine : branches.lines) {
      SourceLine branch;
      if (!lineTokens(branchLine, branch)) return after;
      const Token& keyword = branch->at(0);
      if (keyword.isKeyword(KeywordId::EndIf)) break;
      if (sawElse) {
        faultAt(test, toFault, line, MessageId::TooManyElse, -1);
        return after;
      }
      if (keyword.isKeyword(KeywordId::Else)) {
        sawElse = true;
        if (trailing(*branch, 1)) {
          faultAt(test, toFault, branchLine, MessageId::IllegalTextAtEnd, branch->at(1).column);
          return after;
        }
        continue;
      }
      const int32_t next = condition(branchLine, branch, 1, ConditionCheck::Then, false);
      at(test).target = next;
      test = next;
      toFault.push_back(here());
      emit(BodyOp::Jump, branchLine, nullptr, 0, false);
    }
    // Not reached: an If without such a fault is plain.
    faultAt(test, toFault, line, MessageId::TooManyElse, -1);
    return after;
  }
  void faultAt(int32_t test, const std::vector<int32_t>& toFault, int line, MessageId id, int column) {
    const int32_t fault = here();
    at(test).target = fault;
    for (int32_t jump : toFault) at(jump).target = fault;
    reportAt(line, id, column, false);
  }

  // The block of a While, Do or For line that closes at line close, and the loop its
  // ExitLoop and ContinueLoop lines reach.
  OpenBlock& openLoopBlock(BlockKind kind, int line, int close) {
    OpenBlock& block = open_.emplace_back();
    block.kind = kind;
    block.line = line;
    block.close = close;
    block.loop = openLoop();
    return block;
  }

  int whileLine(int line, const SourceLine& source) {
    const int wend = engine_.blockLines.partner(line);
    if (wend == 0) return refused(line, MessageId::WhileWithoutWend);
    OpenBlock& block = openLoopBlock(BlockKind::While, line, wend);
    block.start = condition(line, source, 1, ConditionCheck::EndOfLine, true);
    return line + 1;
  }

  int doLine(int line, const SourceLine& source) {
    const int until = engine_.blockLines.partner(line);
    if (until == 0) return refused(line, MessageId::DoWithoutUntil);
    if (trailing(*source, 1)) reportAt(line, MessageId::IllegalTextAtEnd, source->at(1).column, true);
    openLoopBlock(BlockKind::Do, line, until).start = here();
    return line + 1;
  }

  int forLine(int line, const SourceLine& source) {
    const int nextLine = engine_.blockLines.partner(line);
    if (nextLine == 0) return refused(line, MessageId::ForWithoutNext);
    OpenBlock& block = openLoopBlock(BlockKind::For, line, nextLine);
    block.slot = body_.loopSlots++;
    block.start = here();
    block.forTokens = source.held;
    emit(BodyOp::ForStart, line, &source, 0, true).a = block.slot;
    return line + 1;
  }

  int selectLine(int line, const SourceLine& source) {
    const BranchLines* branches = engine_.blockLines.branches(line);
    if (!branches || !branches->closed || branches->lines.empty()) return refused(line, MessageId::SelectWithoutEndSelect);
    const std::vector<int>& lines = branches->lines;
    const int endSelect = lines.back();
    if (trailing(*source, 1)) {
      reportAt(line, MessageId::IllegalTextAtEnd, source->at(1).column, true);
      return endSelect + 1;
    }
    if (lines.size() == 1) {
      reportAt(line, MessageId::SelectWithoutEndSelect, -1, true);
      return endSelect + 1;
    }
    OpenBlock& block = open_.emplace_back();
    block.kind = BlockKind::Select;
    block.line = line;
    block.branches = &lines;
    // Lines between Select and the first Case never run.
    return lines[0];
  }

  // A branch or closing line of the innermost open block; the line to go on with.
  int boundaryLine(int line, const SourceLine& source) {
    OpenBlock& block = open_.back();
    switch (block.kind) {
      case BlockKind::If:
      case BlockKind::Select: {
        if (block.branch + 1 == block.branches->size()) {
          closeChain(block, line, source);
          break;
        }
        const bool first = block.branch++ == 0;
        if (block.kind == BlockKind::Select && first) {
          // The first Case line: the Select line's dispatch begins there.
        } else {
          // A branch that runs into the next branch line goes to the closing line.
          block.toEnd.push_back(here());
          emit(BodyOp::Jump, line, nullptr, 0, true);
        }
        if (block.test >= 0) at(block.test).target = here();
        block.test = -1;
        if (block.kind == BlockKind::If) {
          if (source->at(0).isKeyword(KeywordId::ElseIf)) {
            block.test = condition(line, source, 1, ConditionCheck::Then, false);
          }
        } else if (!source->at(1).isKeyword(KeywordId::Else)) {
          block.test = condition(line, source, 1, ConditionCheck::EndOfLine, first);
        }
        return line + 1;
      }
      case BlockKind::While: {
        const int32_t next = here();
        if (trailing(*source, 1)) {
          closingLine(line, *source, true);
        } else {
          emit(BodyOp::Jump, line, nullptr, 0, true).target = block.start;
        }
        closeLoop(block.loop, next);
        at(block.start).target = here();
        break;
      }
      case BlockKind::Do: {
        const int32_t next = condition(line, source, 1, ConditionCheck::EndOfLine, true);
        at(next).target = block.start;
        closeLoop(block.loop, next);
        break;
      }
      case BlockKind::For: {
        const int32_t next = here();
        if (trailing(*source, 1)) {
          closingLine(line, *source, true);
        } else {
          // The step reads the For line's variable token: the Next line has none.
          Instruction& step = emit(BodyOp::ForStep, line, nullptr, 1, true);
          step.tokens = block.forTokens;
          step.fetch = block.forTokens == nullptr;
          step.a = block.slot;
          step.b = block.line;
          step.target = block.start + 1;
        }
        closeLoop(block.loop, next);
        at(block.start).target = here();
        break;
      }
    }
    open_.pop_back();
    return line + 1;
  }

  // The closing line of an If or Select chain: the last test and every branch's jump
  // to the end land on it.
  void closeChain(const OpenBlock& block, int line, const SourceLine& source) {
    const int32_t end = here();
    if (block.test >= 0) at(block.test).target = end;
    for (int32_t jump : block.toEnd) at(jump).target = end;
    closingLine(line, *source, true);
  }

  Engine& engine_;
  CompiledBody& body_;
  int64_t& tokenBudget_;
  std::vector<OpenBlock> open_;  // innermost last
  int32_t innermostLoop_ = -1;
  std::vector<PendingJump> pending_;
  bool failed_ = false;
};

// A traced body runs every instruction on the runner's out-of-line path, which writes
// the trace; an untraced run never looks.
void traceBody(CompiledBody& body, bool root) {
  for (Instruction& instruction : body.code) instruction.fetch = true;
  body.traceRoot = root;
}

}  // namespace

bool compileScript(Engine& engine, int64_t heldTokens) {
  const int lineCount = engine.lines.count();
  engine.compiled.reset(lineCount);
  const int savedLine = engine.currentLine;
  int64_t tokenBudget = heldTokens;

  for (int row = 0; row < engine.functions.count(); ++row) {
    const UserFunction& function = engine.functions.at(row);
    if (function.lastLine <= function.firstLine) continue;
    auto body = std::make_unique<CompiledBody>();
    BodyCompiler compiler(engine, *body, tokenBudget);
    if (!compiler.range(function.firstLine + 1, function.lastLine - 1)) return true;
    compiler.finish(BodyOp::EndBody, function.lastLine);
    if (engine.trace.on) traceBody(*body, function.name == engine.trace.onlyFunction);
    engine.compiled.set(function.firstLine + 1, std::move(body));
  }

  auto body = std::make_unique<CompiledBody>();
  BodyCompiler compiler(engine, *body, tokenBudget);
  if (!compiler.range(1, lineCount)) return true;
  compiler.finish(BodyOp::EndScript, lineCount + 1);
  if (engine.trace.on) traceBody(*body, false);
  engine.compiled.set(1, std::move(body));
  engine.currentLine = savedLine;
  return false;
}

}  // namespace zarnik
