// Small questions and switches of the system: BlockInput, IsAdmin and MemGetStats.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinBlockInput(Engine& engine, VariantList& args, Variant& result);
int builtinIsAdmin(Engine& engine, VariantList& args, Variant& result);
int builtinMemGetStats(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
