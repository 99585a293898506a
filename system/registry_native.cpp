// The registry built-ins in the native build.
// The native build has no Windows to do them with (see windows_only.h).
#include "system/registry.h"
#include "system/windows_only.h"

namespace zarnik {

int builtinRegRead(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RegRead"); }
int builtinRegWrite(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RegWrite"); }
int builtinRegDelete(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RegDelete"); }
int builtinRegEnumKey(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RegEnumKey"); }
int builtinRegEnumVal(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RegEnumVal"); }

}  // namespace zarnik
