// The built-in call: the arguments evaluated into a list, their number checked against
// the row, @error and @extended cleared, the result preset to 1, the handler run.
#include <memory>
#include <vector>

#include "core/builtin_handler.h"
#include "core/expression_evaluator.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// The list of this call's nesting level, from the run's lists (RunControl).
struct ArgumentList {
  RunControl& run;
  VariantList& args;
  explicit ArgumentList(RunControl& control) : run(control), args(take(control)) {}
  ~ArgumentList() {
    args.clear();
    --run.builtinArgumentDepth;
  }
  static VariantList& take(RunControl& run) {
    if (run.builtinArgumentDepth == run.builtinArguments.size()) {
      run.builtinArguments.push_back(std::make_unique<VariantList>());
    }
    return *run.builtinArguments[run.builtinArgumentDepth++];
  }
};

// The call once its arguments are in the list and their number is checked.
bool runHandler(Engine& engine, const BuiltinEntry& entry, VariantList& args, Variant& result) {
  result.setInt32(1);
  engine.error = 0;
  engine.extended = 0;
  if (entry.handler(engine, args, result) != 0) return true;
  // Call, and every wait that runs events, can run script code that stops the script;
  // the rest of the caller's expression must not run after that.
  return engine.runState == RunState::Stopped;
}

}  // namespace

bool callBuiltinAt(ScriptState& state, const TokenRange& tokens, int& pos, Variant& result) {
  Engine& engine = static_cast<Engine&>(state);
  const Token& name = tokens.at(pos);
  const BuiltinEntry& entry = builtinEntry(name.int32);
  if (!tokens.at(pos + 1).is(TokenType::LeftParen)) {
    return reportError(engine, MessageId::ErrorParsingFunctionCall, name.column);
  }
  const int close = findCallClose(tokens, pos);
  if (close < 0) {
    int last = pos + 1;
    while (!tokens.at(last).is(TokenType::EndOfLine)) ++last;
    return reportError(engine, MessageId::ErrorParsingFunctionCall, tokens.at(last).column);
  }
  const TokenRange arguments(tokens.list(), close);
  ArgumentList list(engine);
  VariantList& args = list.args;
  int p = pos + 2;
  while (p < close) {
    // Nested calls take lists of their own, so the slot stays put while it is filled.
    if (evaluate(engine, arguments, p, args.appendSlot())) return true;
    if (arguments.at(p).is(TokenType::Comma)) ++p;
  }
  if (args.count() < entry.minArgs || args.count() > entry.maxArgs) {
    return reportError(engine, MessageId::WrongParameterCount, name.column);
  }
  pos = close + 1;
  return runHandler(engine, entry, args, result);
}

bool learnableBuiltinCall(ScriptState&, const Token& name, int count) {
  const BuiltinEntry& entry = builtinEntry(name.int32);
  return count >= entry.minArgs && count <= entry.maxArgs;
}

bool callBuiltinWith(ScriptState& state, const Token& name, Variant* arguments, int count, Variant& result) {
  Engine& engine = static_cast<Engine&>(state);
  ArgumentList list(engine);
  VariantList& args = list.args;
  for (int i = 0; i < count; ++i) args.append(std::move(arguments[i]));
  return runHandler(engine, builtinEntry(name.int32), args, result);
}

}  // namespace zarnik
