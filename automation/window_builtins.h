// The Win built-ins: waiting for windows, testing, activating, moving, showing,
// closing and killing them, reading their titles, texts, classes, positions and
// states, selecting menu items, transparency, and listing them.
#pragma once

namespace zarnik {

// Declares the entry points behind the script's window functions, which share one signature:
// arguments arrive in the VariantList, the answer goes into the Variant, and what must outlast the
// call stays in the Engine. The waits, and the queries that take a title, store title and text as
// the engine's current search before running it, so one call can change which window counts as
// last found for the next.
struct Engine;
class Variant;
class VariantList;

// The third argument is a time-out in whole seconds, so 5 is stored as 5000 ms. The returned int
// is the status of the nested run loop, and events can run before the call returns.
int builtinWinWait(Engine& engine, VariantList& args, Variant& result);
int builtinWinWaitActive(Engine& engine, VariantList& args, Variant& result);
int builtinWinWaitNotActive(Engine& engine, VariantList& args, Variant& result);
int builtinWinWaitClose(Engine& engine, VariantList& args, Variant& result);

// These return 0 even when no window matches; the miss shows in the result or in engine.error, and
// which of the two differs between them.
int builtinWinExists(Engine& engine, VariantList& args, Variant& result);
int builtinWinActive(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetTitle(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetText(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetClassList(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetPos(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetClientSize(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetHandle(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetState(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetProcess(Engine& engine, VariantList& args, Variant& result);
int builtinWinGetCaretPos(Engine& engine, VariantList& args, Variant& result);
int builtinWinList(Engine& engine, VariantList& args, Variant& result);

int builtinWinActivate(Engine& engine, VariantList& args, Variant& result);
int builtinWinSetState(Engine& engine, VariantList& args, Variant& result);  // also WinShow
int builtinWinMove(Engine& engine, VariantList& args, Variant& result);
int builtinWinClose(Engine& engine, VariantList& args, Variant& result);
int builtinWinKill(Engine& engine, VariantList& args, Variant& result);
int builtinWinSetTitle(Engine& engine, VariantList& args, Variant& result);
int builtinWinSetOnTop(Engine& engine, VariantList& args, Variant& result);
int builtinWinSetTrans(Engine& engine, VariantList& args, Variant& result);
int builtinWinMenuSelectItem(Engine& engine, VariantList& args, Variant& result);
int builtinWinMinimizeAll(Engine& engine, VariantList& args, Variant& result);
int builtinWinMinimizeAllUndo(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
