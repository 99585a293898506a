// The block pre-scan: before the script runs, every line is tokenised once and the
// nesting of If, While, Do, For, Select and Func blocks is checked, so that the
// statements can scan for their partners at run time without checking again.
#include "engine/block_structure.h"

#include "core/token_cache.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"

namespace zarnik {
namespace {

enum Kind { If, While, Do, For, Select, KindCount };

struct Scan {
  int open[KindCount] = {};
  std::vector<int> levels[KindCount];
  int level = 0;
  int funcs = 0;

  void push(Kind kind) {
    ++open[kind];
    levels[kind].push_back(level++);
  }
  // False, changing nothing, when the closed block is not the innermost one.
  bool pop(Kind kind) {
    if (open[kind] <= 0 || levels[kind].empty() || levels[kind].back() != level - 1) return false;
    --open[kind];
    --level;
    levels[kind].pop_back();
    return true;
  }
  // Forgets the open blocks (a check that goes on past an error starts each function
  // afresh rather than report the same unclosed block again).
  void forgetBlocks() {
    const int keptFuncs = funcs;
    *this = Scan{};
    funcs = keptFuncs;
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

bool checkIf(Engine& engine, const TokenList& tokens, Scan& scan) {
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
    scan.push(If);
    return false;
  }
  if (after.is(TokenType::Keyword) && !allowedAfterThen(after.keyword())) {
    return reportError(engine, MessageId::KeywordAfterThen, after.column);
  }
  return false;
}

bool closeBlock(Engine& engine, Scan& scan, Kind kind, MessageId id) {
  return scan.pop(kind) ? false : reportError(engine, id, -1);
}

}  // namespace

bool checkBlockStructure(Engine& engine) {
  // A check collects every error; the run-time stops at the first.
  const bool keepGoing = engine.collectedErrors != nullptr;
  bool anyFailed = false;
  Scan scan;
  const TokenList* tokens = nullptr;
  const int count = engine.lines.count();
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
      case KeywordId::If: failed = checkIf(engine, *tokens, scan); break;
      case KeywordId::Else:
      case KeywordId::ElseIf:
        if (scan.open[If] <= 0) failed = reportError(engine, MessageId::ElseWithoutIf, -1);
        break;
      case KeywordId::While: scan.push(While); break;
      case KeywordId::Do: scan.push(Do); break;
      case KeywordId::For: scan.push(For); break;
      case KeywordId::Select: scan.push(Select); break;
      case KeywordId::EndIf: failed = closeBlock(engine, scan, If, MessageId::EndIfWithoutIf); break;
      case KeywordId::WEnd: failed = closeBlock(engine, scan, While, MessageId::WendWithoutWhile); break;
      case KeywordId::Until: failed = closeBlock(engine, scan, Do, MessageId::UntilWithoutDo); break;
      case KeywordId::Next: failed = closeBlock(engine, scan, For, MessageId::NextWithoutFor); break;
      case KeywordId::EndSelect: failed = closeBlock(engine, scan, Select, MessageId::EndSelectWithoutSelect); break;
      case KeywordId::Case:
        if (scan.levels[Select].empty() || scan.levels[Select].back() != scan.level - 1) {
          failed = reportError(engine, MessageId::CaseWithoutSelect, -1);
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
          scan.funcs = 1;  // going on: this Func starts a function of its own
          scan.forgetBlocks();
        } else {
          failed = openBlocksCheck(engine, scan);
        }
        break;
      case KeywordId::EndFunc:
        if (--scan.funcs != 0) {
          failed = reportError(engine, MessageId::FuncWithoutEndFunc, -1);
          scan.funcs = 0;
        } else {
          failed = openBlocksCheck(engine, scan);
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
  if (scan.funcs > 0) anyFailed = reportError(engine, MessageId::FuncWithoutEndFunc, -1);
  return anyFailed;
}

}  // namespace zarnik
