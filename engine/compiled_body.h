// Compiled bodies: the main body and each function body turned, once before the run,
// into a list of instructions over the lines' cached tokens. Blocks become jumps, so
// a run neither rescans for partner lines nor keeps block records. Assignments run
// through the executor's own assignment, a line that only calls a function as an
// expression (so the call is learned with it), and the other statements through the
// statement executor, each from the token position the instruction names. Every body
// is compiled, whatever its shape or size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/messages.h"
#include "core/token_cache.h"

namespace zarnik {

struct Engine;

enum class BodyOp : uint8_t {
  Statement,    // the statement at pos, through the statement executor
  Assign,       // an assignment whose target is the Variable token at pos
  CallLine,     // a line that is one call of a user function or a built-in at pos, its value dropped
  Report,       // a fatal error: message a at column b
  Jump,         // to target
  Condition,    // the condition at pos, checked by `check`; to target when false
  ForStart,     // For line: loop slot a; to target (past Next) when the loop does not run
  ForStep,      // Next line: loop slot a, variable token pos of the For line b; to target while it goes on
  LoopControl,  // ExitLoop/ContinueLoop N at pos: b = 1 for exit; a = the innermost loop, or -1
  Return,       // Return, with the value at pos unless the line ends there
  EndBody,      // EndFunc: the function returns
  EndScript,    // past the last line of the main body
};

// What a Condition checks after the expression: a Then (If, ElseIf) or the end of
// the line (While, Until, Case).
enum class ConditionCheck : uint8_t { Then, EndOfLine };

struct Instruction {
  BodyOp op = BodyOp::Statement;
  ConditionCheck check = ConditionCheck::EndOfLine;
  // The first instruction of a line: window messages and the idle step come first.
  bool safepoint = false;
  // The instruction reads tokens that the body does not hold (it lies past the budget
  // of held tokens): it fetches its line's tokens through the token cache as it runs.
  bool fetch = false;
  int32_t line = 0;
  int32_t pos = 0;
  int32_t target = 0;
  int32_t a = 0;
  int32_t b = 0;
  const TokenList* tokens = nullptr;
};

// Where a loop's ExitLoop and ContinueLoop go: past its closing line, and to it; and
// the loop around it (-1 for none), which ExitLoop 2 and the like reach.
struct LoopTargets {
  int32_t exit = 0;
  int32_t next = 0;
  int32_t outer = -1;
};

struct CompiledBody {
  std::vector<Instruction> code;
  // The lines' tokens, kept for as long as the code, up to a budget shared by all the
  // bodies of a script; past it instructions fetch theirs as they run (see fetch), so
  // a script's memory stays a small multiple of its text however long it is.
  std::vector<TokenListRef> held;
  std::vector<LoopTargets> loops;
  int32_t loopSlots = 0;  // For loops: each keeps its limit and step while it runs
  // The body of the function a line trace is limited to (engine/line_trace.h).
  bool traceRoot = false;
};

// The compiled bodies of a script, by the line each starts on (1 for the main body,
// the line after Func for a function).
class CompiledProgram {
 public:
  void reset(int lineCount) {
    bodies_.clear();
    bodies_.resize(static_cast<size_t>(lineCount) + 2);
  }
  const CompiledBody* find(int firstLine) const {
    return firstLine > 0 && static_cast<size_t>(firstLine) < bodies_.size() ? bodies_[static_cast<size_t>(firstLine)].get()
                                                                             : nullptr;
  }
  void set(int firstLine, std::unique_ptr<CompiledBody> body) { bodies_[static_cast<size_t>(firstLine)] = std::move(body); }
  void clear() { bodies_.clear(); }

 private:
  std::vector<std::unique_ptr<CompiledBody>> bodies_;
};

// Compiled code holds its lines' tokens up to this many in all, shared by every body
// of a script; past it, instructions fetch their lines' tokens through the token
// cache when they run, so a script's memory stays a small multiple of its text
// however long it is.
inline constexpr int64_t MaxHeldTokens = 1 << 18;

// Compiles the main body and every function body of a prepared script into
// engine.compiled, holding at most heldTokens tokens (see MaxHeldTokens). True after
// a report: a line that cannot be lexed (which the pre-scan, having lexed every line,
// has reported already).
bool compileScript(Engine& engine, int64_t heldTokens = MaxHeldTokens);

// Runs a compiled body until it returns, the script stops or a quit arrives: the
// inner part of a run-loop level.
void runCompiledBody(Engine& engine, const CompiledBody& body);

}  // namespace zarnik
