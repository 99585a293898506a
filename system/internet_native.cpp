// Downloads and Ping in the native build, which has no internet library (see
// windows_only.h). The proxy settings are portable and live in internet.cpp.
#include "system/internet.h"
#include "system/windows_only.h"

namespace zarnik {

int builtinInetGet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "InetGet"); }
int builtinInetGetSize(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "InetGetSize"); }
int builtinPing(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "Ping"); }

}  // namespace zarnik
