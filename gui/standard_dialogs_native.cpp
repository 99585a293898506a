// The standard dialogs in the native build, which has no window system to show them
// with (see system/windows_only.h).
#include "gui/standard_dialogs.h"
#include "system/windows_only.h"

namespace zarnik {

// Answers each dialog and notice call by handing the engine and the function's name to windowsOnly
// and returning its result unchanged. The arguments and the result variant are left unnamed
// because no handler here reads or sets them. The signatures match those of the header, so the
// built-in table can point at the same names in either build.
int builtinMsgBox(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "MsgBox"); }
int builtinInputBox(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "InputBox"); }
int builtinSplashTextOn(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "SplashTextOn"); }
int builtinSplashImageOn(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "SplashImageOn"); }
// Taking a window down goes the same way as showing one, as does ProgressOff below.
int builtinSplashOff(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "SplashOff"); }
int builtinProgressOn(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProgressOn"); }
int builtinProgressSet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProgressSet"); }
int builtinProgressOff(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProgressOff"); }
int builtinToolTip(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ToolTip"); }
int builtinTrayTip(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "TrayTip"); }
int builtinFileOpenDialog(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileOpenDialog"); }
int builtinFileSaveDialog(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileSaveDialog"); }
int builtinFileSelectFolder(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileSelectFolder"); }

}  // namespace zarnik
