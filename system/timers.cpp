// Timestamps are raw counter values carried as Double, so a script can keep them in
// variables and compare them; the counter's rate only matters for TimerDiff. Without a
// counter neither function sets a result, which stays the dispatcher's 1.
#include "system/timers.h"

#include "core/platform.h"
#include "core/variant.h"

namespace zarnik {

int builtinTimerInit(Engine&, VariantList&, Variant& result) {
  int64_t count = 0;
  if (platform::performanceCounter(count)) result.setDouble(static_cast<double>(count));
  return 0;
}

int builtinTimerDiff(Engine&, VariantList& args, Variant& result) {
  int64_t count = 0, frequency = 0;
  if (platform::performanceCounter(count) && platform::performanceFrequency(frequency)) {
    result.setDouble((static_cast<double>(count) - args[0].toDouble()) / static_cast<double>(frequency) * 1000.0);
  }
  return 0;
}

}  // namespace zarnik
