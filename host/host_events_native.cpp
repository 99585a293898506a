// The native build has no window system: no messages to pump and no host window.
// Pausing and exit requests come from the tray, which does not exist here either.
#include "engine/engine.h"
#include "engine/host_events.h"

namespace zarnik {

int pumpMessages(Engine& engine) { return engine.runState == RunState::Stopped ? PumpStopped : PumpRunning; }

void createHostWindow(Engine&) {}
void destroyHostWindow(Engine&) {}

}  // namespace zarnik
