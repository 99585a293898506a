// The check runs the run-time's own preparation passes on an engine that collects
// its reports instead of showing them, so it can never disagree with the run-time
// about what preparation refuses. Argument counts are the one thing it adds: the
// run-time finds a wrong count only when the call runs.
#include "engine/script_check.h"

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "core/builtin_handler.h"
#include "core/script_loader.h"
#include "core/token_cache.h"
#include "engine/engine.h"
#include "engine/user_functions.h"

namespace zarnik {
namespace {

// The arguments between the parenthesis at `open` and its partner, counted as a call
// counts them: expressions separated by commas, where a comma before the closing
// parenthesis ends the list. False when the list cannot be counted that way (no
// partner, an empty argument): such a call fails with another error when it runs.
bool countArguments(const TokenList& tokens, int open, int& count) {
  std::vector<bool> emptyArguments{true};
  int depth = 0;
  for (int i = open + 1;; ++i) {
    const Token& token = tokens.at(i);
    if (token.is(TokenType::EndOfLine)) return false;
    if (token.is(TokenType::LeftParen) || token.is(TokenType::LeftBracket)) {
      ++depth;
    } else if (token.is(TokenType::RightParen) || token.is(TokenType::RightBracket)) {
      if (depth == 0) {
        if (!token.is(TokenType::RightParen)) return false;
        break;
      }
      --depth;
      emptyArguments.back() = false;
      continue;
    } else if (depth == 0 && token.is(TokenType::Comma)) {
      emptyArguments.push_back(true);
      continue;
    }
    emptyArguments.back() = false;
  }
  const size_t commas = emptyArguments.size() - 1;
  for (size_t k = 0; k < commas; ++k) {
    if (emptyArguments[k]) return false;
  }
  count = static_cast<int>(emptyArguments.back() ? commas : commas + 1);
  return true;
}

void checkArgumentCounts(Engine& engine) {
  TokenListRef tokens;
  const int count = engine.lines.count();
  for (int line = 1; line <= count; ++line) {
    engine.currentLine = line;
    if (tokenizeLine(engine, line, tokens)) continue;  // preparation has reported it
    for (int i = 0; i < tokens->count(); ++i) {
      const Token& name = tokens->at(i);
      int arguments = 0;
      if (!name.is(TokenType::Builtin) || !tokens->at(i + 1).is(TokenType::LeftParen) ||
          !countArguments(*tokens, i + 1, arguments)) {
        continue;
      }
      const BuiltinEntry& entry = builtinEntry(name.int32);
      if (arguments < entry.minArgs || arguments > entry.maxArgs) {
        reportError(engine, MessageId::WrongParameterCount, name.column);
      }
    }
  }
}

// Where a column of a stored line lies in the sources: in the physical line whose
// piece holds it (a continued line is several pieces).
CheckFinding locate(const AssembledScript& script, const ScriptLines& lines,
                    const std::vector<StoredLineOrigin>& origins, const CollectedError& error) {
  CheckFinding finding;
  finding.message = error.message;
  finding.file = script.displayNames.empty() ? std::string() : script.displayNames[0];
  if (error.line < 1 || error.line > static_cast<int>(origins.size())) return finding;
  const StoredLineOrigin& pieces = origins[static_cast<size_t>(error.line - 1)];
  const size_t column = error.column < 0 ? 0 : static_cast<size_t>(error.column);
  size_t piece = 0;
  while (piece + 1 < pieces.size() && pieces[piece + 1].storedColumn <= column) ++piece;
  const size_t pieceEnd =
      piece + 1 < pieces.size() ? pieces[piece + 1].storedColumn : lines.lineText(error.line)->size();
  const size_t offset = std::min(column, std::max(pieceEnd, pieces[piece].storedColumn)) - pieces[piece].storedColumn;
  const size_t position = pieces[piece].textOffset + offset;
  SourceLocator locator(script.sources, script.text);
  const SourceLocation where = locator.locate(position);
  if (where.file >= 0) finding.file = script.displayNames[static_cast<size_t>(where.file)];
  finding.line = where.line;
  finding.column = static_cast<int>(position - where.lineStart) + 1;
  return finding;
}

}  // namespace

std::vector<CheckFinding> checkScript(const AssembledScript& script) {
  auto engine = std::make_unique<Engine>();
  std::vector<StoredLineOrigin> origins;
  loadScriptText(engine->lines, script.text, -1, &script.sources, &origins);
  engine->lines.finishLoading();
  std::vector<CollectedError> collected;
  engine->collectedErrors = &collected;
  prepareScript(*engine);
  checkArgumentCounts(*engine);

  // The passes look at the same lines: a lexical error, for one, is met by each.
  std::stable_sort(collected.begin(), collected.end(),
                   [](const CollectedError& a, const CollectedError& b) { return a.line < b.line; });
  std::vector<CheckFinding> findings;
  std::set<std::tuple<int, int, std::string>> seen;
  for (const CollectedError& error : collected) {
    if (seen.insert({error.line, error.column, error.message}).second) {
      findings.push_back(locate(script, engine->lines, origins, error));
    }
  }
  return findings;
}

std::string formatFinding(const CheckFinding& finding) {
  return finding.file + ":" + std::to_string(finding.line) + ":" + std::to_string(finding.column) + ": " +
         finding.message;
}

std::string formatAssemblyError(const AssemblyError& error) {
  std::string text = error.file;
  text += ':';
  text += std::to_string(error.line);
  if (error.column > 0) {
    text += ':';
    text += std::to_string(error.column);
  }
  text += ": ";
  text += error.message;
  return text;
}

}  // namespace zarnik
