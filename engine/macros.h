// Macros: the read-only values written "@" followed by a name, computed anew at every
// evaluation, and the two expansions of string literals that the ExpandEnvStrings and
// ExpandVarStrings options switch on. A name outside the macro table is looked up as
// the variable "@NAME", which is how exit and GUI event functions read the values the
// engine publishes for them (@ExitCode, @GUI_CtrlId, ...).
#pragma once

#include <string>
#include <string_view>

namespace zarnik {

struct Engine;
class Variant;

// False for an unknown macro (the evaluator reports it). upperName has no "@".
bool macroValue(Engine& engine, const std::string& upperName, Variant& out);

// "%NAME%" by the environment variable NAME, "%%" by "%".
void expandEnvironment(Variant& text);
// "$name$" by the variable's text, "@name@" by the macro's, "$$" and "@@" by one character.
void expandVariables(Engine& engine, Variant& text);

// The macros that ask the operating system (folders, names, versions, the desktop,
// the environment, the background download). False when upperName is none of them.
bool systemMacroValue(Engine& engine, std::string_view upperName, Variant& out);

// An environment variable, empty when unset or longer than maxLength.
std::string environmentValue(const std::string& name, size_t maxLength);

}  // namespace zarnik
