// Blocks of statements: the BlockStack that open If, While, Do, For and Select
// statements and running user functions leave for their closing statements, and the
// pre-scan that checks, before the script runs, that blocks nest properly (so the
// statements need not check it again when they run).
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

// What a block If or Select line learns, the first time it runs, about the lines it
// looks at: for an If its Else, ElseIf and EndIf lines, for a Select its Case and
// EndSelect lines, at the block's own nesting level.
struct BranchLines {
  std::vector<int> lines;
  bool closed = false;  // the last line is the EndIf or EndSelect
  // If: at most one Else, right before the EndIf and alone on its line. Once a branch
  // is chosen, the lines after it can then report nothing and need no look.
  bool plain = false;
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

// The pre-scan of every line; returns true after reporting the first error.
bool checkBlockStructure(Engine& engine);

}  // namespace zarnik
