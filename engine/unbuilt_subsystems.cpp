// What the engine asks of subsystems this build does not have yet (window search).
// No built-in of this build enters that wait state; if one
// ever did, the script stops with a message instead of waiting on a made-up answer.
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/host_events.h"
#include "engine/wait_conditions.h"

namespace zarnik {

bool windowWaitConditionMet(Engine& engine) {
  reportErrorText(engine, "Window waits are not available in this build.", -1);
  return false;
}

}  // namespace zarnik
