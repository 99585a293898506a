// What the run loop asks of the host between two lines: pump window messages and run
// the idle step (queued hot keys, pause, adlib, GUI events, pending waits), plus the
// host window's life around the run. The Windows build implements these with the
// hidden host window; the native build has no window system and only advances waits.
#pragma once

namespace zarnik {

struct Engine;

void pumpMessages(Engine& engine);
// True when the loop must not execute a line now (an event ran, paused, or waiting).
bool idleStep(Engine& engine);

void createHostWindow(Engine& engine);
void destroyAllGuiWindows(Engine& engine);
// Removes the tray icon, destroys the host window and dispatches messages until the
// quit message arrives.
void destroyHostWindow(Engine& engine);

}  // namespace zarnik
