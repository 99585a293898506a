// Checking a script without running it: the preparation the run-time does before the
// first line (the loader, the block pre-scan, function declarations and the check of
// function names), going on past each error to find the rest, plus the argument
// counts of built-in calls that the table fixes. Every error is named by the file,
// line and column it sits at in the sources.
#pragma once

#include <string>
#include <vector>

#include "archive/script_assembly.h"

namespace zarnik {

struct CheckFinding {
  std::string file;  // as the user wrote it
  int line = 0;
  int column = 1;    // 1-based; the start of the statement when no token is at fault
  std::string message;
};

// Every error of an assembled script, in the order of the stored lines; none when
// the run-time would prepare it without complaint.
std::vector<CheckFinding> checkScript(const AssembledScript& script);

// "file:line:column: message", the shape editors and build tools read.
std::string formatFinding(const CheckFinding& finding);
std::string formatAssemblyError(const AssemblyError& error);  // "file:line[:column]: message"

}  // namespace zarnik
