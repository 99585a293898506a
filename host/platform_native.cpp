// The platform seam for the native build: standard streams and the C++ clock.
// The error "box" goes to standard error, since there is no desktop to show it on.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "core/memory_ceiling.h"
#include "core/messages.h"
#include "core/platform.h"
#include "host/out_of_memory_native.h"

namespace zarnik::platform {

// Serves output, message texts, clocks and waits from the standard library. Writes are flushed at
// once, so text is out before the process can end abruptly. The clock functions share
// steady_clock, so setting the system time does not disturb them, and a counter difference divided
// by the frequency gives seconds.
void writeStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void writeStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void showErrorBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

namespace {
volatile std::sig_atomic_t outOfMemoryEntered = 0;
OutOfMemoryReport outOfMemoryReport = nullptr;
const void* outOfMemoryReportContext = nullptr;
OutOfMemoryAction outOfMemoryAction = nullptr;
}  // namespace

void setOutOfMemoryReport(OutOfMemoryReport report, const void* context) {
  outOfMemoryReport = report;
  outOfMemoryReportContext = context;
}

void outOfMemory() {
  // What the report writes must not meet the ceiling again. (The fuzz harnesses count
  // no ceiling; their action leaves the run and goes on with another, so the flag is
  // set only for a process that ends here.)
  memory_ceiling::lift();
  static const char message[] = "Error allocating memory.\n";
  std::fflush(stdout);
  if (outOfMemoryReport) {
    outOfMemoryReport(outOfMemoryReportContext);
  } else {
    std::fputs(message, stderr);
    std::fflush(stderr);
  }
  if (outOfMemoryAction) outOfMemoryAction();
  outOfMemoryEntered = 1;
  std::_Exit(1);
}

bool outOfMemoryInProgress() { return outOfMemoryEntered != 0; }

std::string catalogueText(int id) {
  switch (id) {
#define ZARNIK_MESSAGE_CASE(number, name, text) \
  case number:                                  \
    return text;
    ZARNIK_MESSAGES(ZARNIK_MESSAGE_CASE)
#undef ZARNIK_MESSAGE_CASE
  }
  return {};
}

uint64_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// A 64-bit process's address space is bound only by a limit put on it (prlimit --as).
uint64_t addressSpaceBytes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<uint64_t>(limit.rlim_cur);
}

uint32_t tickCount() {
  using namespace std::chrono;
  // Keeps the low 32 bits: the count wraps after 2^32 ms, about 49.7 days, so intervals need
  // unsigned subtraction.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool performanceCounter(int64_t& count) {
  count = std::chrono::steady_clock::now().time_since_epoch().count();
  return true;
}

bool performanceFrequency(int64_t& frequency) {
  using Period = std::chrono::steady_clock::period;
  frequency = Period::den / Period::num;
  return true;
}

void sleepMilliseconds(uint32_t milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

void delay(int32_t milliseconds) {
  if (milliseconds < 0) return;
  if (milliseconds >= 10 || milliseconds == 0) {
    sleepMilliseconds(static_cast<uint32_t>(milliseconds));
    return;
  }
  // Waits of 1 to 9 ms yield until the end time, because a sleep can overrun by more than so short
  // a wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

}  // namespace zarnik::platform

namespace zarnik {

void setOutOfMemoryAction(OutOfMemoryAction action) { platform::outOfMemoryAction = action; }

}  // namespace zarnik
