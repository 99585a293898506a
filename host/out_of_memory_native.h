// The native build's out-of-memory exit can end one run instead of the process: the
// fuzz harnesses set an action that leaves the run (by throwing to their own catch),
// so that an input which takes the memory exit ends only itself.
#pragma once

namespace zarnik {

using OutOfMemoryAction = void (*)();

// Called by the out-of-memory exit, once it has written its message, in place of ending
// the process; it must not return (should it, the process ends as without one).
// nullptr restores the plain exit.
void setOutOfMemoryAction(OutOfMemoryAction action);

}  // namespace zarnik
