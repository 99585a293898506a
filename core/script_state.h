// ScriptState: the part of a run that the language core reads and writes (the lines
// and their tokens, the variables, @error and @extended, the line running, the option
// values, and through its RunControl base the run's own control state), and the few
// calls the core makes up into the engine that runs it.
//
// The engine's Engine extends this record: every operation of the core takes the
// ScriptState, and the engine passes itself. Where the core must reach beyond its own
// layer (a built-in or user function call, a macro, a fatal error) it calls one of
// the functions declared at the bottom of this file, which the engine defines. They
// are plain functions rather than virtual ones: a program has one engine, the linker
// binds them, and the evaluator's hot path pays no indirection for the separation.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame_layout.h"
#include "core/messages.h"
#include "core/option_values.h"
#include "core/run_control.h"
#include "core/script_lines.h"
#include "core/token_cache.h"
#include "core/variable_store.h"
#include "core/variant.h"

namespace zarnik {

struct ScriptState : RunControl {
  ScriptLines lines;
  int currentLine = 0;
  TokenCache tokenCache;
  FrameLayouts frameLayouts;  // made after the preparation passes
  VariableStore variables;
  int32_t error = 0;     // @error
  int32_t extended = 0;  // @extended
  Options options;

 protected:
  // Only as the base of an Engine: the engine's definitions of the calls below rely on it.
  ScriptState() = default;
};

// Defined by the engine.

// A fatal error at the current line: reports it, stops the script and returns true,
// the "already reported" flag, so that a caller can write `return reportError(...)`.
bool reportError(ScriptState& state, MessageId id, int column);

// The value of a macro; false for an unknown one (the caller reports it). upperName
// has no "@".
bool macroValue(ScriptState& state, const std::string& upperName, Variant& out);
// The two expansions of string literals that the ExpandEnvStrings and ExpandVarStrings
// options switch on: "%NAME%" by the environment variable NAME and "%%" by "%";
// "$name$" by the variable's text, "@name@" by the macro's, "$$" and "@@" by one
// character.
void expandEnvironment(Variant& text);
void expandVariables(ScriptState& state, Variant& text);

// A built-in call: pos on the Builtin token; on success pos is after its ")". True
// after a reported error.
bool callBuiltinAt(ScriptState& state, const TokenRange& tokens, int& pos, Variant& result);
// Whether the built-in `name` takes `count` arguments, so that its call can run from
// arguments the evaluator has already read.
bool learnableBuiltinCall(ScriptState& state, const Token& name, int count);
// Such a call, run as callBuiltinAt runs it once its arguments are read: the values
// are moved out. True after a reported error or when the script stopped inside it.
bool callBuiltinWith(ScriptState& state, const Token& name, Variant* arguments, int count, Variant& result);
// A user function call: pos on the UserFunctionName token; on success pos is after its
// ")" and its value is in result. True after a reported error.
bool callFunctionAt(ScriptState& state, const TokenRange& tokens, int& pos, Variant& result);
// Whether a call of the user function `name` with `count` arguments can run from
// arguments the evaluator has already read: the function exists and takes that many.
// Remembers the function's row in the token.
bool learnableCall(ScriptState& state, const Token& name, int count);
// Whether parameter `index` of the user function `name` is ByRef (false for none).
bool byRefParameter(ScriptState& state, const Token& name, int index);
// Such a call, run: its arguments bound to the parameters by position (values moved
// out; each ByRef parameter, in order, to the next of references, its path moved
// out), the rest from their defaults, and the body run as callFunctionAt runs it.
// True after a reported error or when the script stopped inside the call.
bool callFunctionWith(ScriptState& state, const Token& name, Variant* arguments, int count,
                      ReferenceTarget* references, Variant& result);

}  // namespace zarnik
