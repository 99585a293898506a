// FileInstall restores a member of the archive of the executable the run started from
// (the packed program itself, or the file the native runner was given).
#include "engine/builtins_archive.h"

#include "archive/file_install.h"
#include "engine/engine.h"

namespace zarnik {

int builtinFileInstall(Engine& engine, VariantList& args, Variant& result) {
  bool overwrite = args.count() > 2 && args[2].toDouble() != 0.0;
  result.setInt32(fileInstall(engine.executablePath, args[0].toText(), args[1].toText(), overwrite));
  return 0;
}

}  // namespace zarnik
