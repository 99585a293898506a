// The Control built-ins and StatusbarGetText: acting on one control inside another
// program's window (ControlSend belongs to the keystroke family).
#pragma once

namespace zarnik {

// Declares one function per built-in, all with the same signature: the script's arguments come in
// through args and the script's answer goes out through result. The engine carries the error flag
// and the last found window between the steps of a call. Forward declarations are enough because
// the types appear only as references.
struct Engine;
class Variant;
class VariantList;

int builtinControlClick(Engine& engine, VariantList& args, Variant& result);
int builtinControlCommand(Engine& engine, VariantList& args, Variant& result);
int builtinControlDisable(Engine& engine, VariantList& args, Variant& result);
int builtinControlEnable(Engine& engine, VariantList& args, Variant& result);
int builtinControlFocus(Engine& engine, VariantList& args, Variant& result);
int builtinControlGetFocus(Engine& engine, VariantList& args, Variant& result);
int builtinControlGetHandle(Engine& engine, VariantList& args, Variant& result);
int builtinControlGetPos(Engine& engine, VariantList& args, Variant& result);
int builtinControlGetText(Engine& engine, VariantList& args, Variant& result);
int builtinControlHide(Engine& engine, VariantList& args, Variant& result);
int builtinControlListView(Engine& engine, VariantList& args, Variant& result);
int builtinControlMove(Engine& engine, VariantList& args, Variant& result);
int builtinControlSetText(Engine& engine, VariantList& args, Variant& result);
int builtinControlShow(Engine& engine, VariantList& args, Variant& result);
// The third argument is a part number counted from 1 and defaulting to 1, not a control; the
// status bar's own class name and instance are filled in for the search.
int builtinStatusbarGetText(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
