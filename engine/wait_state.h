// What the idle step advances between lines: the pending wait of a waiting built-in
// and the periodically called (adlib) function.
#pragma once

#include <cstdint>
#include <string>

namespace zarnik {

struct WaitState {
  uint32_t timeout = 0;  // milliseconds; 0 waits without limit
  uint32_t start = 0;    // tick count when the wait began
  // Process waits and RunWait.
  std::string processName;
  uint32_t processTimeout = 0;
  uint32_t processStart = 0;
  uintptr_t childProcess = 0;  // the process handle RunWait waits on
};

struct AdlibState {
  std::string functionName;
  bool enabled = false;
  bool running = false;
  uint32_t lastRun = 0;
  uint32_t period = 250;
  bool guiEventRunning = false;
};

// Milliseconds from start to now on the wrapping 32-bit tick counter.
inline uint32_t elapsedSince(uint32_t start, uint32_t now) {
  return now >= start ? now - start : (0xFFFFFFFFu - start) + now;
}

}  // namespace zarnik
