// Blocks of statements: the pre-scan that checks, before the script runs, that If,
// While, Do, For, Select and Func blocks nest properly, and notes down where each
// block's lines are, which the body compiler lays out as jumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarnik {

struct Engine;

// The branch lines of a block If or Select: for an If its Else, ElseIf and EndIf
// lines, for a Select its Case and EndSelect lines, at the block's own nesting level.
struct BranchLines {
  std::vector<int> lines;
  bool closed = false;  // the last line is the EndIf or EndSelect
  // If: at most one Else, right before the EndIf and alone on its line. An If that is
  // not plain reports its fault whenever its line runs (see the body compiler).
  bool plain = false;
};

// Where the pre-scan found each block's lines, by the line that opens the block.
class BlockLines {
 public:
  void reset(int lineCount);
  // The WEnd, Until, Next or EndFunc line of a While, Do, For or Func line; 0 for none.
  int partner(int line) const {
    const int32_t entry = entryOf(line);
    return entry > 0 ? entry : 0;
  }
  // The branch lines of a block If or Select line; null for none.
  const BranchLines* branches(int line) const {
    const int32_t entry = entryOf(line);
    return entry < 0 ? &branches_[static_cast<size_t>(-entry - 1)] : nullptr;
  }
  const std::vector<int>& funcLines() const { return funcLines_; }

  void setPartner(int line, int partner) { entries_[static_cast<size_t>(line)] = partner; }
  BranchLines& newBranches(int line);
  BranchLines& branchesOf(int line) { return branches_[static_cast<size_t>(-entryOf(line) - 1)]; }
  void addFuncLine(int line) { funcLines_.push_back(line); }

 private:
  int32_t entryOf(int line) const {
    return line > 0 && static_cast<size_t>(line) < entries_.size() ? entries_[static_cast<size_t>(line)] : 0;
  }
  // Per line: the partner line (> 0), or -(1 + the index of the line's BranchLines).
  std::vector<int32_t> entries_;
  std::vector<BranchLines> branches_;
  std::vector<int> funcLines_;  // in line order
};

// The pre-scan of every line; fills engine.blockLines and returns true after
// reporting the first error.
bool checkBlockStructure(Engine& engine);

}  // namespace zarnik
