// The safepoint before each line: one inline check that nothing waits for the message
// pump or the idle step, and the slow path (pump, then idle step, as often as the idle
// step answers busy) out of line, so that a line with nothing pending pays a few loads.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace zarnik {

// The clock the check compares against. Under Windows the low half of the system's
// tick counter, read where GetTickCount reads it (the page of system data mapped into
// every process at 0x7FFE0000): a load instead of a call. The native build has no
// pump; its timed work (the adlib function, a run deadline) keeps a request raised
// instead, so it reads no clock here.
#if defined(_WIN32)
inline uint32_t safepointClock() { return *reinterpret_cast<const volatile uint32_t*>(uintptr_t{0x7FFE0320}); }
#endif

// Whatever may leave work for the pump or the idle step outside the slow path (a
// window procedure queueing a hot key or a GUI event, the tray pausing, AdlibEnable,
// Opt) calls this; the next safepoint then takes the slow path.
inline void requestIdleStep(Engine& engine) { engine.idleRequested = true; }

inline bool nothingPending(const Engine& engine) {
  // A request, a run state other than Running, a quit or a return: one of the word's
  // bytes is set.
  if (lineCheckWord(engine) != 0) return false;
#if defined(_WIN32)
  // Wrap-around safe: the due tick is never more than a pump interval ahead.
  return static_cast<int32_t>(safepointClock() - engine.idleDueTick) < 0;
#else
  return true;
#endif
}

// The slow path: false when the body must end here (a return, a quit or the script
// stopping); true when the next line may run.
bool passSafepointSlowly(Engine& engine);

inline bool passSafepoint(Engine& engine) { return nothingPending(engine) || passSafepointSlowly(engine); }

}  // namespace zarnik
