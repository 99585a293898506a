// The native build has no window system: no messages to pump and no host window.
// Pausing and exit requests come from the tray, which does not exist here either; the
// only exit request is the run deadline.
#include "core/platform.h"
#include "engine/engine.h"
#include "engine/host_events.h"
#include "engine/safepoint.h"
#include "host/run_deadline_native.h"

namespace zarnik {
namespace {

bool deadlineSet = false;
bool deadlineEnded = false;
uint32_t deadline = 0;

// Without a clock in the line check, timed work keeps the slow path before every line:
// the request stands from the pump on, so that the lines of a function the idle step
// runs (the adlib function, which may loop) take it too.
void keepTimedWorkInView(Engine& engine) {
  if (deadlineSet || engine.adlib.enabled) requestIdleStep(engine);
}

}  // namespace

void setRunDeadline(uint32_t milliseconds) {
  deadlineSet = milliseconds != 0;
  deadlineEnded = false;
  deadline = platform::tickCount() + milliseconds;
}

bool runDeadlineEnded() { return deadlineEnded; }

int pumpMessages(Engine& engine) {
  // Wrap-around safe: the difference is negative until the deadline passes.
  if (deadlineSet && static_cast<int32_t>(platform::tickCount() - deadline) >= 0) {
    engine.host.exitMethod = ExitMethod::TrayOrClose;
    engine.runState = RunState::Stopped;
    deadlineEnded = true;
  }
  keepTimedWorkInView(engine);
  return engine.runState == RunState::Stopped ? PumpStopped : PumpRunning;
}

void planNextSafepoint(Engine& engine) { keepTimedWorkInView(engine); }

void createHostWindow(Engine&) {}
void destroyHostWindow(Engine&) {}

}  // namespace zarnik
