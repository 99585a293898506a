// Splitting and reading the command line.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/limits.h"
#include "engine/command_line.h"

using namespace zarnik;

// Feeds literal command lines to the splitter and the interpreter and compares the results with
// written-out values. splitCommandLine yields the words and the raw text, and interpretCommandLine
// turns that result into a plan: single-line run, errors to stdout, trace, script arguments.
// withoutProgramName is tested on its own.
TEST_CASE("command-line words follow the quoting rules") {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // A quote inside a word does not end it: ab"c d"e gives the one word abc de, its blank kept. An
  // unclosed quote runs to the end of the line.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b", {"a", "b"}},
      {"  a \t  b  ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"\"\"d\"\"\"", {"\"d\""}},      // ""d"" inside quotes: quote, d, quote
      {"\"\"d\"\"", {"\"d\""}},          // ""d"" : doubled quotes each give one quote
      {"\"\" x", {"", "x"}},             // an empty quoted word before a blank is kept
      {"x \"\"", {"x"}},                 // ... but not at the very end
      {"ab\"c d\"e f", {"abc de", "f"}},
      {"\"unterminated word", {"unterminated word"}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.line);
    CHECK(splitCommandLine(c.line).words == c.words);
  }
}

TEST_CASE("the raw text is kept as given") {
  CHECK(splitCommandLine("  a \"b\"").raw == "  a \"b\"");
}

TEST_CASE("an over-long word ends the command line") {
  // Ten characters too many: the word is cut to exactly the limit, and " next" must not appear as
  // a second word.
  std::string line(MaxCommandLineWordLength + 10, 'x');
  line += " next";
  CommandLineWords words = splitCommandLine(line);
  REQUIRE(words.words.size() == 1);
  CHECK(words.words[0].size() == static_cast<size_t>(MaxCommandLineWordLength));
}

TEST_CASE("the program name is removed from the full command line") {
  // The quotes of the remaining text must survive, since splitting needs them later.
  CHECK(withoutProgramName("prog.exe a b") == "a b");
  CHECK(withoutProgramName("\"C:\\My Dir\\prog.exe\" /c \"x\"") == "/c \"x\"");
  CHECK(withoutProgramName("prog.exe") == "");
  CHECK(withoutProgramName("\"prog.exe\"") == "");
}

TEST_CASE("only the first word selects /c or /ErrorStdOut") {
  auto plan = [](const char* line) { return interpretCommandLine(splitCommandLine(line)); };
  CommandLinePlan c = plan("/C \"ConsoleWrite(1)\" ignored");
  CHECK(c.runSingleLine);
  CHECK(c.singleLine == "ConsoleWrite(1)");
  CHECK(c.scriptArguments.empty());

  // A bare /c still selects the single-line run, so runSingleLine tells it apart, not the empty
  // text.
  CHECK(plan("/c").runSingleLine);
  CHECK(plan("/c").singleLine.empty());

  CommandLinePlan alone = plan("/errorstdout");
  CHECK(alone.errorsToStdout);
  CHECK(alone.scriptArguments.empty());

  CommandLinePlan withArg = plan("/ErrorStdOut one");
  CHECK(withArg.errorsToStdout);
  CHECK(withArg.scriptArguments == std::vector<std::string>{"one"});

  CommandLinePlan later = plan("one /ErrorStdOut");
  CHECK_FALSE(later.errorsToStdout);
  CHECK(later.scriptArguments == std::vector<std::string>{"one", "/ErrorStdOut"});
}

TEST_CASE("the trace is asked for by the word right after /ErrorStdOut") {
  struct Case {
    const char* line;
    bool trace;
    const char* function;
    std::vector<std::string> arguments;
  };
  // A recognised switch leaves the argument list, an unrecognised one stays. "/Trace:" with no
  // name equals "/Trace", and "/Tracer" must not match as a prefix.
  const Case cases[] = {
      {"/ErrorStdOut /Trace one", true, "", {"one"}},
      {"/ErrorStdOut /trace:Fact one", true, "Fact", {"one"}},
      {"/ErrorStdOut /Trace:", true, "", {}},
      {"/Trace one", false, "", {"/Trace", "one"}},
      {"/ErrorStdOut one /Trace", false, "", {"one", "/Trace"}},
      {"/ErrorStdOut /Tracer", false, "", {"/Tracer"}},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.line));
    const CommandLinePlan plan = interpretCommandLine(splitCommandLine(c.line));
    CHECK(plan.trace == c.trace);
    CHECK(plan.traceFunction == c.function);
    CHECK(plan.scriptArguments == c.arguments);
  }
}
