// The slow path of the safepoint: the window messages and the idle step, again and
// again while the idle step is busy (an event ran, paused, a wait goes on), then the
// clock tick by which the inline check must look again.
#include "engine/safepoint.h"

#include "engine/host_events.h"

namespace zarnik {

bool passSafepointSlowly(Engine& engine) {
  for (;;) {
    if (engine.quitReceived || engine.returnFlag) return false;
    // Lowered before the pump: a request raised from here on (a hot key the pump
    // queues, a GUI event an event function's window queues) is seen at the next line.
    engine.idleRequested = false;
    pumpMessages(engine);
    if (engine.runState == RunState::Stopped) return false;
    if (!idleStep(engine)) break;
  }
  planNextSafepoint(engine);
  return true;
}

}  // namespace zarnik
