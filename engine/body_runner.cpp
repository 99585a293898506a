// The runner of compiled bodies. Each instruction runs its part of a line, in the
// line's order of evaluation and with its messages, lines and columns; blocks are
// jumps. Before the first instruction of each line come the window messages and the
// idle step. An instruction past the budget of held tokens fetches its line's tokens
// through the token cache and holds them while it runs.
#include "core/expression_evaluator.h"
#include "core/token_cache.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/host_events.h"
#include "engine/line_trace.h"
#include "engine/safepoint.h"
#include "engine/statement_executor.h"

namespace zarnik {
namespace {

bool mustLeave(const Engine& engine) {
  return engine.returnFlag || engine.quitReceived || engine.runState == RunState::Stopped;
}

// The loop slots of the bodies running, innermost last: a For's limit and step. A body
// without a For (most function bodies) leaves the stack alone.
struct LoopSlots {
  std::vector<Variant>& values;
  size_t base = 0;
  const int32_t count;
  LoopSlots(std::vector<Variant>& stack, int32_t slotCount) : values(stack), count(slotCount) {
    if (count > 0) {
      base = stack.size();
      stack.resize(base + 2 * static_cast<size_t>(count));
    }
  }
  ~LoopSlots() {
    if (count > 0) values.resize(base);
  }
  Variant& limit(int32_t slot) { return values[base + 2 * static_cast<size_t>(slot)]; }
  Variant& step(int32_t slot) { return values[base + 2 * static_cast<size_t>(slot) + 1]; }
};

// The For line: the variable is declared or checked, given its start value, and the
// limit and step are kept in the loop's slot. True after a report; otherwise enter
// tells whether the loop runs.
bool forStart(Engine& engine, const Instruction& instruction, const TokenList& tokens, LoopSlots& slots,
              bool& enter) {
  const Token& name = tokens.at(1);
  Variant limit;
  Variant step;
  if (readForLine(engine, tokens, 1, limit, step)) return true;
  engine.currentLine = instruction.line;
  VariableRef variable = engine.variables.lookupToken(name);
  if (!variable) return reportUnreadable(engine, variable, name.column);
  enter = forContinues(*variable.value, limit, step);
  if (enter) {
    slots.limit(instruction.a) = std::move(limit);
    slots.step(instruction.a) = std::move(step);
  }
  return false;
}

// The Next line: steps the variable. True after a report; otherwise again tells
// whether the loop goes on.
bool forStep(Engine& engine, const Instruction& instruction, const TokenList& tokens, LoopSlots& slots, bool& again) {
  const Token& name = tokens.at(instruction.pos);
  VariableRef variable = engine.variables.lookupToken(name);
  if (!variable) {
    return reportError(engine, variable.gone ? MessageId::BadSubscripts : MessageId::UndeclaredVariable, -1);
  }
  const Variant& step = slots.step(instruction.a);
  variable.value->add(step);
  again = forContinues(*variable.value, slots.limit(instruction.a), step);
  return false;
}

// ExitLoop or ContinueLoop with a count: -1 to go on with the next instruction, or the
// target; -2 after a report.
int32_t loopControlTarget(Engine& engine, const CompiledBody& body, const Instruction& instruction,
                          const TokenList& tokens) {
  int pos = instruction.pos;
  Variant value;
  if (evaluate(engine, tokens, pos, value)) return -2;
  const int32_t levels = value.toInt32();
  if (expectEnd(engine, tokens, pos)) return -2;
  if (levels <= 0) return -1;
  int32_t loop = instruction.a;
  for (int32_t level = 1; level < levels && loop >= 0; ++level) loop = body.loops[static_cast<size_t>(loop)].outer;
  if (loop < 0) {
    reportError(engine, MessageId::LoopControlOutsideLoop, -1);
    return -2;
  }
  const LoopTargets& targets = body.loops[static_cast<size_t>(loop)];
  return instruction.b ? targets.exit : targets.next;
}

// The tokens an instruction past the budget reads: its line's, or for a ForStep the
// For line's. True after a report (a line that cannot be lexed).
bool fetchTokens(Engine& engine, const Instruction& instruction, TokenListRef& fetched) {
  return tokenizeLine(engine, instruction.op == BodyOp::ForStep ? instruction.b : instruction.line, fetched);
}

// One instruction, reading the given tokens: the index of the next, or -1 when the
// body ends here. Inlined into the loop below; a copy serves the instructions that
// fetch their tokens, so the loop itself keeps no fetched list.
[[gnu::always_inline]] inline int32_t runInstruction(Engine& engine, const CompiledBody& body, LoopSlots& slots,
                                                     const Instruction& instruction, const TokenList* tokens,
                                                     int32_t at) {
  switch (instruction.op) {
    case BodyOp::Statement:
      if (executeStatement(engine, *tokens, instruction.pos)) return -1;
      if (mustLeave(engine)) return -1;
      return at + 1;
    case BodyOp::Assign:
      if (executeAssignment(engine, *tokens, instruction.pos)) return -1;
      if (mustLeave(engine)) return -1;
      return at + 1;
    case BodyOp::CallLine: {
      // The line is the call and nothing more: what the executor would check after
      // it (the end of the line) holds already.
      int pos = instruction.pos;
      Variant discarded;
      if (evaluate(engine, *tokens, pos, discarded)) return -1;
      if (mustLeave(engine)) return -1;
      return at + 1;
    }
    case BodyOp::Report:
      reportError(engine, static_cast<MessageId>(instruction.a), instruction.b);
      return -1;
    case BodyOp::Jump:
      return instruction.target;
    case BodyOp::Condition: {
      int pos = instruction.pos;
      bool condition = false;
      if (evaluateCondition(engine, *tokens, pos, condition)) return -1;
      const Token& after = tokens->at(pos);
      if (instruction.check == ConditionCheck::Then) {
        if (!after.isKeyword(KeywordId::Then)) {
          reportError(engine, MessageId::IfWithoutThen, after.column);
          return -1;
        }
      } else if (expectEnd(engine, *tokens, pos)) {
        return -1;
      }
      return condition ? at + 1 : instruction.target;
    }
    case BodyOp::ForStart: {
      bool enter = false;
      if (forStart(engine, instruction, *tokens, slots, enter)) return -1;
      return enter ? at + 1 : instruction.target;
    }
    case BodyOp::ForStep: {
      bool again = false;
      if (forStep(engine, instruction, *tokens, slots, again)) return -1;
      return again ? instruction.target : at + 1;
    }
    case BodyOp::LoopControl: {
      const int32_t target = loopControlTarget(engine, body, instruction, *tokens);
      if (target == -2) return -1;
      return target < 0 ? at + 1 : target;
    }
    case BodyOp::Return: {
      int pos = instruction.pos;
      if (!tokens->at(pos).is(TokenType::EndOfLine)) {
        Variant value;
        if (evaluate(engine, *tokens, pos, value)) return -1;
        if (expectEnd(engine, *tokens, pos)) return -1;
        engine.resultSlot = std::move(value);
      }
      engine.returnFlag = true;
      return -1;
    }
    case BodyOp::EndBody:
      engine.returnFlag = true;
      return -1;
    case BodyOp::EndScript:
      engine.runState = RunState::Stopped;
      return -1;
  }
  __builtin_unreachable();  // the body compiler writes no other op
}

[[gnu::noinline]] int32_t runFetching(Engine& engine, const CompiledBody& body, LoopSlots& slots,
                                      const Instruction& instruction, int32_t at) {
  if (engine.trace.on && instruction.safepoint) traceLine(engine, instruction);
  TokenListRef fetched;  // held while the instruction runs: what it calls may take its cache slot
  if (fetchTokens(engine, instruction, fetched)) return -1;
  engine.currentLine = instruction.line;
  return runInstruction(engine, body, slots, instruction, fetched.get(), at);
}

// The calls of the function a trace is limited to, counted while they run.
struct TraceRootCall {
  Engine& engine;
  explicit TraceRootCall(Engine& e) : engine(e) { ++engine.trace.insideOnly; }
  ~TraceRootCall() { --engine.trace.insideOnly; }
  TraceRootCall(const TraceRootCall&) = delete;
  TraceRootCall& operator=(const TraceRootCall&) = delete;
};

[[gnu::noinline]] void runTraceRoot(Engine& engine, const CompiledBody& body) {
  TraceRootCall call(engine);
  runCompiledBody(engine, body);
}

}  // namespace

void runCompiledBody(Engine& engine, const CompiledBody& body) {
  if (body.traceRoot && engine.trace.insideOnly == 0) [[unlikely]] {
    // The outermost call only: a recursive one is inside already.
    runTraceRoot(engine, body);
    return;
  }
  LoopSlots slots(engine.loopValues, body.loopSlots);
  const Instruction* code = body.code.data();
  int32_t at = 0;
  do {
    const Instruction& instruction = code[at];
    if (instruction.safepoint && !passSafepoint(engine)) return;
    engine.currentLine = instruction.line;
    if (instruction.fetch) [[unlikely]] {
      at = runFetching(engine, body, slots, instruction, at);
    } else {
      at = runInstruction(engine, body, slots, instruction, instruction.tokens, at);
    }
  } while (at >= 0);
}

}  // namespace zarnik
