// ErrorReporter: fatal script errors. A report names the current line (its stored
// text, line number and file) and, when known, the column of the offending token,
// shows it in the "Zarnik Error" box or writes one record to standard output
// (/ErrorStdOut), and stops the script. The reports themselves (reportError,
// reportErrorWithDetail, reportErrorText) are declared with the built-in contract in
// core/builtin_handler.h, since handlers make them too.
#pragma once

#include "core/builtin_handler.h"
#include "core/messages.h"
#include "engine/engine.h"

namespace zarnik {

// The box of the loader, which has no line to name.
void reportCannotOpenScript();

// While the guard lives, an out-of-memory end of the run writes the /ErrorStdOut
// record "Error allocating memory." for the current line (no column) instead of the
// box; the record is put together without allocating.
class OutOfMemoryRecordGuard {
 public:
  explicit OutOfMemoryRecordGuard(const Engine& engine);
  ~OutOfMemoryRecordGuard();
  OutOfMemoryRecordGuard(const OutOfMemoryRecordGuard&) = delete;
  OutOfMemoryRecordGuard& operator=(const OutOfMemoryRecordGuard&) = delete;
};

}  // namespace zarnik
