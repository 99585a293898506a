// The host window runs every 20 ms of a long built-in: often enough for the tray
// menu to feel immediate, rarely enough to cost nothing next to the work itself.
#include "automation/long_work.h"

#include "core/platform.h"
#include "engine/host_events.h"

namespace zarnik {
namespace {

constexpr uint32_t PumpInterval = 20;  // milliseconds

}  // namespace

LongWork::LongWork(Engine& engine) : engine_(engine), lastPump_(platform::tickCount()) {}

bool LongWork::keepGoing() {
  if (stopped_) return false;
  const uint32_t now = platform::tickCount();
  if (now - lastPump_ < PumpInterval) return true;
  lastPump_ = now;
  int state = pumpMessages(engine_);
  while (state == PumpPaused) {
    platform::sleepMilliseconds(10);
    state = pumpMessages(engine_);
  }
  stopped_ = state == PumpStopped;
  return !stopped_;
}

}  // namespace zarnik
