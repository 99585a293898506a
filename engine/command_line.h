// CommandLineWords: the command line (without the program name) split into words by
// the run-time's own rules, and how start-up reads them: "/c LINE" runs one line,
// "/ErrorStdOut" sends error reports to standard output, the rest are the script's
// arguments ($CmdLine).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarnik {

struct CommandLineWords {
  std::string raw;                 // $CmdLineRaw
  std::vector<std::string> words;  // at most MaxCommandLineWords
};

// Blanks (space, tab) outside double quotes separate words; "" inside a word is one
// double quote, a lone " toggles quoting; a word is cut at MaxCommandLineWordLength
// characters and ends the line.
CommandLineWords splitCommandLine(std::string_view commandLine);

// The command line as Windows hands it over, without the program name.
std::string_view withoutProgramName(std::string_view fullCommandLine);

struct CommandLinePlan {
  bool runSingleLine = false;      // /c
  std::string singleLine;
  bool errorsToStdout = false;     // /ErrorStdOut
  bool trace = false;              // /Trace or /Trace:NAME right after /ErrorStdOut
  std::string traceFunction;
  std::vector<std::string> scriptArguments;
};

CommandLinePlan interpretCommandLine(const CommandLineWords& words);

}  // namespace zarnik
