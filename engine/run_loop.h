// RunLoop: runs the compiled body that starts at a first line (1 for the main body,
// the line after Func for a function; 0 for a wait, which has none) until its level
// ends (Return, EndFunc, the end of a wait, or the script stopping). The outermost
// level also runs the exit path: the exit function, then the end of the host window.
#pragma once

namespace zarnik {

struct Engine;

// Returns 0, or 1 when the nesting limit was hit (the error is reported).
int runLoop(Engine& engine, int firstLine);

}  // namespace zarnik
