// The contract between the engine and every built-in function: the BuiltinHandler
// signature, the BuiltinEntry rows the lexer finds names in, and what a handler may
// do to the run besides computing its result (set @error and @extended, report a
// fatal error). A handler of text/ needs nothing else; handlers at the top that need
// more of the run (options, waits, slots) include engine/engine.h.
//
// A handler receives the engine, the evaluated arguments (reading past the last one
// yields Int32 0) and the result, which the dispatcher has preset to Int32 1 after
// clearing @error and @extended. It returns 0 when it finished, successfully or with
// @error set, and nonzero only after it reported a fatal error, so that the statement
// is abandoned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "core/variant.h"

namespace zarnik {

struct Engine;  // the whole state of a run, defined in engine/engine.h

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

// @error and @extended of the running call.
void setError(Engine& engine, int32_t error);
void setExtended(Engine& engine, int32_t extended);

// Fatal errors. All return true, the "error already reported" flag, so that a handler
// can write `reportError(engine, MessageId::..., -1); return 1;`. The column is that
// of the offending token, -1 when there is none.
bool reportError(Engine& engine, MessageId id, int column);
bool reportErrorWithDetail(Engine& engine, MessageId id, const std::string& detail);
// A text that is not in the catalogue (a built-in that this build does not provide
// names itself this way).
bool reportErrorText(Engine& engine, const std::string& message, int column);

}  // namespace zarnik
