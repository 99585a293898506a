// An exception that nothing catches, thrown while the guard lives, ends the process as
// a fatal error: its report where the script's errors go, exit code 1. Each case runs
// in a child process, which it ends.
#include <doctest/doctest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/uncaught_exception_guard.h"

using namespace zarnik;

namespace {

struct ChildEnd {
  int exitCode = -1;  // -1: ended by a signal
  std::string out;
  std::string err;
};

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

void (*childBody)() = nullptr;

// Runs body in a child with a guard over an engine whose reports go to standard output
// or not. The body runs on a thread of its own, where nothing (no test framework) can
// catch what it throws.
ChildEnd runGuarded(bool errorsToStdout, void (*body)()) {
  int out[2], err[2];
  REQUIRE(pipe(out) == 0);
  REQUIRE(pipe(err) == 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  REQUIRE(child >= 0);
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    auto engine = std::make_unique<Engine>();
    engine->host.errorsToStdout = errorsToStdout;
    const UncaughtExceptionGuard guard(*engine);
    childBody = body;
    pthread_t thread;
    pthread_create(&thread, nullptr, [](void*) -> void* {
      childBody();
      return nullptr;
    }, nullptr);
    pthread_join(thread, nullptr);
    std::_Exit(0);
  }
  close(out[1]);
  close(err[1]);
  ChildEnd end;
  end.err = drain(err[0]);
  end.out = drain(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

[[gnu::noinline]] void throwInside() { throw std::runtime_error("inside"); }

}  // namespace

TEST_CASE("an exception that escapes the run is reported as an internal error with exit code 1") {
  struct Case {
    const char* name;
    bool errorsToStdout;
    void (*body)();
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"a library exception, to standard output", true,
       [] { throw std::out_of_range("basic_string::replace: __pos (which is 9) > this->size() (which is 3)"); },
       "Internal error: basic_string::replace: __pos (which is 9) > this->size() (which is 3).\n", ""},
      {"a library exception, to the error box (standard error natively)", false,
       [] { throw std::length_error("basic_string::_M_create"); }, "",
       "[Zarnik Error]\nInternal error: basic_string::_M_create.\n"},
      {"something that is no std::exception", true, [] { throw 42; },
       "Internal error: an exception without a description.\n", ""},
      {"an exception leaving a noexcept function", true,
       [] { []() noexcept { throwInside(); }(); }, "Internal error: inside.\n", ""},
      {"terminate without an exception", true, [] { std::terminate(); },
       "Internal error: the run-time was stopped without an exception.\n", ""},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    const ChildEnd end = runGuarded(c.errorsToStdout, c.body);
    CHECK(end.exitCode == 1);
    CHECK(end.out == c.out);
    CHECK(end.err == c.err);
  }
}

TEST_CASE("the guard gives the terminate handler back when it ends") {
  const std::terminate_handler before = std::get_terminate();
  {
    Engine engine;
    const UncaughtExceptionGuard guard(engine);
    CHECK((std::get_terminate() != before));
  }
  CHECK((std::get_terminate() == before));
}
