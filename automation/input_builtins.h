// The keystroke, mouse and screen-pixel built-ins: Send and ControlSend, the mouse
// functions, and PixelGetColor, PixelSearch and PixelChecksum.
#pragma once

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

// The handlers share one signature. In the native build each reports its error, returns 1 and
// leaves result untouched.
int builtinSend(Engine& engine, VariantList& args, Variant& result);
int builtinControlSend(Engine& engine, VariantList& args, Variant& result);

int builtinMouseMove(Engine& engine, VariantList& args, Variant& result);
int builtinMouseClick(Engine& engine, VariantList& args, Variant& result);
int builtinMouseClickDrag(Engine& engine, VariantList& args, Variant& result);
int builtinMouseDown(Engine& engine, VariantList& args, Variant& result);
int builtinMouseUp(Engine& engine, VariantList& args, Variant& result);
int builtinMouseWheel(Engine& engine, VariantList& args, Variant& result);
int builtinMouseGetPos(Engine& engine, VariantList& args, Variant& result);
int builtinMouseGetCursor(Engine& engine, VariantList& args, Variant& result);

// The native definitions paste each name after "builtin" in a macro, so a handler added or renamed
// here needs the matching macro line there, or a call to it will not link in that build.
int builtinPixelGetColor(Engine& engine, VariantList& args, Variant& result);
int builtinPixelSearch(Engine& engine, VariantList& args, Variant& result);
int builtinPixelChecksum(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
