// Keeps the script answerable during a built-in that runs for long (a huge repeat
// count of keys or clicks): now and then it lets the host window run, so that the
// tray menu can pause or end the script.
#pragma once

#include <cstdint>

namespace zarnik {

struct Engine;

class LongWork {
 public:
  explicit LongWork(Engine& engine);
  // False once the script has been stopped; while it is paused, waits here.
  bool keepGoing();

 private:
  Engine& engine_;
  uint32_t lastPump_;
  bool stopped_ = false;
};

}  // namespace zarnik
