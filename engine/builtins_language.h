// The small built-ins of the language itself: @error from a script (SetError),
// pausing (Break), variables by name (Eval, Assign, IsDeclared), standard output
// (ConsoleWrite) and looking at values (UBound, VarType).
#pragma once

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

int builtinAssign(Engine& engine, VariantList& args, Variant& result);
int builtinBreak(Engine& engine, VariantList& args, Variant& result);
int builtinConsoleWrite(Engine& engine, VariantList& args, Variant& result);
int builtinEval(Engine& engine, VariantList& args, Variant& result);
int builtinIsDeclared(Engine& engine, VariantList& args, Variant& result);
int builtinSetError(Engine& engine, VariantList& args, Variant& result);
int builtinUBound(Engine& engine, VariantList& args, Variant& result);
int builtinVarType(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
