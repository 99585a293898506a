// The built-in functions: BuiltinEntry rows sorted by upper-case name (byte order)
// for the lexer's binary search, and the BuiltinHandler contract every handler
// follows.
//
// A handler receives the engine, the evaluated arguments (reading past the last one
// yields Int32 0) and the result, which the dispatcher has preset to Int32 1 after
// clearing @error and @extended. It returns 0 when it finished, successfully or with
// @error set, and nonzero only after it reported a fatal error through the
// ErrorReporter, so that the statement is abandoned.
#pragma once

#include <string_view>

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

using BuiltinHandler = int (*)(Engine& engine, VariantList& args, Variant& result);

struct BuiltinEntry {
  const char* name;  // upper case
  BuiltinHandler handler;
  int minArgs;
  int maxArgs;
};

// The row of an upper-case name (binary search), or -1 when it names no built-in.
int findBuiltin(std::string_view upperName);
const BuiltinEntry& builtinEntry(int index);
int builtinCount();

}  // namespace zarnik
