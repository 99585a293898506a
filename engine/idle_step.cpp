// The idle step between two lines, in its fixed order: one queued hot key, the pause,
// the adlib function, GUI events, then the pending wait. While it answers busy the
// run loop executes no line; a wait ends by setting the return flag, which ends the
// nested run loop of the waiting built-in.
#include "core/platform.h"
#include "engine/engine.h"
#include "engine/host_events.h"
#include "engine/user_functions.h"
#include "engine/wait_conditions.h"

namespace zarnik {
namespace {

constexpr uint32_t WaitStep = 10;  // milliseconds between two looks at a wait

void endWait(Engine& engine) {
  engine.runState = RunState::Running;
  engine.returnFlag = true;
}

bool runQueuedHotKey(Engine& engine) {
  const int identifier = engine.hotKeys.takeHotKey();
  if (identifier < 0 || identifier >= HotKeySlots) return false;
  const HotKeySlot& slot = engine.hotKeys.slots[static_cast<size_t>(identifier)];
  if (!slot.used) return false;  // freed after the key was pressed
  const std::string name = slot.functionName;
  callEventFunction(engine, name, "hot key");
  return true;
}

// False when the script was stopped inside the adlib function.
bool runAdlibIfDue(Engine& engine) {
  AdlibState& adlib = engine.adlib;
  if (!adlib.enabled || adlib.running) return true;
  const uint32_t now = platform::tickCount();
  if (elapsedSince(adlib.lastRun, now) < adlib.period) return true;
  adlib.lastRun = now;
  adlib.running = true;
  const std::string name = adlib.functionName;
  callEventFunction(engine, name, "adlib");
  adlib.running = false;
  return engine.runState != RunState::Stopped;
}

bool timedOut(uint32_t start, uint32_t timeout) {
  return timeout != 0 && elapsedSince(start, platform::tickCount()) >= timeout;
}

void advanceWindowWaitOrSleep(Engine& engine) {
  platform::sleepMilliseconds(WaitStep);
  const bool isSleep = engine.runState == RunState::Sleeping;
  if (timedOut(engine.wait.start, engine.wait.timeout)) {
    if (!isSleep) engine.resultSlot.setInt32(0);
    endWait(engine);
    return;
  }
  if (!isSleep && windowWaitConditionMet(engine)) {
    endWait(engine);
    platform::delay(engine.options.winWaitDelay);
  }
}

void advanceProcessWait(Engine& engine) {
  platform::sleepMilliseconds(WaitStep);
  if (timedOut(engine.wait.processStart, engine.wait.processTimeout)) {
    engine.resultSlot.setInt32(0);
    endWait(engine);
    return;
  }
  const ProcessPresence presence = processWaitPresence(engine);
  if (presence == ProcessPresence::Unknown) return;  // the error was reported; the script stops
  const bool exists = presence == ProcessPresence::Exists;
  if (exists == (engine.runState == RunState::WaitProcessExists)) {
    endWait(engine);
    platform::sleepMilliseconds(static_cast<uint32_t>(engine.options.winWaitDelay));
  }
}

}  // namespace

bool idleStep(Engine& engine) {
  if (runQueuedHotKey(engine)) return true;
  if (engine.host.paused) {
    platform::sleepMilliseconds(WaitStep);
    return true;
  }
  if (!runAdlibIfDue(engine)) return true;
  if (!dispatchGuiEvents(engine)) return true;
  switch (engine.runState) {
    case RunState::Running:
      return false;
    case RunState::WaitChildProcess:
      if (!childProcessEnded(engine)) {
        platform::sleepMilliseconds(WaitStep);
      } else {
        endWait(engine);
      }
      return true;
    case RunState::WaitProcessExists:
    case RunState::WaitProcessClose:
      advanceProcessWait(engine);
      return true;
    case RunState::Sleeping:
    case RunState::WaitWindowExists:
    case RunState::WaitWindowClose:
    case RunState::WaitWindowActive:
    case RunState::WaitWindowNotActive:
      advanceWindowWaitOrSleep(engine);
      return true;
    case RunState::Stopped:
      return true;
  }
  return true;
}

}  // namespace zarnik
