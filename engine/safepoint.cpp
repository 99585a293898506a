// The slow path of the safepoint: the window messages and the idle step, again and
// again while the idle step is busy (an event ran, paused, a wait goes on), then the
// clock tick by which the inline check must look again.
#include "engine/safepoint.h"

#include "engine/host_events.h"

namespace zarnik {

namespace {

bool pumpUntilIdle(Engine& engine) {
  for (;;) {
    if (engine.quitReceived || engine.returnFlag) return false;
    // Lowered before the pump: a request raised from here on (a hot key the pump
    // queues, a GUI event an event function's window queues) is seen at the next line.
    engine.idleRequested = false;
    pumpMessages(engine);
    if (engine.runState == RunState::Stopped) return false;
    if (!idleStep(engine)) return true;
  }
}

}  // namespace

// Every way out plans the next look, the end of a wait too: the request lowered above
// is the only thing that brings the native build's check back to the slow path, and
// the level a Sleep returns to goes on with its lines.
bool passSafepointSlowly(Engine& engine) {
  const bool goOn = pumpUntilIdle(engine);
  planNextSafepoint(engine);
  return goOn;
}

}  // namespace zarnik
