// The runner of compiled bodies. Each instruction does what the line interpreter does
// for its line, in the same order and with the same messages, lines and columns; only
// the way between lines differs (jumps instead of scans and block records). Before
// the first instruction of each line come, as before every line of the line
// interpreter, the window messages and the idle step.
#include "core/expression_evaluator.h"
#include "core/token_cache.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/host_events.h"
#include "engine/safepoint.h"
#include "engine/statement_executor.h"

namespace zarnik {
namespace {

bool mustLeave(const Engine& engine) {
  return engine.returnFlag || engine.quitReceived || engine.runState == RunState::Stopped;
}

// The loop slots of the bodies running, innermost last: a For's limit and step.
struct LoopSlots {
  std::vector<Variant>& values;
  size_t base;
  LoopSlots(std::vector<Variant>& stack, int32_t count) : values(stack), base(stack.size()) {
    if (count > 0) stack.resize(base + 2 * static_cast<size_t>(count));
  }
  ~LoopSlots() { values.resize(base); }
  Variant& limit(int32_t slot) { return values[base + 2 * static_cast<size_t>(slot)]; }
  Variant& step(int32_t slot) { return values[base + 2 * static_cast<size_t>(slot) + 1]; }
};

// The For line: the variable is declared or checked, given its start value, and the
// limit and step are kept in the loop's slot. True after a report; otherwise enter
// tells whether the loop runs.
bool forStart(Engine& engine, const Instruction& instruction, LoopSlots& slots, bool& enter) {
  const Token& name = instruction.tokens->at(1);
  Variant limit;
  Variant step;
  if (readForLine(engine, *instruction.tokens, 1, limit, step)) return true;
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
bool forStep(Engine& engine, const Instruction& instruction, LoopSlots& slots, bool& again) {
  const Token& name = instruction.tokens->at(instruction.pos);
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
int32_t loopControlTarget(Engine& engine, const CompiledBody& body, const Instruction& instruction) {
  const TokenList& tokens = *instruction.tokens;
  int pos = instruction.pos;
  Variant value;
  if (evaluate(engine, tokens, pos, value)) return -2;
  const int32_t levels = value.toInt32();
  if (expectEnd(engine, tokens, pos)) return -2;
  if (levels <= 0) return -1;
  const std::vector<int32_t>& loops = body.loopLists[static_cast<size_t>(instruction.a)];
  if (static_cast<size_t>(levels) > loops.size()) {
    reportError(engine, MessageId::LoopControlOutsideLoop, -1);
    return -2;
  }
  const LoopTargets& targets = body.loops[static_cast<size_t>(loops[static_cast<size_t>(levels - 1)])];
  return instruction.b ? targets.exit : targets.next;
}

}  // namespace

void runCompiledBody(Engine& engine, const CompiledBody& body) {
  LoopSlots slots(engine.loopValues, body.loopSlots);
  const Instruction* code = body.code.data();
  int32_t at = 0;
  for (;;) {
    const Instruction& instruction = code[at];
    if (instruction.safepoint && !passSafepoint(engine)) return;
    engine.currentLine = instruction.line;
    switch (instruction.op) {
      case BodyOp::Statement: {
        int lineCounter = instruction.line + 1;
        if (executeStatement(engine, *instruction.tokens, instruction.pos, lineCounter)) return;
        if (mustLeave(engine)) return;
        ++at;
        break;
      }
      case BodyOp::Assign:
        if (executeAssignment(engine, *instruction.tokens, instruction.pos)) return;
        if (mustLeave(engine)) return;
        ++at;
        break;
      case BodyOp::CallLine: {
        // The line is the call and nothing more: what the executor would check after
        // it (the end of the line) holds already.
        int pos = instruction.pos;
        Variant discarded;
        if (evaluate(engine, *instruction.tokens, pos, discarded)) return;
        if (mustLeave(engine)) return;
        ++at;
        break;
      }
      case BodyOp::Report:
        reportError(engine, static_cast<MessageId>(instruction.a), instruction.b);
        return;
      case BodyOp::Jump:
        at = instruction.target;
        break;
      case BodyOp::Condition: {
        int pos = instruction.pos;
        bool condition = false;
        if (evaluateCondition(engine, *instruction.tokens, pos, condition)) return;
        const Token& after = instruction.tokens->at(pos);
        if (instruction.check == ConditionCheck::Then) {
          if (!after.isKeyword(KeywordId::Then)) {
            reportError(engine, MessageId::IfWithoutThen, after.column);
            return;
          }
        } else if (expectEnd(engine, *instruction.tokens, pos)) {
          return;
        }
        at = condition ? at + 1 : instruction.target;
        break;
      }
      case BodyOp::ForStart: {
        bool enter = false;
        if (forStart(engine, instruction, slots, enter)) return;
        at = enter ? at + 1 : instruction.target;
        break;
      }
      case BodyOp::ForStep: {
        bool again = false;
        if (forStep(engine, instruction, slots, again)) return;
        at = again ? instruction.target : at + 1;
        break;
      }
      case BodyOp::LoopControl: {
        const int32_t target = loopControlTarget(engine, body, instruction);
        if (target == -2) return;
        at = target < 0 ? at + 1 : target;
        break;
      }
      case BodyOp::Return: {
        int pos = instruction.pos;
        if (!instruction.tokens->at(pos).is(TokenType::EndOfLine)) {
          Variant value;
          if (evaluate(engine, *instruction.tokens, pos, value)) return;
          if (expectEnd(engine, *instruction.tokens, pos)) return;
          engine.resultSlot = std::move(value);
        }
        engine.returnFlag = true;
        return;
      }
      case BodyOp::EndBody:
        engine.returnFlag = true;
        return;
      case BodyOp::EndScript:
        engine.runState = RunState::Stopped;
        return;
    }
  }
}

}  // namespace zarnik
