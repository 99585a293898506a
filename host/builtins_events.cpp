// Sleep and the adlib function. A sleep never loops by itself: it sets the Sleeping
// state and runs a nested run loop, whose idle step ends it when the time is up, so
// hot keys, the adlib function and GUI events keep running meanwhile.
#include "host/builtins_events.h"

#include "core/platform.h"
#include "core/variant.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/run_loop.h"
#include "engine/safepoint.h"
#include "engine/user_functions.h"

namespace zarnik {

int builtinSleep(Engine& engine, VariantList& args, Variant&) {
  const int32_t milliseconds = args[0].toInt32();
  if (milliseconds <= 0) {
    platform::sleepMilliseconds(0);
    return 0;
  }
  engine.wait.start = platform::tickCount();
  engine.wait.timeout = static_cast<uint32_t>(milliseconds);
  engine.runState = RunState::Sleeping;
  runLoop(engine, 0);
  return 0;
}

int builtinAdlibEnable(Engine& engine, VariantList& args, Variant&) {
  engine.adlib.enabled = false;
  const std::string name = args[0].toText();
  if (engine.functions.find(upperAscii(name)) == nullptr) {
    reportError(engine, MessageId::UnknownFunction, -1);
    return 1;
  }
  engine.adlib.functionName = name;
  engine.adlib.lastRun = platform::tickCount();
  const int32_t period = args.count() > 1 ? args[1].toInt32() : 0;
  engine.adlib.period = period > 0 ? static_cast<uint32_t>(period) : 250;
  engine.adlib.enabled = true;
  requestIdleStep(engine);  // the line check learns when the function comes due
  return 0;
}

int builtinAdlibDisable(Engine& engine, VariantList&, Variant&) {
  engine.adlib.enabled = false;
  return 0;
}

}  // namespace zarnik
