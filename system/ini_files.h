// INI-file built-ins: IniRead, IniWrite and IniDelete through the system's
// private-profile functions.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinIniRead(Engine& engine, VariantList& args, Variant& result);
int builtinIniWrite(Engine& engine, VariantList& args, Variant& result);
int builtinIniDelete(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
