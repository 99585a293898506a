// planSearch: what every match of a compiled pattern must look like, so that a search
// need not try each start position of a long text in turn.
//
// A match from start s consumes the text from s on, element by element, so:
//   - it is between minWidth and maxWidth characters long; with the end anchor on the
//     outer list it ends at the end of the text, so s lies in [length - maxWidth,
//     length - minWidth];
//   - unless the pattern can match nothing at all, its first character is one a first
//     consuming element accepts (`first`), and while the elements from the start take
//     a fixed number of characters each, the characters after it are known as well
//     (`prefix`);
//   - a run of plain characters in the outer list, each taken an exact number of times,
//     appears in the text between literalMinOffset and literalMaxOffset characters
//     after s; a fast substring search finds the places where that can be.
// All three only ever rule start positions out; the matcher still decides each one
// that is left, so results, captures and the order of attempts stay as they were.
#pragma once

#include "text/regex_pattern.h"

namespace zarnik {

// Fills pattern.plan from pattern.elements.
void planSearch(CompiledPattern& pattern);

}  // namespace zarnik
