// DllCall in the native build, which has no Windows libraries to call (see
// windows_only.h); DllOpen never fills a slot here.
#include "engine/engine.h"
#include "system/dll_call.h"
#include "system/windows_only.h"

namespace zarnik {

struct LibraryTable {};

void LibraryTableDeleter::operator()(LibraryTable* table) const { delete table; }

int builtinDllOpen(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DllOpen"); }
int builtinDllClose(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DllClose"); }
int builtinDllCall(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DllCall"); }

}  // namespace zarnik
