// The script loader's line processing: turns the script text taken from the archive
// into trimmed, joined ScriptLines, handling continuation lines, comment blocks and
// directives. Opening the archive itself is the caller's (engine/startup).
#pragma once

#include <string_view>

#include "core/script_lines.h"

namespace zarnik {

struct LoaderDirectives {
  bool noTrayIcon = false;  // "#notrayicon" was seen
};

// Adds every line of the script text to the store with source line 0 and fileIndex.
LoaderDirectives loadScriptText(ScriptLines& lines, std::string_view text, int fileIndex);

}  // namespace zarnik
