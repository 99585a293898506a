// The line trace (/Trace after /ErrorStdOut, `bin/zarnik run --trace`): every line the
// script runs goes to standard error as "file:line: text", indented by how deeply
// calls and waits nest, and an event function that interrupts is marked. Tracing is
// decided when the bodies are compiled: with it off, nothing of it is on the path of
// a line.
#pragma once

#include <string>
#include <string_view>

namespace zarnik {

struct Engine;
struct Instruction;

struct LineTrace {
  bool on = false;
  std::string onlyFunction;  // trace this user function and what it calls; "" for all
  int insideOnly = 0;        // how many calls of that function are running
};

// Writes the trace line of the line that starts with `instruction`.
void traceLine(Engine& engine, const Instruction& instruction);

// Marks an event function that interrupts the script: `kind` is "hot key", "adlib" or
// "GUI event".
void traceEvent(Engine& engine, std::string_view kind, std::string_view function);

}  // namespace zarnik
