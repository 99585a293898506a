// Command-line splitting and interpretation at start-up. Only the first word is
// examined for "/c" and "/ErrorStdOut".
// Two double quotes put one quote into a word, except where they stand alone as a
// whole word: that is the usual way to pass an empty argument, so it gives an empty
// word (kept before a blank, dropped at the very end like any empty last word).
#include "engine/command_line.h"

#include <strings.h>

#include "core/limits.h"

namespace zarnik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CommandLineWords splitCommandLine(std::string_view commandLine) {
  CommandLineWords result;
  result.raw = std::string(commandLine);
  size_t i = 0;
  while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
  std::string word;
  bool quoted = false;
  auto store = [&](std::string&& w) {
    if (result.words.size() < static_cast<size_t>(MaxCommandLineWords)) result.words.push_back(std::move(w));
  };
  while (i < commandLine.size()) {
    const char c = commandLine[i];
    if (isBlank(c) && !quoted) {
      store(std::move(word));
      word.clear();
      while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
      continue;
    }
    if (c == '"') {
      const bool pair = i + 1 < commandLine.size() && commandLine[i + 1] == '"';
      const bool pairIsWholeWord = pair && !quoted && word.empty() &&
                                   (i + 2 == commandLine.size() || isBlank(commandLine[i + 2]));
      if (pairIsWholeWord) {
        i += 2;  // "" standing alone is an empty word, not a quote character
      } else if (pair) {
        word.push_back('"');
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    } else {
      word.push_back(c);
      ++i;
    }
    if (word.size() >= static_cast<size_t>(MaxCommandLineWordLength)) {
      store(std::move(word));  // an over-long word is the last one; the rest is ignored
      return result;
    }
  }
  if (!word.empty()) store(std::move(word));
  return result;
}

std::string_view withoutProgramName(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') ++i;
    if (i < line.size()) ++i;
  }
  while (i < line.size() && !isBlank(line[i])) ++i;
  if (i < line.size()) ++i;  // the one separator after the program name
  return line.substr(i);
}

CommandLinePlan interpretCommandLine(const CommandLineWords& commandLine) {
  CommandLinePlan plan;
  const std::vector<std::string>& words = commandLine.words;
  if (words.empty()) return plan;
  size_t first = 0;
  if (strcasecmp(words[0].c_str(), "/c") == 0) {
    plan.runSingleLine = true;
    if (words.size() > 1) plan.singleLine = words[1];
    return plan;
  }
  if (strcasecmp(words[0].c_str(), "/ErrorStdOut") == 0) {
    plan.errorsToStdout = true;
    first = 1;
    // The trace is a tool of the terminal, so it comes only with reports there.
    if (words.size() > 1 && strncasecmp(words[1].c_str(), "/Trace", 6) == 0 &&
        (words[1].size() == 6 || words[1][6] == ':')) {
      plan.trace = true;
      if (words[1].size() > 7) plan.traceFunction = words[1].substr(7);
      first = 2;
    }
  }
  plan.scriptArguments.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
  return plan;
}

}  // namespace zarnik
