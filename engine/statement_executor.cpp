// The statements a compiled body hands over: declarations, assignment, calls and
// Exit, and the For line's reading and test, which the compiled loops use. Blocks,
// loop control and Return are laid out by the body compiler.
#include "engine/statement_executor.h"

#include <vector>

#include "core/builtin_handler.h"
#include "core/expression_evaluator.h"
#include "core/token_cache.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/user_functions.h"

namespace zarnik {

// False means the line ends at pos. Every statement function here follows the same convention:
// false is success, true means the error has been reported and the caller must give up the
// statement.
bool expectEnd(Engine& engine, const TokenList& tokens, int pos) {
  if (tokens.at(pos).is(TokenType::EndOfLine)) return false;
  return reportError(engine, MessageId::IllegalTextAtEnd, tokens.at(pos).column);
}

bool forContinues(const Variant& variable, const Variant& limit, const Variant& step) {
  if (variable.isInt32() && limit.isInt32() && step.isInt32()) {
    // The usual loop over integers, decided without the general comparison.
    return step.int32() < 0 ? variable.int32() >= limit.int32() : variable.int32() <= limit.int32();
  }
  static const Variant zero;
  const int order = variable.order(limit);
  if (step.lessThan(zero)) return order == 1 || order == 0;
  return order == -1 || order == 0;
}

// Reads "$v = start To limit", with an optional "Step step", and stores the start value in the
// variable. It neither tests the loop nor pushes a record; executeFor does both with the limit and
// step handed back.
bool readForLine(Engine& engine, const TokenList& tokens, int namePos, Variant& limit, Variant& step) {
  int pos = namePos;
  const Token& name = tokens.at(pos);
  if (!name.is(TokenType::Variable)) return reportError(engine, MessageId::BadForStatement, name.column);
  VariableRef variable = engine.variables.lookupToken(name);
  // A variable that is gone also tests false, so this check has to come before the one for an
  // undeclared name; otherwise the name would simply be declared again.
  if (variable.gone) return reportUnreadable(engine, variable, name.column);
  if (!variable) {
    if (engine.options.mustDeclareVars) return reportError(engine, MessageId::UndeclaredVariable, name.column);
    engine.variables.declareToken(name, Variant(), false, Scope::Auto);
  } else if (variable.isConstant) {
    return reportError(engine, MessageId::AssignToConstant, name.column);
  }
  ++pos;
  if (!tokens.at(pos).is(TokenType::Equal)) return reportError(engine, MessageId::BadForStatement, tokens.at(pos).column);
  ++pos;
  Variant value;
  if (evaluate(engine, tokens, pos, value)) return true;
  // Each evaluation may have run code: the variable is looked up again after it.
  if (!(variable = engine.variables.lookupToken(name))) return reportUnreadable(engine, variable, name.column);
  // The start value is stored before the limit and step are evaluated, so they see it: "For $i = 5
  // To $i + 2" gets the limit 7.
  variable.value->assign(value);
  if (!tokens.at(pos).isKeyword(KeywordId::To)) {
    return reportError(engine, MessageId::BadForStatement, tokens.at(pos).column);
  }
  ++pos;
  if (evaluate(engine, tokens, pos, limit)) return true;
  step = Variant::fromInt32(1);
  if (tokens.at(pos).isKeyword(KeywordId::Step)) {
    ++pos;
    if (evaluate(engine, tokens, pos, step)) return true;
  }
  return expectEnd(engine, tokens, pos);
}

namespace {

bool atEnd(const TokenList& tokens, int pos) { return tokens.at(pos).is(TokenType::EndOfLine); }

// ---- declarations and assignment ----

// Reads "[size]" pairs at pos into sizes. Each size is at least 1.
bool readDimensionSizes(Engine& engine, const TokenList& tokens, int& pos, std::vector<int32_t>& sizes) {
  while (tokens.at(pos).is(TokenType::LeftBracket)) {
    ++pos;
    // Remembered before evaluation moves pos, so that a bad size or a missing "]" is reported at
    // the start of the size expression.
    const int insideColumn = tokens.at(pos).column;
    Variant value;
    if (evaluate(engine, tokens, pos, value)) return true;
    const int32_t size = value.toInt32();
    if (size < 1 || !tokens.at(pos).is(TokenType::RightBracket)) {
      return reportError(engine, MessageId::BadSubscriptFormat, insideColumn);
    }
    ++pos;
    sizes.push_back(size);
  }
  return false;
}

bool dimensionArray(Engine& engine, Variant& target, const std::vector<int32_t>& sizes, int column, bool preserve) {
  Variant old;
  // The old elements are moved out first because the steps below rebuild target in place;
  // copyPreserving then brings them back. Without preserve, which is every declaration other than
  // ReDim, an existing array's contents are dropped.
  const bool keepOld = preserve && target.isArray() && target.dimensionSize(0) >= 1;
  if (keepOld) old = std::move(target);
  target.makeArray();
  target.beginSubscripts();
  for (int32_t size : sizes) {
    if (!target.pushSubscript(size)) return reportError(engine, MessageId::TooManySubscripts, column);
  }
  if (!target.dimension()) return reportError(engine, MessageId::ArrayTooLarge, column);
  if (keepOld) target.copyPreserving(old);
  return false;
}

// After one declared item: "," continues (true in more), the end of the line ends.
bool endOfItem(Engine& engine, const TokenList& tokens, int& pos, bool& more) {
  if (tokens.at(pos).is(TokenType::Comma)) {
    ++pos;
    more = true;
    return false;
  }
  more = false;
  if (atEnd(tokens, pos)) return false;
  return reportError(engine, MessageId::NoVariableGiven, tokens.at(pos).column);
}

bool executeConst(Engine& engine, const TokenList& tokens, int pos, Scope scope) {
  for (bool more = true; more;) {
    const Token& name = tokens.at(pos);
    // The name is missing, so the column is that of the token before it: the keyword, or the comma
    // of a list such as "Const $a = 1," that ends too early.
    if (!name.is(TokenType::Variable)) return reportError(engine, MessageId::NoVariableGiven, tokens.at(pos - 1).column);
    // The lookup is limited to the requested scope, and any variable found there is refused,
    // constant or not, even one that is gone.
    if (const VariableRef existing = engine.variables.lookupToken(name, scope); existing || existing.gone) {
      return reportError(engine, MessageId::ConstantFromExisting, name.column);
    }
    Variant* constant = engine.variables.declareToken(name, Variant::fromString(""), true, scope);
    ++pos;
    if (!tokens.at(pos).is(TokenType::Equal)) return reportError(engine, MessageId::ExpectedEquals, tokens.at(pos).column);
    ++pos;
    Variant value;
    if (evaluate(engine, tokens, pos, value)) return true;
    constant->assign(value);
    if (endOfItem(engine, tokens, pos, more)) return true;
  }
  return false;
}

bool executeDeclaration(Engine& engine, const TokenList& tokens, int start, Scope scope, bool redim) {
  // Serves Dim, Local, Global and ReDim, which differ only in scope and redim. Each item of the
  // list is finished before the next is read, so in "Dim $a = 2, $b = $a" the second initialiser
  // sees the first value.
  int pos = start + 1;
  if (!redim && tokens.at(pos).isKeyword(KeywordId::Const)) return executeConst(engine, tokens, pos + 1, scope);
  for (bool more = true; more;) {
    const Token& name = tokens.at(pos);
    if (!name.is(TokenType::Variable)) return reportError(engine, MessageId::NoVariableGiven, tokens.at(pos - 1).column);
    VariableRef variable = engine.variables.lookupToken(name, scope);
    if (variable.gone) return reportUnreadable(engine, variable, name.column);
    if (redim) {
      if (!variable) return reportError(engine, MessageId::UndeclaredVariable, name.column);
      if (variable.isConstant) return reportError(engine, MessageId::AssignToConstant, name.column);
      if (!variable.value->isArray()) return reportError(engine, MessageId::ReDimWithoutArray, name.column);
    } else if (variable.isConstant) {
      return reportError(engine, MessageId::AssignToConstant, name.column);
    } else if (!variable) {
      // Only a missing variable is created. Declaring an existing one again without sizes or an
      // initialiser leaves its value as it was.
      engine.variables.declareToken(name, Variant::fromString(""), false, scope);
    }
    ++pos;
    // The sizes and the initialiser may run code: the variable is looked up after them.
    if (tokens.at(pos).is(TokenType::LeftBracket)) {
      std::vector<int32_t> sizes;
      if (readDimensionSizes(engine, tokens, pos, sizes)) return true;
      if (!(variable = engine.variables.lookupToken(name, scope))) {
        return reportUnreadable(engine, variable, name.column);
      }
      // Tested a second time because a size expression may have put a plain value in the array's
      // place.
      if (redim && !variable.value->isArray()) return reportError(engine, MessageId::ReDimWithoutArray, name.column);
      if (dimensionArray(engine, *variable.value, sizes, name.column, redim)) return true;
    } else if (tokens.at(pos).is(TokenType::Equal)) {
      ++pos;
      Variant value;
      if (evaluate(engine, tokens, pos, value)) return true;
      if (!(variable = engine.variables.lookupToken(name, scope))) {
        return reportUnreadable(engine, variable, name.column);
      }
      variable.value->assign(value);
    }
    if (endOfItem(engine, tokens, pos, more)) return true;
  }
  return false;
}

// "$v = $v & tail" where appending the tail's text to $v in place gives the same
// result as building the whole new text: the tail holds no operator that binds more
// loosely than "&" and calls nothing that could change $v while it is evaluated.
// Building text in a loop is then linear instead of quadratic.
bool isSelfAppend(const TokenList& tokens, int pos, const Token& target) {
  // Looks only at the tokens, so the answer holds for each run of the line. `$s & "x" & $i`
  // qualifies; `$s & "x" = $t` does not, because the comparison would take in the whole of `$s &
  // "x"`. A comparison inside parentheses belongs to the tail and is allowed. Square brackets are
  // not counted in depth, so one inside a subscript merely sends the line down the ordinary path.
  if (!tokens.at(pos).is(TokenType::Variable) || tokens.at(pos).key != target.key) return false;
  if (!tokens.at(pos + 1).is(TokenType::Concat) || atEnd(tokens, pos + 2)) return false;
  int depth = 0;
  for (int i = pos + 2; !atEnd(tokens, i); ++i) {
    const Token& t = tokens.at(i);
    switch (t.type) {
      case TokenType::LeftParen: ++depth; break;
      case TokenType::RightParen:
        // An unmatched parenthesis is left to the ordinary evaluation of the whole expression.
        if (--depth < 0) return false;
        break;
      case TokenType::UserFunctionName: return false;
      case TokenType::Builtin: {
        const std::string_view name = builtinEntry(t.int32).name;
        if (name == "ASSIGN" || name == "CALL") return false;
        break;
      }
      case TokenType::Keyword:
        if (depth == 0 && !t.isKeyword(KeywordId::Not)) return false;
        break;
      case TokenType::Equal: case TokenType::NotEqual: case TokenType::Less: case TokenType::Greater:
      case TokenType::LessEqual: case TokenType::GreaterEqual: case TokenType::StrictEqual:
        if (depth == 0) return false;
        break;
      default: break;
    }
  }
  return depth == 0;
}

// The array a target names, looked up again after its subscripts or value ran: a
// function called there may have reshaped or replaced it, or freed the element a
// parameter aliases. Null after a report.
Variant* targetAgain(Engine& engine, const Token& name) {
  const VariableRef variable = engine.variables.lookupToken(name);
  if (!variable) reportUnreadable(engine, variable, name.column);
  return variable.value;
}

// "$array[...] = value", pos on the first "[".
bool assignElement(Engine& engine, const TokenList& tokens, int pos, const Token& name) {
  const TokenRange range(tokens);
  Subscripts subscripts;
  if (readSubscripts(engine, range, pos, subscripts)) return true;
  Variant* array = targetAgain(engine, name);
  if (!array) return true;
  // This first lookup only checks the subscripts, so a bad one is reported before the value is
  // evaluated and its side effects happen. The element is not kept: the value may reshape the
  // array, so it is found again with the same subscripts, which are evaluated only once.
  if (!elementAt(*array, subscripts)) return reportError(engine, MessageId::BadSubscripts, name.column);
  if (!tokens.at(pos).is(TokenType::Equal)) return reportError(engine, MessageId::ExpectedEquals, tokens.at(pos).column);
  ++pos;
  Variant value;
  if (evaluate(engine, tokens, pos, value)) return true;
  if (expectEnd(engine, tokens, pos)) return true;
  if (!(array = targetAgain(engine, name))) return true;
  Variant* element = elementAt(*array, subscripts);
  if (!element) return reportError(engine, MessageId::BadSubscripts, name.column);
  *element = std::move(value);
  return false;
}

// "$v = $v & tail" (see isSelfAppend), pos on the second "$v".
bool appendInPlace(Engine& engine, const TokenList& tokens, int pos, const Token& name) {
  const int expressionColumn = tokens.at(pos).column;
  // Skips "$v" and "&". The column of the skipped "$v" is still passed on, as the place where the
  // whole expression starts.
  pos += 2;
  Variant tail;
  if (evaluateAt(engine, TokenRange(tokens), pos, tail, expressionColumn)) return true;
  if (expectEnd(engine, tokens, pos)) return true;
  // The text is touched only after the tail and the end of the line have proved good, so a failing
  // line leaves it unchanged.
  Variant* text = targetAgain(engine, name);
  if (!text) return true;
  text->concat(tail);
  return false;
}

}  // namespace

bool executeAssignment(Engine& engine, const TokenList& tokens, int start) {
  const Token& name = tokens.at(start);
  int pos = start + 1;
  VariableRef variable = engine.variables.lookupToken(name);
  if (variable.isConstant) return reportError(engine, MessageId::AssignToConstant, name.column);
  if (variable.gone) return reportUnreadable(engine, variable, name.column);
  if (!variable) {
    if (engine.options.mustDeclareVars) return reportError(engine, MessageId::UndeclaredVariable, name.column);
    if (tokens.at(pos).is(TokenType::LeftBracket)) return reportError(engine, MessageId::DimBeforeAssign, name.column);
    // The new variable holds an empty string, so a first "$s = $s & tail" can already take the
    // append path below.
    variable.value = engine.variables.declareToken(name, Variant::fromString(""), false, Scope::Auto);
  }
  // A "[" after a variable that is not an array falls through to the test below and is reported as
  // a missing "=".
  if (variable.value->isArray() && tokens.at(pos).is(TokenType::LeftBracket)) {
    return assignElement(engine, tokens, pos, name);
  }
  if (!tokens.at(pos).is(TokenType::Equal)) return reportError(engine, MessageId::ExpectedEquals, tokens.at(pos).column);
  ++pos;
  if (variable.value->isString()) {
    // The token caches the answer: below 0 is not yet known, then 0 or 1. The type of the variable
    // is not cached but tested on each run, since the same line may meet a string once and a
    // number later.
    if (name.selfAppend < 0) name.selfAppend = isSelfAppend(tokens, pos, name) ? 1 : 0;
    if (name.selfAppend) return appendInPlace(engine, tokens, pos, name);
  }
  Variant value;
  if (evaluate(engine, tokens, pos, value)) return true;
  if (expectEnd(engine, tokens, pos)) return true;
  Variant* target = targetAgain(engine, name);
  if (!target) return true;
  *target = std::move(value);
  return false;
}

namespace {

// The value is evaluated before the script stops: a function called there runs, and
// an error in it or in trailing text is a fatal error like any other.
bool executeExit(Engine& engine, const TokenList& tokens, int start) {
  int pos = start + 1;
  Variant value;
  const bool hasValue = !atEnd(tokens, pos);
  if (hasValue) {
    if (evaluate(engine, tokens, pos, value)) return true;
    if (expectEnd(engine, tokens, pos)) return true;
  }
  engine.host.exitMethod = ExitMethod::ExitStatement;
  // Any state other than Running sends the next safepoint to its slow path, which answers false
  // for Stopped, so no further line of the body runs.
  engine.runState = RunState::Stopped;
  // Without a value the exit code keeps what it had, which is the 0 set by runScriptProcess unless
  // something has changed it since.
  if (hasValue) engine.host.exitCode = value.toInt32();
  return false;
}

bool executeKeyword(Engine& engine, const TokenList& tokens, int start) {
  switch (tokens.at(start).keyword()) {
    case KeywordId::Dim: return executeDeclaration(engine, tokens, start, Scope::Auto, false);
    case KeywordId::ReDim: return executeDeclaration(engine, tokens, start, Scope::Auto, true);
    case KeywordId::Local: return executeDeclaration(engine, tokens, start, Scope::Local, false);
    case KeywordId::Global: return executeDeclaration(engine, tokens, start, Scope::Global, false);
    case KeywordId::Const: return executeConst(engine, tokens, start + 1, Scope::Auto);
    case KeywordId::Exit: return executeExit(engine, tokens, start);
    default:
      return reportError(engine, MessageId::InvalidKeywordAtStart, -1);
  }
}

}  // namespace

bool executeStatement(Engine& engine, const TokenList& tokens, int start) {
  const Token& first = tokens.at(start);
  switch (first.type) {
    case TokenType::EndOfLine:
      return false;
    case TokenType::Keyword:
      return executeKeyword(engine, tokens, start);
    case TokenType::Variable:
      return executeAssignment(engine, tokens, start);
    case TokenType::Builtin:
    case TokenType::UserFunctionName: {
      const TokenRange range(tokens);
      int pos = start;
      Variant discarded;
      const bool failed = first.is(TokenType::Builtin) ? callBuiltinAt(engine, range, pos, discarded)
                                                       : callFunctionAt(engine, range, pos, discarded);
      if (failed) return true;
      return expectEnd(engine, tokens, pos);
    }
    default:
      return reportError(engine, MessageId::CannotParseLine, first.column);
  }
}

}  // namespace zarnik
