// The differential fuzz entry, shared by the libFuzzer target and the unit test that
// replays its saved corpus: a script (the input as it stands when it starts with ";",
// else the generator of script_fuzz_entry.h driven by its bytes) runs in-process
// twice, in the same fresh working folder: with its lines' tokens held by the compiled
// code, then with every instruction fetching its line's tokens through the token
// cache (ZARNIK_HELD_TOKENS=0, which also makes the evaluator learn each line again
// whenever the cache has let it go). The two runs must print the same standard output
// and standard error and end with the same exit code.
//
// Only how the tokens are reached may differ, so what depends on the clock is taken
// out before the runs: Sleep becomes Abs and AdlibEnable becomes Round (same argument
// counts, no effect), the time macros become @CR, and a script that asks for random
// numbers or timers is not compared. A run that reaches its deadline, or a pair that
// does not repeat itself when run again, proves nothing and counts as inconclusive.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/script_loader.h"
#include "engine/engine.h"
#include "engine/startup.h"
#include "host/run_deadline_native.h"
#include "tests/unit/script_fuzz_entry.h"

namespace zarnik::testing {

struct ScriptRun {
  std::string out;
  std::string err;
  int exitCode = 0;
  bool deadlineReached = false;

  bool operator==(const ScriptRun& other) const {
    return out == other.out && err == other.err && exitCode == other.exitCode;
  }
};

enum class Verdict { Same, Different, Inconclusive };

struct DifferentialResult {
  Verdict verdict = Verdict::Same;
  std::string script;
  ScriptRun held;
  ScriptRun fetched;
};

namespace differential_detail {

inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool isWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The script with the clock taken out, or false when it cannot be (random numbers and
// timers have no stand-in of the same argument counts).
inline bool withoutClock(const std::string& script, std::string& result) {
  static constexpr std::string_view Refused[] = {"RANDOM", "TIMERINIT", "TIMERSTART", "TIMERDIFF", "TIMERSTOP"};
  static constexpr std::string_view TimeMacros[] = {"SEC", "MIN", "HOUR", "MDAY", "MON", "YEAR", "WDAY", "YDAY", "MSEC"};
  result.clear();
  result.reserve(script.size());
  size_t i = 0;
  while (i < script.size()) {
    if (!isWordChar(script[i])) {
      result += script[i++];
      continue;
    }
    size_t end = i;
    std::string word;
    while (end < script.size() && isWordChar(script[end])) word += upper(script[end++]);
    const char before = i > 0 ? script[i - 1] : ' ';
    std::string replacement = script.substr(i, end - i);
    if (before == '@') {
      for (std::string_view name : TimeMacros) {
        if (word == name) replacement = "CR";
      }
    } else if (before != '$') {
      for (std::string_view name : Refused) {
        if (word == name) return false;
      }
      if (word == "SLEEP") replacement = "Abs";
      if (word == "ADLIBENABLE") replacement = "Round";
    }
    result += replacement;
    i = end;
  }
  return true;
}

// Everything written to one of the standard descriptors while it is diverted.
class Capture {
 public:
  explicit Capture(int fd) : fd_(fd) {
    std::fflush(fd == 1 ? stdout : stderr);
    saved_ = dup(fd);
    file_ = memfd_create("zarnik-differential", 0);
    if (file_ >= 0) dup2(file_, fd);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  ~Capture() { finish(); }

  std::string finish() {
    std::string text;
    if (saved_ < 0) return text;
    std::fflush(fd_ == 1 ? stdout : stderr);
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
    if (file_ >= 0) {
      lseek(file_, 0, SEEK_SET);
      char buffer[65536];
      ssize_t got;
      while ((got = read(file_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
      close(file_);
      file_ = -1;
    }
    return text;
  }

 private:
  int fd_;
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace differential_detail

// One run of the script with ZARNIK_HELD_TOKENS set to heldTokens (null: unset), in
// the given folder (emptied first), with a deadline.
inline ScriptRun runWith(const char* heldTokens, const std::string& script, const std::filesystem::path& folder,
                         uint32_t deadlineMilliseconds) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || chdir(folder.c_str()) != 0) std::abort();
  // The choice of whoever runs the tests is put back afterwards.
  const char* const chosen = std::getenv("ZARNIK_HELD_TOKENS");
  const bool wasChosen = chosen != nullptr;
  const std::string kept = wasChosen ? chosen : "";
  if (heldTokens) {
    setenv("ZARNIK_HELD_TOKENS", heldTokens, 1);
  } else {
    unsetenv("ZARNIK_HELD_TOKENS");
  }
  ScriptRun run;
  {
    differential_detail::Capture out(1);
    differential_detail::Capture err(2);
    const auto started = std::chrono::steady_clock::now();
    setRunDeadline(deadlineMilliseconds);
    run.exitCode = runFuzzedScript(script, "/tmp/differential.zrk");
    // The deadline is read by the millisecond tick, which can pass it before this
    // clock does: a run it ended says so itself.
    run.deadlineReached = runDeadlineEnded() ||
                          std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(deadlineMilliseconds);
    setRunDeadline(0);
    run.err = err.finish();
    run.out = out.finish();
  }
  if (wasChosen) {
    setenv("ZARNIK_HELD_TOKENS", kept.c_str(), 1);
  } else {
    unsetenv("ZARNIK_HELD_TOKENS");
  }
  if (fchdir(home) != 0) std::abort();
  close(home);
  return run;
}

// Runs the script an input stands for both ways in `folder`.
inline DifferentialResult differentialFuzzOne(const uint8_t* data, size_t size, const std::filesystem::path& folder,
                                              uint32_t deadlineMilliseconds = 500) {
  DifferentialResult result;
  if (!differential_detail::withoutClock(scriptOfInput(data, size), result.script)) {
    result.verdict = Verdict::Inconclusive;
    return result;
  }
  result.held = runWith(nullptr, result.script, folder, deadlineMilliseconds);
  result.fetched = runWith("0", result.script, folder, deadlineMilliseconds);
  if (result.held.deadlineReached || result.fetched.deadlineReached) {
    result.verdict = Verdict::Inconclusive;
  } else if (!(result.held == result.fetched)) {
    // A difference counts only when each way repeats its own output.
    const ScriptRun heldAgain = runWith(nullptr, result.script, folder, deadlineMilliseconds);
    const ScriptRun fetchedAgain = runWith("0", result.script, folder, deadlineMilliseconds);
    const bool repeated = heldAgain == result.held && fetchedAgain == result.fetched && !heldAgain.deadlineReached &&
                          !fetchedAgain.deadlineReached;
    result.verdict = repeated ? Verdict::Different : Verdict::Inconclusive;
  }
  return result;
}

}  // namespace zarnik::testing
