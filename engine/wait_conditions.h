// The conditions the idle step polls for waiting built-ins, answered by the
// subsystems that own them (window search, processes, GUI events).
#pragma once

namespace zarnik {

struct Engine;

// The window condition of the current window-wait state (exists, closed, active,
// not active).
bool windowWaitConditionMet(Engine& engine);

enum class ProcessPresence { Exists, Absent, Unknown };
// Whether a process of the waited-for name exists; Unknown after reporting that the
// process list cannot be read.
ProcessPresence processWaitPresence(Engine& engine);

// RunWait: true once the child has ended; its exit code is then in the result slot.
bool childProcessEnded(Engine& engine);

// On-event GUI mode: runs the queued event functions. False when the script was
// stopped inside one.
bool dispatchGuiEvents(Engine& engine);

}  // namespace zarnik
