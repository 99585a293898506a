// The terminate handler behind UncaughtExceptionGuard.
#include "engine/uncaught_exception_guard.h"

#include <cstdlib>
#include <stdexcept>

#include "core/platform.h"
#include "engine/engine.h"
#include "core/messages.h"

namespace zarnik {
namespace {

// Null unless a guard is alive. The destructor resets it to null rather than to an earlier engine,
// so guards must not nest.
const Engine* guardedEngine = nullptr;

[[noreturn]] void endOnUncaughtException() {
  // A second failure while reporting the first ends the process at once.
  static bool entered = false;
  if (entered) std::_Exit(1);
  entered = true;
  const std::string text = uncaughtExceptionText();
  if (guardedEngine == nullptr || guardedEngine->host.errorsToStdout) {
    platform::writeStandardOutput(text + "\n");
  } else {
    platform::showErrorBox(text, messageText(MessageId::ErrorCaption));
  }
  // Skips destructors and atexit handlers, so no more program code runs on the broken state; a
  // terminate handler may not return.
  std::_Exit(1);
}

}  // namespace

std::string uncaughtExceptionText() {
  std::string what = "an exception without a description";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      // Rethrowing gives the catch clauses the exception's type; one not derived from
      // std::exception keeps the initial text.
      std::rethrow_exception(current);
    } catch (const std::exception& exception) {
      what = exception.what();
    } catch (...) {
    }
  } else {
    // Reached when std::terminate runs with no exception in flight, as when a joinable std::thread
    // is destroyed.
    what = "the run-time was stopped without an exception";
  }
  return "Internal error: " + what + ".";
}

UncaughtExceptionGuard::UncaughtExceptionGuard(const Engine& engine) {
  guardedEngine = &engine;
  previous_ = std::set_terminate(endOnUncaughtException);
}

UncaughtExceptionGuard::~UncaughtExceptionGuard() {
  // Undoes the constructor in reverse, so this handler is never installed without its engine.
  std::set_terminate(previous_);
  guardedEngine = nullptr;
}

}  // namespace zarnik
