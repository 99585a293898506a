// The environment built-ins: read and change the run-time's own environment (which
// programs it starts afterwards inherit), and tell other programs to reread the
// user's environment.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinEnvGet(Engine& engine, VariantList& args, Variant& result);
int builtinEnvSet(Engine& engine, VariantList& args, Variant& result);
int builtinEnvUpdate(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
