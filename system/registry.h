// Registry built-ins: RegRead, RegWrite, RegDelete, RegEnumKey and RegEnumVal, on
// this machine or on another one named in the key.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinRegRead(Engine& engine, VariantList& args, Variant& result);
int builtinRegWrite(Engine& engine, VariantList& args, Variant& result);
int builtinRegDelete(Engine& engine, VariantList& args, Variant& result);
int builtinRegEnumKey(Engine& engine, VariantList& args, Variant& result);
int builtinRegEnumVal(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
