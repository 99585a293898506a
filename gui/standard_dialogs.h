// The ready-made dialogs and notices a script can show: message boxes (with a
// time-out), the input box, the splash and progress windows, the tooltip, the tray
// balloon and the system's file-open, file-save and folder dialogs.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinMsgBox(Engine& engine, VariantList& args, Variant& result);
int builtinInputBox(Engine& engine, VariantList& args, Variant& result);
int builtinSplashTextOn(Engine& engine, VariantList& args, Variant& result);
int builtinSplashImageOn(Engine& engine, VariantList& args, Variant& result);
int builtinSplashOff(Engine& engine, VariantList& args, Variant& result);
int builtinProgressOn(Engine& engine, VariantList& args, Variant& result);
int builtinProgressSet(Engine& engine, VariantList& args, Variant& result);
int builtinProgressOff(Engine& engine, VariantList& args, Variant& result);
int builtinToolTip(Engine& engine, VariantList& args, Variant& result);
int builtinTrayTip(Engine& engine, VariantList& args, Variant& result);
int builtinFileOpenDialog(Engine& engine, VariantList& args, Variant& result);
int builtinFileSaveDialog(Engine& engine, VariantList& args, Variant& result);
int builtinFileSelectFolder(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
