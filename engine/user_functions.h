// User functions: the functions a script defines between Func and EndFunc. They are
// declared before the script runs. A call from the script runs the function's compiled
// body in place; start, exit and event functions, which begin a run level of their
// own, go through a nested RunLoop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/frame_layout.h"
#include "core/token.h"

namespace zarnik {

struct Engine;
class Variant;
class TokenRange;
class VariantList;

// One parameter of a Func line, copied out of the line's tokens: the token cache
// keeps a line's tokens only while the line is in use.
struct UserFunctionParameter {
  bool byRef = false;
  std::string name;        // upper case, without "$"
  bool negated = false;    // "-" before the default
  bool hasDefault = false;
  Token literal;           // the default, if any
};

struct UserFunction {
  std::string name;   // upper case
  int firstLine = 0;  // the Func line
  int lastLine = 0;   // the EndFunc line
  int paramCount = 0;
  int minArgs = 0;    // position of the first parameter with a default
  std::vector<UserFunctionParameter> parameters;
  bool distinctParameters = true;  // no two parameters share a name: they bind by position
  const FrameLayout* layout = nullptr;  // its calls' slots, once laid out
};

class UserFunctionList {
 public:
  // False once the index is built (the list is then fixed).
  bool add(UserFunction function);
  // Sorts the index when there are enough functions for a binary search to pay.
  void finish();
  const UserFunction* find(std::string_view name) const;
  bool contains(std::string_view upperName) const;  // exact, for names already upper case
  // The row of a function in the list, -1 for none; rows stay valid once finished.
  int rowOf(std::string_view name) const;
  const UserFunction& at(int row) const { return functions_[static_cast<size_t>(row)]; }
  UserFunction& at(int row) { return functions_[static_cast<size_t>(row)]; }
  int count() const { return static_cast<int>(functions_.size()); }
  void clear();

 private:
  std::vector<UserFunction> functions_;
  std::vector<int> index_;  // sorted by name; built by finish with 6 or more functions
  bool indexed_ = false;
  std::unordered_set<std::string> names_;  // for the duplicate check while declaring
};

// Block pre-scan, declaration pass and function-name check. Returns false after
// reporting the first error.
bool prepareScript(Engine& engine);

// Runs the body that starts at firstLine in a nested RunLoop, saving and restoring
// the engine state a call must not disturb (a wait's timing too: an event may
// interrupt one).
void callUserFunction(Engine& engine, int firstLine, bool newLocalTable, bool restoreErrors);

// The window search state, for a change: the first change a call makes keeps the
// state the call began with, which the call's end puts back. Everything that changes
// engine.search goes through here.
struct WindowSearchState;
WindowSearchState& searchToChange(Engine& engine);

// How hot keys, the adlib timer and GUI events run a function: no arguments, value
// ignored, @error and @extended put back afterwards; `kind` names the event in the line
// trace. False when no such function.
bool callEventFunction(Engine& engine, std::string_view name, std::string_view kind);

// The Call built-in.
int builtinCall(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
