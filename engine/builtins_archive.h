// The built-in that reads the running executable's own archive: FileInstall.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

// FileInstall(source, destination [, overwrite = 0])
int builtinFileInstall(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
