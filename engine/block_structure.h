// Blocks of statements: the BlockStack that open If, While, Do, For and Select
// statements and running user functions leave for their closing statements, and the
// pre-scan that checks, before the script runs, that blocks nest properly (so the
// statements need not check it again when they run) and notes down where each block's
// lines are (so the statements need not scan for them either: a scan per block would
// make deeply nested blocks cost the square of their depth).
#pragma once

#include <cstdint>
#include <vector>

#include "core/variant.h"

namespace zarnik {

struct Engine;

enum class BlockKind : int32_t {
  If = 0,
  While = 1,
  Do = 2,
  For = 3,
  Select = 4,
  FunctionFrame = 5,
};

inline bool isLoop(BlockKind kind) {
  return kind == BlockKind::While || kind == BlockKind::Do || kind == BlockKind::For;
}

struct BlockRecord {
  BlockKind kind = BlockKind::If;
  int openLine = 0;   // If, While, Do, For, Select line, or the Func line
  int closeLine = 0;  // EndIf, WEnd, Until, Next, EndSelect or EndFunc line
  Variant limit;      // For only
  Variant step;       // For only
};

// The lines a block If or Select statement looks at when it runs: for an If its Else,
// ElseIf and EndIf lines, for a Select its Case and EndSelect lines, at the block's own
// nesting level.
struct BranchLines {
  std::vector<int> lines;
  bool closed = false;  // the last line is the EndIf or EndSelect
  // If: at most one Else, right before the EndIf and alone on its line. Once a branch
  // is chosen, the lines after it can then report nothing and need no look.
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

// The open blocks, innermost last. Records are reused rather than destroyed: loops
// open and close a block on every pass.
class BlockStack {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  BlockRecord& back() { return records_[size_ - 1]; }
  // A new innermost record; only kind, openLine and closeLine are set (For sets the rest).
  BlockRecord& push(BlockKind kind, int openLine, int closeLine) {
    if (size_ == records_.size()) grow();
    BlockRecord& record = records_[size_++];
    record.kind = kind;
    record.openLine = openLine;
    record.closeLine = closeLine;
    return record;
  }
  void pop() { --size_; }
  void truncate(size_t size) {
    if (size < size_) size_ = size;
  }

 private:
  void grow() { records_.emplace_back(); }

  std::vector<BlockRecord> records_;
  size_t size_ = 0;
};

// The pre-scan of every line; fills engine.blockLines and returns true after
// reporting the first error.
bool checkBlockStructure(Engine& engine);

}  // namespace zarnik
