// The statement executor: a statement decided by its first token. Dim, ReDim, Local,
// Global, Const and Exit start statements, a variable an assignment, a function name
// a call; blocks, loop control and Return are laid out by the body compiler.
#pragma once

namespace zarnik {

struct Engine;
class TokenList;
class Variant;

// Executes the statement that starts at token position start (0 for a whole line,
// later for the statement of a single-line If): a declaration, an assignment, a call
// or Exit; any other keyword reports that it cannot start a statement. Returns true
// after a reported error.
bool executeStatement(Engine& engine, const TokenList& tokens, int start);

// An assignment from its target, the Variable token at start: "$name = expression" or
// an element of an array. The first assignment to a name declares it before the
// right-hand side runs. Returns true after a reported error.
bool executeAssignment(Engine& engine, const TokenList& tokens, int start);

// Reports "Illegal text at the end of statement" unless the line ends at pos.
bool expectEnd(Engine& engine, const TokenList& tokens, int pos);

// A For line from its variable at namePos: the variable is declared or checked and
// given its start value; limit and step (1 when the line names none) are read and the
// line must end after them. True after a report. Each evaluation may run code, so a
// caller looks the variable up again afterwards.
bool readForLine(Engine& engine, const TokenList& tokens, int namePos, Variant& limit, Variant& step);

// The For test: with a step of 0 or more the loop runs while variable <= limit, with a
// negative step while variable >= limit.
bool forContinues(const Variant& variable, const Variant& limit, const Variant& step);

}  // namespace zarnik
