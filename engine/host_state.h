// HostState: the process-wide values shared by the engine and the host window:
// the exit code and method, and the flags the command line, the directives and the
// tray menu set.
#pragma once

#include <cstdint>

namespace zarnik {

enum class ExitMethod : int32_t {
  EndOfScript = 0,  // ran past the last line, or stopped on a fatal error
  ExitStatement = 1,
  TrayOrClose = 2,  // the tray menu's Exit or a close request to the host window
};

struct HostState {
  int32_t exitCode = 0;
  ExitMethod exitMethod = ExitMethod::EndOfScript;
  bool errorsToStdout = false;   // /ErrorStdOut
  bool trayIconDebug = false;
  bool showTrayIconAtStart = true;  // cleared by "#notrayicon"
  bool trayIconPresent = false;
  bool pausingAllowed = true;    // Break
  bool paused = false;
  bool exitRequested = false;
  bool shuttingDown = false;
};

}  // namespace zarnik
