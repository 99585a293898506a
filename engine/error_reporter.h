// ErrorReporter: fatal script errors. A report names the current line (its stored
// text, line number and file) and, when known, the column of the offending token,
// shows it in the "Zarnik Error" box or writes one record to standard output
// (/ErrorStdOut), and stops the script.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/messages.h"

namespace zarnik {

// Both return true, the language core's "error already reported" failure flag, so a
// caller can write `return reportError(engine, MessageId::..., token.column);`.
bool reportError(Engine& engine, MessageId id, int column);
bool reportErrorWithDetail(Engine& engine, MessageId id, const std::string& detail);
// The same report with a text that is not in the catalogue (a built-in that this
// build does not provide names itself this way).
bool reportErrorText(Engine& engine, const std::string& message, int column);

// The box of the loader, which has no line to name.
void reportCannotOpenScript();

}  // namespace zarnik
