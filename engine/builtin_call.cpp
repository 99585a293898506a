// The built-in call: the arguments evaluated into a list, their number checked against
// the row, @error and @extended cleared, the result preset to 1, the handler run.
#include <memory>
#include <vector>

#include "core/builtin_handler.h"
#include "core/expression_evaluator.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// The argument lists of the built-in calls in progress, one per nesting level, kept
// with their capacity, so that a call allocates no list once its level was used.
std::vector<std::unique_ptr<VariantList>> argumentLists;
size_t argumentDepth = 0;

struct ArgumentList {
  VariantList& args;
  ArgumentList() : args(take()) {}
  ~ArgumentList() {
    args.clear();
    --argumentDepth;
  }
  static VariantList& take() {
    if (argumentDepth == argumentLists.size()) argumentLists.push_back(std::make_unique<VariantList>());
    return *argumentLists[argumentDepth++];
  }
};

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
  ArgumentList list;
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
  result.setInt32(1);
  engine.error = 0;
  engine.extended = 0;
  if (entry.handler(engine, args, result) != 0) return true;
  // Call, and every wait that runs events, can run script code that stops the script;
  // the rest of the caller's expression must not run after that.
  return engine.runState == RunState::Stopped;
}

}  // namespace zarnik
