// User functions: the declaration pass and the function-name check of preparation,
// the call with its parameter binding, the nested run of a body, and the event call.
// A function's parameters are read from its Func line once, when it is declared.
#include "engine/user_functions.h"

#include <algorithm>

#include "core/expression_evaluator.h"
#include "core/limits.h"
#include "core/token_cache.h"
#include "core/variable_store.h"
#include "engine/block_structure.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/macros.h"
#include "engine/run_loop.h"

namespace zarnik {
namespace {

constexpr int IndexThreshold = 6;  // from this many functions on, lookups use a sorted index
constexpr int FirstParameter = 3;  // Func, name, "("

bool isLiteral(const Token& token) {
  return token.is(TokenType::String) || token.is(TokenType::Int32) || token.is(TokenType::Int64) ||
         token.is(TokenType::Double) || token.is(TokenType::Macro);
}

// Reads the parameter list of a Func line; fills the counts. True after a report.
bool readParameterList(Engine& engine, const TokenList& tokens, UserFunction& function) {
  int pos = FirstParameter;
  bool seenDefault = false;
  function.paramCount = 0;
  function.minArgs = -1;
  for (;;) {
    const Token& token = tokens.at(pos);
    if (token.is(TokenType::RightParen)) {
      if (!tokens.at(pos + 1).is(TokenType::EndOfLine)) return reportError(engine, MessageId::IllegalTextAtEnd, -1);
      break;
    }
    if (token.isKeyword(KeywordId::ByRef)) {
      if (seenDefault || !tokens.at(pos + 1).is(TokenType::Variable)) {
        return reportError(engine, MessageId::BadFuncStatement, -1);
      }
      ++pos;
    } else if (!token.is(TokenType::Variable)) {
      return reportError(engine, MessageId::BadFuncStatement, token.column);
    }
    ++pos;  // the variable
    if (tokens.at(pos).is(TokenType::Equal)) {
      ++pos;
      if (tokens.at(pos).is(TokenType::Plus) || tokens.at(pos).is(TokenType::Minus)) ++pos;
      if (!isLiteral(tokens.at(pos))) return reportError(engine, MessageId::BadFuncStatement, -1);
      ++pos;
      if (!seenDefault) function.minArgs = function.paramCount;
      seenDefault = true;
    } else if (seenDefault) {
      return reportError(engine, MessageId::BadFuncStatement, -1);
    }
    ++function.paramCount;
    if (tokens.at(pos).is(TokenType::Comma)) {
      ++pos;
      if (!tokens.at(pos).is(TokenType::Variable) && !tokens.at(pos).isKeyword(KeywordId::ByRef)) {
        return reportError(engine, MessageId::BadFuncStatement, -1);
      }
    } else if (!tokens.at(pos).is(TokenType::RightParen)) {
      return reportError(engine, MessageId::BadFuncStatement, -1);
    }
  }
  if (function.minArgs < 0) function.minArgs = function.paramCount;
  return false;
}

// The parameters of a Func line that readParameterList accepted.
std::vector<UserFunctionParameter> readParameters(const TokenList& tokens) {
  std::vector<UserFunctionParameter> parameters;
  int pos = FirstParameter;
  while (!tokens.at(pos).is(TokenType::RightParen) && !tokens.at(pos).is(TokenType::EndOfLine)) {
    UserFunctionParameter parameter;
    if (tokens.at(pos).isKeyword(KeywordId::ByRef)) {
      parameter.byRef = true;
      ++pos;
    }
    parameter.name = tokens.at(pos++).key;
    if (tokens.at(pos).is(TokenType::Equal)) {
      ++pos;
      if (tokens.at(pos).is(TokenType::Plus) || tokens.at(pos).is(TokenType::Minus)) {
        parameter.negated = tokens.at(pos++).is(TokenType::Minus);
      }
      parameter.hasDefault = true;
      parameter.literal = tokens.at(pos++);
    }
    parameters.push_back(parameter);
    if (tokens.at(pos).is(TokenType::Comma)) ++pos;
  }
  return parameters;
}

// The declaration pass. The pre-scan has paired every Func line with its EndFunc
// line, so only the Func lines need a look here. A check (which goes on past errors)
// declares a function whose Func line is faulty as long as its name is usable, so its
// calls are not reported as unknown too.
bool declareFunctions(Engine& engine) {
  const bool keepGoing = engine.collectedErrors != nullptr;
  bool anyFailed = false;
  TokenListRef tokens;
  for (int line : engine.blockLines.funcLines()) {
    engine.currentLine = line;
    if (tokenizeLine(engine, line, tokens)) {
      if (!keepGoing) return true;
      anyFailed = true;
      continue;
    }
    const Token& name = tokens->at(1);
    bool usable = true;
    bool failed = false;
    if (!name.is(TokenType::UserFunctionName)) {
      failed = reportError(engine, MessageId::BadFuncStatement, -1);
      usable = false;
    } else if (engine.functions.contains(name.text)) {
      failed = reportError(engine, MessageId::DuplicateFunction, -1);
      usable = false;
    } else if (!tokens->at(2).is(TokenType::LeftParen)) {
      failed = reportError(engine, MessageId::BadFuncStatement, -1);
    }
    if (failed && !keepGoing) return true;
    UserFunction function;
    function.name = name.text;
    function.firstLine = line;
    if (!failed) {
      if (readParameterList(engine, *tokens, function)) {
        if (!keepGoing) return true;
        failed = true;
        function.paramCount = function.minArgs = 0;
      } else {
        function.parameters = readParameters(*tokens);
        for (size_t i = 0; i < function.parameters.size(); ++i) {
          for (size_t j = 0; j < i; ++j) {
            if (function.parameters[i].name == function.parameters[j].name) function.distinctParameters = false;
          }
        }
      }
    }
    function.lastLine = engine.blockLines.partner(line);
    if (function.lastLine == 0) {
      failed = reportError(engine, MessageId::FuncWithoutEndFunc, -1);
      if (!keepGoing) return true;
      function.lastLine = line;
    }
    anyFailed = anyFailed || failed;
    if (usable) engine.functions.add(std::move(function));
  }
  engine.functions.finish();
  return anyFailed;
}

bool checkFunctionNames(Engine& engine) {
  const bool keepGoing = engine.collectedErrors != nullptr;
  bool anyFailed = false;
  TokenListRef tokens;
  const int count = engine.lines.count();
  for (int line = 1; line <= count; ++line) {
    engine.currentLine = line;
    if (tokenizeLine(engine, line, tokens)) {
      if (!keepGoing) return true;
      anyFailed = true;
      continue;
    }
    for (int i = 0; i < tokens->count(); ++i) {
      const Token& token = tokens->at(i);
      if (token.is(TokenType::UserFunctionName) && !engine.functions.find(token.text)) {
        if (!keepGoing) return reportError(engine, MessageId::UnknownFunction, token.column);
        anyFailed = reportError(engine, MessageId::UnknownFunction, token.column);
      }
    }
  }
  return anyFailed;
}

// Lays out the frame of every function: its parameters first, in order, then each
// other name its lines use, stamped into the tokens of those lines (tokens made
// later are stamped as they are made). Preparation has lexed every line already.
void layOutFrames(Engine& engine) {
  engine.frameLayouts.reset(engine.lines.count());
  TokenListRef tokens;
  for (int row = 0; row < engine.functions.count(); ++row) {
    UserFunction& function = engine.functions.at(row);
    FrameLayout& layout = engine.frameLayouts.open(function.firstLine, function.lastLine);
    for (const UserFunctionParameter& parameter : function.parameters) layout.add(parameter.name);
    for (int line = function.firstLine; line <= function.lastLine; ++line) {
      if (!tokenizeLine(engine, line, tokens)) FrameLayouts::stampAdding(layout, *tokens);
    }
    function.layout = &layout;
  }
}

bool defaultValue(Engine& engine, const UserFunctionParameter& parameter, Variant& out) {
  const Token& literal = parameter.literal;
  switch (literal.type) {
    case TokenType::String: out.setString(std::string_view(literal.text)); break;
    case TokenType::Int32: out.setInt32(literal.int32); break;
    case TokenType::Int64: out.setInt64(literal.int64); break;
    case TokenType::Double: out.setDouble(literal.real); break;
    default:
      if (!macroValue(engine, literal.key, out)) return reportError(engine, MessageId::UnknownMacro, literal.column);
      break;
  }
  if (parameter.negated) out.multiply(Variant::fromInt32(-1));
  return false;
}

}  // namespace

bool UserFunctionList::add(UserFunction function) {
  if (indexed_) return false;
  names_.insert(function.name);
  functions_.push_back(std::move(function));
  return true;
}

bool UserFunctionList::contains(std::string_view upperName) const { return names_.count(std::string(upperName)) > 0; }

void UserFunctionList::finish() {
  std::unordered_set<std::string>().swap(names_);
  if (functions_.size() < static_cast<size_t>(IndexThreshold)) return;
  index_.resize(functions_.size());
  for (size_t i = 0; i < functions_.size(); ++i) index_[i] = static_cast<int>(i);
  std::sort(index_.begin(), index_.end(), [this](int a, int b) {
    return functions_[static_cast<size_t>(a)].name < functions_[static_cast<size_t>(b)].name;
  });
  indexed_ = true;
}

int UserFunctionList::rowOf(std::string_view name) const {
  const std::string upper = upperAscii(name);
  if (!indexed_) {
    for (size_t i = 0; i < functions_.size(); ++i) {
      if (functions_[i].name == upper) return static_cast<int>(i);
    }
    return -1;
  }
  auto it = std::lower_bound(index_.begin(), index_.end(), upper, [this](int i, const std::string& key) {
    return functions_[static_cast<size_t>(i)].name < key;
  });
  if (it == index_.end() || functions_[static_cast<size_t>(*it)].name != upper) return -1;
  return *it;
}

const UserFunction* UserFunctionList::find(std::string_view name) const {
  const int row = rowOf(name);
  return row < 0 ? nullptr : &functions_[static_cast<size_t>(row)];
}

void UserFunctionList::clear() {
  functions_.clear();
  index_.clear();
  indexed_ = false;
  names_.clear();
}

bool prepareScript(Engine& engine) {
  if (engine.collectedErrors) {  // a check: every pass runs, whatever the others found
    const bool blocksFailed = checkBlockStructure(engine);
    const bool declarationsFailed = declareFunctions(engine);
    const bool namesFailed = checkFunctionNames(engine);
    return !blocksFailed && !declarationsFailed && !namesFailed;
  }
  if (checkBlockStructure(engine)) return false;
  if (declareFunctions(engine)) return false;
  if (checkFunctionNames(engine)) return false;
  layOutFrames(engine);
  return true;
}

WindowSearchState& searchToChange(Engine& engine) {
  if (engine.callFrame != 0 && (engine.searchSaves.empty() || engine.searchSaves.back().frame != engine.callFrame)) {
    engine.searchSaves.push_back(SearchSave{engine.callFrame, engine.search});
  }
  return engine.search;
}

namespace {

// What every call keeps for its caller: its @NumParams, its line, and whose window
// search state is current. The window a wait or a later "last" search refers to stays
// the caller's: a change inside the call keeps the caller's state first
// (searchToChange).
struct CallerState {
  int32_t numParams;
  int line;
  uint64_t frame;
  size_t searches;

  [[gnu::always_inline]] explicit CallerState(Engine& engine)
      : numParams(engine.numParams),
        line(engine.currentLine),
        frame(engine.callFrame),
        searches(engine.searchSaves.size()) {
    engine.callFrame = ++engine.callsBegun;
  }

  [[gnu::always_inline]] void restore(Engine& engine) const {
    if (engine.searchSaves.size() > searches) {
      engine.search = std::move(engine.searchSaves[searches].state);
      engine.searchSaves.resize(searches);
    }
    engine.callFrame = frame;
    engine.numParams = numParams;
    engine.currentLine = line;
  }
};

}  // namespace

void callUserFunction(Engine& engine, int firstLine, bool newLocalTable, bool restoreErrors) {
  const CallerState caller(engine);
  const int32_t savedError = engine.error;
  const int32_t savedExtended = engine.extended;
  // A wait interrupted by an event resumes with its own timing afterwards.
  const uint32_t savedTimeout = engine.wait.timeout;
  const uint32_t savedStart = engine.wait.start;
  const std::string savedProcessName = engine.wait.processName;
  const uint32_t savedProcessTimeout = engine.wait.processTimeout;
  const uint32_t savedProcessStart = engine.wait.processStart;

  if (newLocalTable) engine.variables.pushFrame(engine.frameLayouts.forLine(firstLine));
  runLoop(engine, firstLine);
  if (newLocalTable) engine.variables.popFrame();

  engine.wait.timeout = savedTimeout;
  engine.wait.start = savedStart;
  engine.wait.processName = savedProcessName;
  engine.wait.processTimeout = savedProcessTimeout;
  engine.wait.processStart = savedProcessStart;
  caller.restore(engine);
  if (restoreErrors) {
    engine.error = savedError;
    engine.extended = savedExtended;
  }
}

namespace {

// The arguments of a call read from its tokens, on the run's argument stacks
// (RunStacks) above those of the calls around it. An element is held by its variable
// and subscripts, never by address: the later arguments, and the body, may free it.
// An entry is only written once its value is complete: evaluating an argument may
// bind the arguments of nested calls above it.
struct BoundArguments {
  std::vector<Variant>& argumentValues;
  std::vector<ReferenceTarget>& argumentReferences;
  size_t base;
  size_t referenceBase;
  size_t count = 0;
  explicit BoundArguments(RunStacks& stacks)
      : argumentValues(stacks.argumentValues),
        argumentReferences(stacks.argumentReferences),
        base(argumentValues.size()),
        referenceBase(argumentReferences.size()) {}
  ~BoundArguments() { release(); }
  void add(Variant&& value) {
    ++count;
    argumentValues.push_back(std::move(value));
  }
  void add(ReferenceTarget&& reference) {
    ++count;
    argumentValues.emplace_back();
    argumentReferences.push_back(std::move(reference));
  }
  Variant* values() { return argumentValues.data() + base; }
  // The ByRef arguments, in order.
  ReferenceTarget* references() { return argumentReferences.data() + referenceBase; }
  void release() {
    if (!count) return;
    argumentValues.resize(base);
    argumentReferences.resize(referenceBase);
    count = 0;
  }
};

// Opens the callee's local table and binds its parameters: the first `given` from
// values (and, for ByRef ones, from references, taken in order), the rest from their
// defaults. The values are moved out. True after a report, with the table closed.
bool bindArguments(Engine& engine, const UserFunction& function, size_t given, Variant* values,
                   ReferenceTarget* references) {
  // The same name twice binds both to one entry (the later value wins), as a
  // declaration would; otherwise each parameter takes the next slot.
  VariableStore& variables = engine.variables;
  const std::vector<UserFunctionParameter>& parameters = function.parameters;
  const bool byPosition = function.distinctParameters;
  auto bindValue = [&](size_t index, const std::string& name, Variant&& value) {
    if (byPosition) {
      variables.bindParameter(index, name, std::move(value));
    } else {
      variables.declareUpper(name, std::move(value), Scope::Local);
    }
  };
  variables.pushFrame(function.layout);
  size_t i = 0;
  if (byPosition && !references) {
    // A learned call: every parameter is by value.
    for (; i < given; ++i) variables.bindParameter(i, parameters[i].name, std::move(values[i]));
    if (given == static_cast<size_t>(function.paramCount)) return false;
  }
  size_t nextReference = 0;
  for (; i < parameters.size(); ++i) {
    const UserFunctionParameter& parameter = parameters[i];
    if (parameter.byRef) {
      if (i >= given) {
        variables.popFrame();
        return reportError(engine, MessageId::UndeclaredVariable, -1);
      }
      ReferenceTarget& reference = references[nextReference++];
      if (byPosition) {
        variables.bindParameterReference(i, parameter.name, std::move(reference));
      } else {
        variables.bindReference(parameter.name, std::move(reference));
      }
    } else if (i < given) {
      bindValue(i, parameter.name, std::move(values[i]));
    } else {
      Variant value;
      if (defaultValue(engine, parameter, value)) {
        variables.popFrame();
        return true;
      }
      bindValue(i, parameter.name, std::move(value));
    }
  }
  return false;
}

// Runs the body of a call whose arguments bindArguments bound, closes its local table
// and hands back its value. True when the script stopped inside it.
[[gnu::always_inline]] inline bool runBoundCall(Engine& engine, const UserFunction& function, size_t given,
                                                Variant& result) {
  const int firstLine = function.firstLine + 1;
  const CompiledBody* body = engine.compiled.find(firstLine);

  engine.resultSlot.setInt32(0);
  engine.error = 0;
  engine.extended = 0;
  if (engine.runDepth == 0) {
    // Not inside a run (nothing to return to): the full protocol of an outermost level.
    engine.numParams = static_cast<int32_t>(given);
    callUserFunction(engine, firstLine, false, false);
  } else {
    // Only what the caller still needs is kept. A wait's timing need not be: no wait
    // is running while an expression does (events keep it themselves).
    const CallerState caller(engine);
    engine.numParams = static_cast<int32_t>(given);
    if (engine.runDepth >= MaxRunDepth) {
      // The limit of every nested level (waits and events too).
      reportError(engine, MessageId::RecursionTooDeep, -1);
    } else if (body) {
      ++engine.runDepth;
      engine.returnFlag = false;
      runCompiledBody(engine, *body);
      engine.returnFlag = false;
      --engine.runDepth;
    } else {
      // Every function the pre-scan accepts is compiled before the run: a body that is
      // missing has no line to run, and the script stops as past its last line.
      engine.runState = RunState::Stopped;
    }
    caller.restore(engine);
  }

  // The slot keeps the value: a caller whose body returns nothing yields it.
  result.assign(engine.resultSlot);
  engine.variables.popFrame();
  // A body that stopped the script (an error, Exit) ends the caller's statement too:
  // nothing of a stopped script may act, not even the rest of this expression.
  return engine.runState == RunState::Stopped;
}

}  // namespace

bool callFunctionAt(ScriptState& state, const TokenRange& tokens, int& pos, Variant& result) {
  Engine& engine = static_cast<Engine&>(state);
  const Token& name = tokens.at(pos);
  if (name.row < 0) name.row = engine.functions.rowOf(name.text);
  if (name.row < 0) return reportError(engine, MessageId::UnknownFunction, name.column);
  const UserFunction& function = engine.functions.at(name.row);
  if (!tokens.at(pos + 1).is(TokenType::LeftParen)) {
    return reportError(engine, MessageId::ErrorParsingFunctionCall, name.column);
  }
  const int close = findCallClose(tokens, pos);
  if (close < 0) return reportError(engine, MessageId::ErrorParsingFunctionCall, name.column);
  const std::vector<UserFunctionParameter>& parameters = function.parameters;

  const TokenRange args(tokens.list(), close);
  BoundArguments bound(engine.stacks);
  int p = pos + 2;
  while (p < close && bound.count < parameters.size()) {
    const UserFunctionParameter& parameter = parameters[bound.count];
    if (parameter.byRef) {
      ReferenceTarget target;
      if (readReferenceArgument(engine, args, p, target)) return true;
      bound.add(std::move(target));
    } else {
      Variant value;
      if (evaluate(engine, args, p, value)) return true;
      bound.add(std::move(value));
    }
    if (args.at(p).is(TokenType::Comma)) ++p;
  }
  if (p < close) return reportError(engine, MessageId::WrongParameterCount, args.at(p).column);
  const size_t given = bound.count;
  if (static_cast<int>(given) < function.minArgs) {
    return reportError(engine, MessageId::WrongParameterCount, name.column);
  }

  if (bindArguments(engine, function, given, bound.values(), bound.references())) return true;
  bound.release();
  pos = close + 1;
  return runBoundCall(engine, function, given, result);
}

bool learnableCall(ScriptState& state, const Token& name, int count) {
  Engine& engine = static_cast<Engine&>(state);
  if (name.row < 0) name.row = engine.functions.rowOf(name.text);
  if (name.row < 0) return false;
  const UserFunction& function = engine.functions.at(name.row);
  return count >= function.minArgs && count <= function.paramCount;
}

bool byRefParameter(ScriptState& state, const Token& name, int index) {
  Engine& engine = static_cast<Engine&>(state);
  if (name.row < 0) name.row = engine.functions.rowOf(name.text);
  if (name.row < 0 || index < 0) return false;
  const UserFunction& function = engine.functions.at(name.row);
  return index < function.paramCount && function.parameters[static_cast<size_t>(index)].byRef;
}

bool callFunctionWith(ScriptState& state, const Token& name, Variant* arguments, int count,
                      ReferenceTarget* references, Variant& result) {
  Engine& engine = static_cast<Engine&>(state);
  const UserFunction& function = engine.functions.at(name.row);
  const size_t given = static_cast<size_t>(count);
  if (!references && function.distinctParameters && count == function.paramCount) {
    // The usual call: every parameter given, by value, each into its slot.
    VariableStore& variables = engine.variables;
    variables.pushFrame(function.layout);
    for (size_t i = 0; i < given; ++i) variables.bindParameter(i, function.parameters[i].name, std::move(arguments[i]));
  } else if (bindArguments(engine, function, given, arguments, references)) {
    return true;
  }
  return runBoundCall(engine, function, given, result);
}

bool callEventFunction(Engine& engine, std::string_view name, std::string_view kind) {
  const UserFunction* function = engine.functions.find(name);
  if (!function) return false;
  if (engine.trace.on) traceEvent(engine, kind, name);
  const RunState kept = engine.runState;
  // The function's value is ignored; a wait it interrupted keeps the result it holds.
  Variant keptResult = engine.resultSlot;
  engine.runState = RunState::Running;
  callUserFunction(engine, function->firstLine + 1, true, true);
  engine.resultSlot = std::move(keptResult);
  if (engine.runState != RunState::Stopped) engine.runState = kept;
  return true;
}

int builtinCall(Engine& engine, VariantList& args, Variant& result) {
  const UserFunction* function = engine.functions.find(args[0].toText());
  if (!function) {
    engine.error = 1;
    result.setInt32(1);
    return 0;
  }
  engine.resultSlot.setInt32(1);
  callUserFunction(engine, function->firstLine + 1, true, false);
  result.assign(engine.resultSlot);
  return 0;
}

}  // namespace zarnik
