// The last guard of a run. Failures are returned, never thrown, but the C++ library
// can still throw (a position it refuses, a length it cannot hold), and an exception
// that nothing catches would end the process through the library's abort: a message
// about "terminate" at best, nothing at all from a GUI executable. While the guard
// lives, such an exception ends the process as a fatal error does instead: "Internal
// error: WHAT." where the script's error reports go (standard output under
// /ErrorStdOut, else the error box) and exit code 1.
//
// The entry points hold one around the whole run; the fuzz harnesses do not, so that
// an escaping exception still stops them as a crash with its input saved.
#pragma once

#include <exception>
#include <string>

namespace zarnik {

struct Engine;

class UncaughtExceptionGuard {
 public:
  explicit UncaughtExceptionGuard(const Engine& engine);
  ~UncaughtExceptionGuard();
  UncaughtExceptionGuard(const UncaughtExceptionGuard&) = delete;
  UncaughtExceptionGuard& operator=(const UncaughtExceptionGuard&) = delete;

 private:
  std::terminate_handler previous_;
};

// The report for the exception being handled (or for a terminate without one).
std::string uncaughtExceptionText();

}  // namespace zarnik
