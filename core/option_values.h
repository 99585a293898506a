// Options: the run-time settings a script changes with Opt, with their defaults. The
// subsystems that honour an option read its field in engine.options directly (the
// evaluator reads the two string expansions); TrayIconDebug and TrayIconHide live in
// HostState because the host window reads them, and ColorMode is also copied to the
// GUI manager when it exists.
#pragma once

#include <cstdint>
#include <string>

namespace zarnik {

struct Options {
  int32_t caretCoordMode = 1;
  bool colorMode = false;
  bool ftpBinaryMode = true;
  int32_t guiCoordMode = 1;       // 0 to 2
  bool guiOnEventMode = false;
  int32_t guiResizeMode = 0;      // 0 to 1022
  bool expandEnvStrings = false;
  bool expandVarStrings = false;
  int32_t mouseClickDelay = 10;   // milliseconds
  int32_t mouseClickDownDelay = 10;
  int32_t mouseClickDragDelay = 250;
  int32_t mouseCoordMode = 1;
  bool mustDeclareVars = false;
  std::string onExitFunc = "OnZarnikExit";
  int32_t pixelCoordMode = 1;
  bool runErrorsFatal = true;
  bool sendAttachMode = false;
  bool sendCapslockMode = true;
  int32_t sendKeyDelay = 5;       // -1 or more
  int32_t sendKeyDownDelay = 1;
  bool winSearchChildren = false;
  int32_t winWaitDelay = 250;
  bool winDetectHiddenText = false;
  int32_t winTextMatchMode = 1;   // 1 or 2
  int32_t winTitleMatchMode = 1;  // 1 to 4
};

}  // namespace zarnik
