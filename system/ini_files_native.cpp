// The INI-file built-ins in the native build.
// The native build has no Windows to do them with (see windows_only.h).
#include "system/ini_files.h"
#include "system/windows_only.h"

namespace zarnik {

int builtinIniRead(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "IniRead"); }
int builtinIniWrite(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "IniWrite"); }
int builtinIniDelete(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "IniDelete"); }

}  // namespace zarnik
