// What the native build's versions of Windows-only built-ins do: stop the script with
// a message naming the built-in, so that a script run natively never mistakes a
// missing system call for one that did nothing.
#pragma once

#include <string>

#include "core/builtin_handler.h"

namespace zarnik {

inline int windowsOnly(Engine& engine, const char* name) {
  reportErrorText(engine, std::string(name) + " is not available without Windows.", -1);
  return 1;
}

}  // namespace zarnik
