// The reading of Shutdown's code, apart from the calls that act on it.
#include "system/processes.h"

namespace zarnik {

ShutdownPlan planShutdown(int32_t code, bool windows9x) {
  constexpr int32_t Force = 4;
  ShutdownPlan plan;
  if (windows9x && (code & Force)) {
    code &= ~Force;
    plan.closeWindowsFirst = true;
  }
  if (code == 32) {
    plan.action = ShutdownPlan::Action::Suspend;
  } else if (code == 64) {
    plan.action = ShutdownPlan::Action::Hibernate;
  } else {
    plan.exitFlags = static_cast<uint32_t>(code);
  }
  return plan;
}

}  // namespace zarnik
