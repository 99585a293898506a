// Shutdown's codes: what each one does on the NT family and on Windows 95/98/ME,
// without shutting anything down.
#include <doctest/doctest.h>

#include "system/processes.h"

using namespace zarnik;

TEST_CASE("planShutdown reads the code") {
  using Action = ShutdownPlan::Action;
  struct Case {
    int32_t code;
    bool windows9x;
    Action action;
    uint32_t flags;
    bool closeFirst;
  } cases[] = {
      {0, false, Action::ExitWindows, 0, false},
      {1 + 4, false, Action::ExitWindows, 5, false},
      {32, false, Action::Suspend, 0, false},
      {64, false, Action::Hibernate, 0, false},
      {32 + 4, false, Action::ExitWindows, 36, false},  // only 32 alone suspends
      {64 + 8, false, Action::ExitWindows, 72, false},
      {2 + 4, true, Action::ExitWindows, 2, true},     // force is done by hand there
      {32 + 4, true, Action::Suspend, 0, true},
      {8, true, Action::ExitWindows, 8, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.code);
    CAPTURE(c.windows9x);
    const ShutdownPlan plan = planShutdown(c.code, c.windows9x);
    CHECK(plan.action == c.action);
    CHECK(plan.exitFlags == c.flags);
    CHECK(plan.closeWindowsFirst == c.closeFirst);
  }
}
