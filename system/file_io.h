// File I/O built-ins: FileOpen and FileClose, and reading and writing text through a
// handle or by file name.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinFileOpen(Engine& engine, VariantList& args, Variant& result);
int builtinFileClose(Engine& engine, VariantList& args, Variant& result);
int builtinFileReadLine(Engine& engine, VariantList& args, Variant& result);
int builtinFileRead(Engine& engine, VariantList& args, Variant& result);
int builtinFileWriteLine(Engine& engine, VariantList& args, Variant& result);
int builtinFileWrite(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
