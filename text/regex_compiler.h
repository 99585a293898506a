// compilePattern: translates the text of a regular expression into the element lists
// of a CompiledPattern. The syntax is the run-time's own (no alternation, its own
// escapes and anchors); an invalid pattern leaves the pattern without elements.
#pragma once

#include <string_view>

#include "text/regex_pattern.h"

namespace zarnik {

// Fills elements and captureSlots of `out` (patternText and lastUse are the caller's).
// Returns false for an invalid pattern, leaving `out` without elements.
bool compilePattern(std::string_view pattern, CompiledPattern& out);

}  // namespace zarnik
