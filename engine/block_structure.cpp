// The block pre-scan: before the script runs, every line is tokenised once and the
// nesting of If, While, Do, For, Select and Func blocks is checked, so that the
// statements need not check it again at run time. The same pass notes each block's
// partner and branch lines in BlockLines, which the statements then look up.
#include "engine/block_structure.h"

#include "core/token_cache.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"

namespace zarnik {

void BlockLines::reset(int lineCount) {
  entries_.assign(static_cast<size_t>(lineCount) + 1, 0);
  branches_.clear();
  funcLines_.clear();
}

BranchLines& BlockLines::newBranches(int line) {
  branches_.emplace_back();
  entries_[static_cast<size_t>(line)] = -static_cast<int32_t>(branches_.size());
  return branches_.back();
}

namespace {

enum Kind { If, While, Do, For, Select, KindCount };

// An open block If: what its Else lines tell about it so far (see BranchLines::plain).
struct OpenIf {
  int line = 0;
  int elseLines = 0;
  bool elseAlone = true;
  bool elseLast = false;
};

struct Scan {
  int open[KindCount] = {};
  std::vector<int> levels[KindCount];
  std::vector<int> lines[KindCount];  // the opening lines, innermost last
  std::vector<OpenIf> ifs;
  int level = 0;
  int funcs = 0;
  int funcLine = 0;

  void push(Kind kind, int line) {
    ++open[kind];
    levels[kind].push_back(level++);
    lines[kind].push_back(line);
  }
  // The line of the closed block, or 0, changing nothing, when it is not the
  // innermost one.
  int pop(Kind kind) {
    if (open[kind] <= 0 || levels[kind].empty() || levels[kind].back() != level - 1) return 0;
    --open[kind];
    --level;
    const int line = lines[kind].back();
    levels[kind].pop_back();
    lines[kind].pop_back();
    return line;
  }
  // Forgets the open blocks (a check that goes on past an error starts each function
  // afresh rather than report the same unclosed block again).
  void forgetBlocks() {
    const int keptFuncs = funcs;
    const int keptFuncLine = funcLine;
    *this = Scan{};
    funcs = keptFuncs;
    funcLine = keptFuncLine;
  }
};

bool openBlocksCheck(Engine& engine, const Scan& scan) {
  if (scan.open[Do] > 0) return reportError(engine, MessageId::DoWithoutUntil, -1);
  if (scan.open[While] > 0) return reportError(engine, MessageId::WhileWithoutWend, -1);
  if (scan.open[For] > 0) return reportError(engine, MessageId::ForWithoutNext, -1);
  if (scan.open[Select] > 0) return reportError(engine, MessageId::SelectWithoutEndSelect, -1);
  if (scan.open[If] > 0) return reportError(engine, MessageId::IfWithoutEndIf, -1);
  return false;
}

bool allowedAfterThen(KeywordId id) {
  switch (id) {
    case KeywordId::ExitLoop: case KeywordId::ContinueLoop: case KeywordId::Dim: case KeywordId::ReDim:
    case KeywordId::Local: case KeywordId::Global: case KeywordId::Return: case KeywordId::Exit:
      return true;
    default:
      return false;
  }
}

bool checkIf(Engine& engine, const TokenList& tokens, int line, Scan& scan) {
  int then = -1;
  for (int i = 1; i < tokens.count(); ++i) {
    if (tokens.at(i).isKeyword(KeywordId::Then)) {
      then = i;
      break;
    }
  }
  if (then < 0) return reportError(engine, MessageId::IfWithoutThen, -1);
  const Token& after = tokens.at(then + 1);
  if (after.is(TokenType::EndOfLine)) {
    scan.push(If, line);
    scan.ifs.push_back(OpenIf{line});
    engine.blockLines.newBranches(line);
    return false;
  }
  if (after.is(TokenType::Keyword) && !allowedAfterThen(after.keyword())) {
    return reportError(engine, MessageId::KeywordAfterThen, after.column);
  }
  return false;
}

// Else or ElseIf: a branch line of the innermost open block If.
void noteBranch(Engine& engine, const TokenList& tokens, int line, Scan& scan) {
  OpenIf& open = scan.ifs.back();
  const bool isElse = tokens.at(0).isKeyword(KeywordId::Else);
  if (isElse) {
    ++open.elseLines;
    open.elseAlone = open.elseAlone && tokens.at(1).is(TokenType::EndOfLine);
  }
  open.elseLast = isElse;
  engine.blockLines.branchesOf(open.line).lines.push_back(line);
}

bool closeBlock(Engine& engine, Scan& scan, Kind kind, int line, MessageId id) {
  const int opened = scan.pop(kind);
  if (opened == 0) return reportError(engine, id, -1);
  if (kind == If || kind == Select) {
    BranchLines& branches = engine.blockLines.branchesOf(opened);
    branches.lines.push_back(line);
    branches.closed = true;
    if (kind == If) {
      const OpenIf& open = scan.ifs.back();
      branches.plain = open.elseLines == 0 || (open.elseLines == 1 && open.elseLast && open.elseAlone);
      scan.ifs.pop_back();
    }
  } else {
    engine.blockLines.setPartner(opened, line);
  }
  return false;
}

}  // namespace

bool checkBlockStructure(Engine& engine) {
  // A check collects every error; the run-time stops at the first.
  const bool keepGoing = engine.collectedErrors != nullptr;
  bool anyFailed = false;
  Scan scan;
  TokenListRef tokens;
  const int count = engine.lines.count();
  engine.blockLines.reset(count);
  // Going on past a missing EndFunc, the function ends on the line before the next
  // Func (or on the last line), so that the declaration pass still finds it.
  auto endFunctionEarly = [&](int lastLine) {
    engine.blockLines.setPartner(scan.funcLine, lastLine);
    engine.blockLines.addFuncLine(scan.funcLine);
  };
  for (int line = 1; line <= count; ++line) {
    engine.currentLine = line;
    if (tokenizeLine(engine, line, tokens)) {
      if (!keepGoing) return true;
      anyFailed = true;
      continue;
    }
    const Token& first = tokens->at(0);
    if (!first.is(TokenType::Keyword)) continue;
    bool failed = false;
    switch (first.keyword()) {
      case KeywordId::If: failed = checkIf(engine, *tokens, line, scan); break;
      case KeywordId::Else:
      case KeywordId::ElseIf:
        // A branch line belongs to the innermost open block, which must be an If: one
        // inside a loop or Select inside the If would send the If's branches into the
        // middle of that block.
        if (scan.open[If] <= 0 || scan.levels[If].back() != scan.level - 1) {
          failed = reportError(engine, MessageId::ElseWithoutIf, -1);
        } else {
          noteBranch(engine, *tokens, line, scan);
        }
        break;
      case KeywordId::While: scan.push(While, line); break;
      case KeywordId::Do: scan.push(Do, line); break;
      case KeywordId::For: scan.push(For, line); break;
      case KeywordId::Select:
        scan.push(Select, line);
        engine.blockLines.newBranches(line);
        break;
      case KeywordId::EndIf: failed = closeBlock(engine, scan, If, line, MessageId::EndIfWithoutIf); break;
      case KeywordId::WEnd: failed = closeBlock(engine, scan, While, line, MessageId::WendWithoutWhile); break;
      case KeywordId::Until: failed = closeBlock(engine, scan, Do, line, MessageId::UntilWithoutDo); break;
      case KeywordId::Next: failed = closeBlock(engine, scan, For, line, MessageId::NextWithoutFor); break;
      case KeywordId::EndSelect:
        failed = closeBlock(engine, scan, Select, line, MessageId::EndSelectWithoutSelect);
        break;
      case KeywordId::Case:
        if (scan.levels[Select].empty() || scan.levels[Select].back() != scan.level - 1) {
          failed = reportError(engine, MessageId::CaseWithoutSelect, -1);
        } else {
          engine.blockLines.branchesOf(scan.lines[Select].back()).lines.push_back(line);
        }
        break;
      case KeywordId::ExitLoop:
      case KeywordId::ContinueLoop:
        if (scan.open[Do] + scan.open[While] + scan.open[For] <= 0) {
          failed = reportError(engine, MessageId::LoopControlOutsideLoop, -1);
        }
        break;
      case KeywordId::Func:
        if (++scan.funcs > 1) {
          failed = reportError(engine, MessageId::FuncWithoutEndFunc, -1);
          if (keepGoing) endFunctionEarly(line - 1);
          scan.funcs = 1;  // going on: this Func starts a function of its own
          scan.funcLine = line;
          scan.forgetBlocks();
        } else {
          failed = openBlocksCheck(engine, scan);
          scan.funcLine = line;
        }
        break;
      case KeywordId::EndFunc:
        if (--scan.funcs != 0) {
          failed = reportError(engine, MessageId::FuncWithoutEndFunc, -1);
          scan.funcs = 0;
        } else {
          failed = openBlocksCheck(engine, scan);
          engine.blockLines.setPartner(scan.funcLine, line);
          engine.blockLines.addFuncLine(scan.funcLine);
        }
        break;
      default:
        break;
    }
    if (failed) {
      if (!keepGoing) return true;
      anyFailed = true;
      if (first.isKeyword(KeywordId::Func) || first.isKeyword(KeywordId::EndFunc)) scan.forgetBlocks();
    }
  }
  if (openBlocksCheck(engine, scan)) {
    if (!keepGoing) return true;
    anyFailed = true;
  }
  if (scan.funcs > 0) {
    anyFailed = reportError(engine, MessageId::FuncWithoutEndFunc, -1);
    if (keepGoing) endFunctionEarly(count);
  }
  return anyFailed;
}

}  // namespace zarnik
