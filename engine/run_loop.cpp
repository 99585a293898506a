// The RunLoop and the exit path. Each level counts against MaxRunDepth: user-function
// calls, waits and events all nest through here, so the limit is what keeps a runaway
// recursion from overflowing the machine stack.
#include "engine/run_loop.h"

#include "core/limits.h"
#include "core/platform.h"
#include "core/token_cache.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/host_events.h"
#include "engine/safepoint.h"
#include "engine/statement_executor.h"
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

// The line interpreter: one line after another from firstLine, each decoded from its
// tokens as it runs, until a return, a quit or the script stopping.
void runLines(Engine& engine, int firstLine) {
  int lineCounter = firstLine;
  const int lineCount = engine.lines.count();
  // Held while the line runs: the functions it calls may take its cache slot.
  TokenListRef tokens;
  engine.returnFlag = false;
  for (;;) {
    if (!passSafepoint(engine)) break;
    const int line = lineCounter++;
    engine.currentLine = line;
    if (line < 1 || line > lineCount) {
      engine.runState = RunState::Stopped;
      continue;
    }
    if (const TokenListRef* cached = engine.tokenCache.find(line)) {
      tokens = *cached;
    } else if (tokenizeLine(engine, line, tokens)) {
      continue;  // reported; the script has stopped
    }
    executeStatement(engine, *tokens, 0, lineCounter);
  }
}

void runBody(Engine& engine, int firstLine, const CompiledBody* body) {
  if (body) {
    engine.returnFlag = false;
    runCompiledBody(engine, *body);
  } else {
    runLines(engine, firstLine);
  }
  engine.returnFlag = false;
}

}  // namespace

void runCalledBody(Engine& engine, int firstLine, const CompiledBody* body) {
  if (engine.runDepth >= MaxRunDepth) {
    reportError(engine, MessageId::RecursionTooDeep, -1);
    return;
  }
  ++engine.runDepth;
  runBody(engine, firstLine, body);
  --engine.runDepth;
}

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

  runBody(engine, firstLine, engine.interpreter == Interpreter::Vm ? engine.compiled.find(firstLine) : nullptr);
  if (engine.runDepth > 1) {
    --engine.runDepth;
    return 0;
  }
  exitPath(engine);
  return 0;
}

}  // namespace zarnik
