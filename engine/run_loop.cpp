// The RunLoop and the exit path. A level runs the main body, a start, exit or event
// function, or a wait; a script's own calls run their compiled bodies directly. Levels
// and calls count against the same MaxRunDepth, which is what keeps a runaway
// recursion from overflowing the machine stack.
#include "engine/run_loop.h"

#include "core/limits.h"
#include "core/platform.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/host_events.h"
#include "engine/safepoint.h"
#include "engine/user_functions.h"

namespace zarnik {
namespace {

void runExitFunction(Engine& engine) {
  const UserFunction* exitFunction = engine.functions.find(upperAscii(engine.options.onExitFunc));
  if (!exitFunction) return;
  engine.variables.declare("@EXITCODE", Variant::fromInt32(engine.host.exitCode), true, Scope::Global);
  engine.variables.declare("@EXITMETHOD", Variant::fromInt32(static_cast<int32_t>(engine.host.exitMethod)), true,
                           Scope::Global);
  engine.runState = RunState::Running;
  callUserFunction(engine, exitFunction->firstLine + 1, true, false);
  engine.runState = RunState::Stopped;
}

// A background download stops at its next read and removes its unfinished file;
// nothing below may run while it still holds its handles.
void stopBackgroundDownload(Engine& engine) {
  engine.internet.download.stopRequested = true;
  while (engine.internet.download.busy) platform::sleepMilliseconds(10);
}

void exitPath(Engine& engine) {
  engine.host.shuttingDown = true;
  stopBackgroundDownload(engine);
  destroyAllGuiWindows(engine);
  if (!engine.quitReceived) {
    runExitFunction(engine);
    destroyHostWindow(engine);
  }
}

// A level without a body, that of a wait (Sleep, the window and process waits,
// RunWait), runs only its safepoints: their idle step ends it with a return once the
// wait is over. Should one find the run no longer waiting without that return, the
// level has no line to go on with and the script stops, as past its last line.
void runWait(Engine& engine) {
  while (passSafepoint(engine)) {
    engine.currentLine = 0;
    engine.runState = RunState::Stopped;
  }
}

void runBody(Engine& engine, const CompiledBody* body) {
  engine.returnFlag = false;
  if (body) {
    runCompiledBody(engine, *body);
  } else {
    runWait(engine);
  }
  engine.returnFlag = false;
}

}  // namespace

int runLoop(Engine& engine, int firstLine) {
  if (engine.runDepth >= MaxRunDepth) {
    reportError(engine, MessageId::RecursionTooDeep, -1);
    return 1;
  }
  ++engine.runDepth;
  if (engine.runDepth == 1) {
    if (const UserFunction* start = engine.functions.find("ONZARNIKSTART")) {
      callUserFunction(engine, start->firstLine + 1, true, false);
    }
  }

  runBody(engine, engine.compiled.find(firstLine));
  if (engine.runDepth > 1) {
    --engine.runDepth;
    return 0;
  }
  exitPath(engine);
  return 0;
}

}  // namespace zarnik
