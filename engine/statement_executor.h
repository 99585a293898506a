// The statement executor: one script line, decided by its first token. Keywords start
// statements (blocks move the line counter), a variable starts an assignment, a
// function name a call.
#pragma once

namespace zarnik {

struct Engine;
class TokenList;

// Executes the statement that starts at token position start (0 for a whole line,
// later for the statement of a single-line If). lineCounter is the RunLoop's number
// of the next line to run. Returns true after a reported error.
bool executeStatement(Engine& engine, const TokenList& tokens, int start, int& lineCounter);

}  // namespace zarnik
