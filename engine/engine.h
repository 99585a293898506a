// Engine: the one object that holds the whole state of a run. It is built before the
// entry point runs and torn down after it returns. Fields are grouped by the
// subsystem that gives them their meaning; each subsystem reads and writes its own
// fields directly (plain data, no accessors).
//
// ScriptLines and HostState are process-wide objects in their own right; the engine
// holds them so that every operation reaches the whole run through one reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/script_lines.h"
#include "core/token_cache.h"
#include "core/variable_store.h"
#include "core/variant.h"
#include "engine/block_structure.h"
#include "engine/host_state.h"
#include "engine/options.h"
#include "engine/user_functions.h"
#include "engine/hot_keys.h"
#include "engine/wait_state.h"
#include "text/pattern_cache.h"

namespace zarnik {

enum class RunState : int32_t {
  Running = 0,
  Stopped = 1,  // sticky: every RunLoop level ends when it next looks
  Sleeping = 2,
  WaitWindowExists = 3,
  WaitWindowClose = 4,
  WaitWindowActive = 5,
  WaitWindowNotActive = 6,
  WaitChildProcess = 7,
  WaitProcessExists = 8,
  WaitProcessClose = 9,
};

struct Engine {
  ScriptLines lines;
  HostState host;

  // Script identity (@ScriptName, @ScriptFullPath, @ScriptDir).
  std::string scriptName;
  std::string scriptFullPath;
  std::string scriptDir;

  // Run control.
  int runDepth = 0;
  int currentLine = 0;
  RunState runState = RunState::Running;
  bool quitReceived = false;  // a window-system quit message arrived

  // Language core: tokens, variables, user functions and the state of calls.
  TokenCache tokenCache;
  VariableStore variables;
  UserFunctionList functions;
  Variant resultSlot;       // the value of Return
  bool returnFlag = false;  // leave the current RunLoop level
  int32_t error = 0;        // @error
  int32_t extended = 0;     // @extended
  int32_t numParams = 0;    // @NumParams
  BlockStack blocks;
  std::vector<int> partnerLines;  // learned WEnd/Until/Next line of a While/Do/For line (0: not yet)
  std::vector<BranchLines> branchLines;  // learned per block If and Select line

  // Options (Opt): the values the script set, read by the subsystems they tune.
  Options options;

  // Start-up: the running executable and the working directory at start.
  std::string executablePath;
  bool singleLineMode = false;  // /c

  // Events and waits.
  HotKeys hotKeys;
  WaitState wait;
  AdlibState adlib;

  // Regular expressions: the compiled patterns of StringRegExp.
  PatternCache patterns;
};

}  // namespace zarnik
