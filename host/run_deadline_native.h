// The native build's stand-in for the tray's Exit: a time after which the pump asks
// the script to end, the way an exit request from the tray would (exit method 2). The
// fuzz target uses it, so that a script that loops without end ends anyway.
#pragma once

#include <cstdint>

namespace zarnik {

// From now on, milliseconds later; 0 removes the deadline.
void setRunDeadline(uint32_t milliseconds);
// Whether the deadline set last has ended a run: the tick it is read by may pass it a
// little before a finer clock does.
bool runDeadlineEnded();

}  // namespace zarnik
