// ClipGet and ClipPut: the text of the clipboard, opened for the host window.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinClipGet(Engine& engine, VariantList& args, Variant& result);
int builtinClipPut(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
