// The differential fuzz entry: a script that shows how its tokens were reached is
// caught, and what depends on the clock is taken out or left uncompared.
#include <doctest/doctest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/unit/differential_fuzz_entry.h"

namespace {

using zarnik::testing::Verdict;

// The process id in the name keeps test processes that run at the same time out of each other's
// folder; within one process the path is the same on each call.
std::filesystem::path scratchFolder() {
  return std::filesystem::temp_directory_path() / ("zarnik-differential-test-" + std::to_string(getpid()));
}

// The scripts passed here start with ";", so they run as they stand instead of feeding the
// generator. The folder is removed after the runs have changed back out of it.
Verdict verdictOf(const std::string& script) {
  const auto result = zarnik::testing::differentialFuzzOne(reinterpret_cast<const uint8_t*>(script.data()),
                                                           script.size(), scratchFolder());
  std::filesystem::remove_all(scratchFolder());
  return result.verdict;
}

}  // namespace

TEST_CASE("differential entry: what it compares and what it leaves alone") {
  struct Case {
    const char* what;
    const char* script;
    Verdict expected;
  };
  // ZARNIK_HELD_TOKENS is unset in one run and "0" in the other, so a script that expands it gives
  // two outputs or exit codes. Sleep(20) runs as Abs(20) and @SEC as @CR; Random and TimerInit are
  // refused before a run starts; the endless loop uses up the default 500 ms.
  const Case cases[] = {
      {"an output naming the token budget", ";\nOpt('ExpandEnvStrings', 1)\nConsoleWrite('%ZARNIK_HELD_TOKENS%')\n",
       Verdict::Different},
      {"an exit code from the token budget",
       ";\nOpt('ExpandEnvStrings', 1)\nExit StringLen('%ZARNIK_HELD_TOKENS%')\n", Verdict::Different},
      {"an error report", ";\nConsoleWrite(1 +)\n", Verdict::Same},
      {"a file written and read back in the run's folder",
       ";\n$f = FileOpen('x.txt', 1)\nFileWrite($f, 'a')\nFileClose($f)\nConsoleWrite(FileRead('x.txt', 5) & @LF)\n",
       Verdict::Same},
      {"the clock's macros and Sleep", ";\nSleep(20)\nConsoleWrite(@SEC & @MSEC & @HOUR & @LF)\n", Verdict::Same},
      {"random numbers", ";\nConsoleWrite(Random())\n", Verdict::Inconclusive},
      {"a timer", ";\n$t = TimerInit()\n", Verdict::Inconclusive},
      {"a run stopped by its deadline", ";\nWhile 1\nConsoleWrite('x')\nWEnd\n", Verdict::Inconclusive},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    CHECK(verdictOf(c.script) == c.expected);
  }
}
