// WinWait, WinWaitActive, WinWaitNotActive and WinWaitClose. None of them loops by
// itself: each stores its search and time-out, enters its wait state and runs a
// nested run loop, whose idle step asks windowWaitConditionMet every 10 ms while
// events keep running.
#include "automation/window_builtins.h"
#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"
#include "core/platform.h"
#include "engine/run_loop.h"
#include "engine/wait_conditions.h"

namespace zarnik {
namespace {

int waitForWindow(Engine& engine, VariantList& args, Variant& result, RunState state) {
  setSearchArgs(engine, args);
  // Whole seconds; a negative time-out wraps to a limit that is never reached.
  const uint32_t seconds = args.count() > 2 ? static_cast<uint32_t>(args[2].toInt32()) : 0;
  engine.wait.timeout = seconds * 1000u;
  engine.wait.start = platform::tickCount();
  engine.resultSlot.setInt32(1);
  engine.runState = state;
  const int status = runLoop(engine, 0);
  result = engine.resultSlot;
  return status;
}

}  // namespace

bool windowWaitConditionMet(Engine& engine) {
  switch (engine.runState) {
    case RunState::WaitWindowExists: return windowExists(engine);
    case RunState::WaitWindowClose: return !windowExists(engine);
    case RunState::WaitWindowActive: return windowIsActive(engine);
    case RunState::WaitWindowNotActive: return !windowIsActive(engine);
    default: return false;
  }
}

int builtinWinWait(Engine& engine, VariantList& args, Variant& result) {
  return waitForWindow(engine, args, result, RunState::WaitWindowExists);
}

int builtinWinWaitActive(Engine& engine, VariantList& args, Variant& result) {
  return waitForWindow(engine, args, result, RunState::WaitWindowActive);
}

int builtinWinWaitNotActive(Engine& engine, VariantList& args, Variant& result) {
  return waitForWindow(engine, args, result, RunState::WaitWindowNotActive);
}

int builtinWinWaitClose(Engine& engine, VariantList& args, Variant& result) {
  return waitForWindow(engine, args, result, RunState::WaitWindowClose);
}

}  // namespace zarnik
