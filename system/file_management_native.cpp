// The file-management built-ins in the native build.
// The native build has no Windows to do them with (see windows_only.h).
#include "system/file_management.h"
#include "system/file_handle_table.h"
#include "system/windows_only.h"

namespace zarnik {

// No search can be started here, so there is none to end.
void closeDirectorySearch(uintptr_t) {}

// Each handler from here on hands the engine and its own script-level name to windowsOnly and
// returns that call's answer unchanged. The arguments are not read and the result is not touched,
// so a bad path and a good one end the same way.
int builtinFileCopy(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileCopy"); }
int builtinFileMove(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileMove"); }
int builtinFileDelete(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileDelete"); }
int builtinFileExists(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileExists"); }
int builtinFileRecycle(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileRecycle"); }
int builtinFileRecycleEmpty(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileRecycleEmpty"); }
int builtinFileChangeDir(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileChangeDir"); }
// The signatures have to match file_management.h exactly: a built-in declared there and used in
// this build needs a definition here as well, or the program does not link.
int builtinDirCreate(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DirCreate"); }
int builtinDirRemove(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DirRemove"); }
int builtinDirCopy(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DirCopy"); }
int builtinDirMove(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DirMove"); }
int builtinDirGetSize(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DirGetSize"); }
int builtinFileGetSize(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetSize"); }
int builtinFileGetTime(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetTime"); }
int builtinFileSetTime(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileSetTime"); }
int builtinFileGetAttrib(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetAttrib"); }
int builtinFileSetAttrib(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileSetAttrib"); }
int builtinFileGetVersion(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetVersion"); }
int builtinFileGetLongName(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetLongName"); }
int builtinFileGetShortName(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetShortName"); }
// Neither search function takes a slot in the FileHandleTable, so in this build searches never
// compete with FileOpen for handles.
int builtinFileFindFirstFile(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileFindFirstFile"); }
int builtinFileFindNextFile(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileFindNextFile"); }
int builtinFileCreateShortcut(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileCreateShortcut"); }
int builtinFileGetShortcut(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "FileGetShortcut"); }

}  // namespace zarnik
