// DllOpen, DllClose and DllCall: functions of any dynamic library called with
// arguments described by type names, the result array holding the return value and
// every argument as the function left it.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinDllOpen(Engine& engine, VariantList& args, Variant& result);
int builtinDllClose(Engine& engine, VariantList& args, Variant& result);
int builtinDllCall(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
