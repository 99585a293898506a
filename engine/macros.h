// Macros: the read-only values written "@" followed by a name, computed anew at every
// evaluation, and the two expansions of string literals that the ExpandEnvStrings and
// ExpandVarStrings options switch on. The evaluator calls macroValue and the
// expansions, so they are declared with the language core's calls into the engine
// (core/script_state.h); macros.cpp defines them. A name outside the macro table is
// looked up as the variable "@NAME", which is how exit and GUI event functions read
// the values the engine publishes for them (@ExitCode, @GUI_CtrlId, ...).
#pragma once

#include <string>
#include <string_view>

namespace zarnik {

struct Engine;
class Variant;

// The macros that ask the operating system (folders, names, versions, the desktop,
// the environment). False when upperName is none of them.
bool systemMacroValue(Engine& engine, std::string_view upperName, Variant& out);

// An environment variable, empty when unset or longer than maxLength.
std::string environmentValue(const std::string& name, size_t maxLength);

}  // namespace zarnik
