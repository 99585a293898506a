// What the run loop asks of the host between two lines: pump window messages and run
// the idle step (queued hot keys, pause, adlib, GUI events, pending waits), plus the
// host window's life around the run. The Windows build implements these with the
// hidden host window; the native build has no window system.
#pragma once

namespace zarnik {

struct Engine;

inline constexpr int PumpRunning = 0;
inline constexpr int PumpStopped = 1;
inline constexpr int PumpPaused = 11;

// Takes the waiting window messages and turns an exit request into the end of the
// script. Returns PumpStopped when the run state is Stopped, else PumpPaused while
// paused, else PumpRunning. Long-running built-ins call it between units of work.
int pumpMessages(Engine& engine);

// True when the loop must not execute a line now (an event ran, paused, or waiting).
bool idleStep(Engine& engine);

// Whenever the slow path ends (a line may run, or a wait or a body is over): sets when
// the inline check before a line must look again (engine/safepoint.h): the tick the
// next pump or the adlib function comes due, or, where no clock is read, a standing
// request while timed work exists (the native pump raises it too).
void planNextSafepoint(Engine& engine);

void createHostWindow(Engine& engine);
void destroyAllGuiWindows(Engine& engine);
// Removes the tray icon, destroys the host window and dispatches messages until the
// quit message arrives.
void destroyHostWindow(Engine& engine);

}  // namespace zarnik
