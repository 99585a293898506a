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

using BlockStack = std::vector<BlockRecord>;

// The pre-scan of every line; returns true after reporting the first error.
bool checkBlockStructure(Engine& engine);

}  // namespace zarnik
