// RunLoop: executes script lines from a first line until its level ends (Return,
// EndFunc, the end of a wait, or the script stopping). The outermost level also runs
// the exit path: the exit function, then the end of the host window.
#pragma once

namespace zarnik {

struct Engine;
struct CompiledBody;

// Returns 0, or 1 when the nesting limit was hit (the error is reported).
int runLoop(Engine& engine, int firstLine);

// A level of a call made by an expression while the script runs: the body at
// firstLine (compiled, when body is given) runs directly, counted against the same
// nesting limit, without the start and exit handling of the outermost level.
void runCalledBody(Engine& engine, int firstLine, const CompiledBody* body);

}  // namespace zarnik
