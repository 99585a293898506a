// Process built-ins: starting programs (Run, RunWait, under another account after
// RunAsSet), finding, waiting for, listing, re-prioritising and ending processes, and
// shutting the system down.
#pragma once

#include <cstdint>

#include "core/builtin_handler.h"

namespace zarnik {

int builtinRun(Engine& engine, VariantList& args, Variant& result);
int builtinRunWait(Engine& engine, VariantList& args, Variant& result);
int builtinRunAsSet(Engine& engine, VariantList& args, Variant& result);
int builtinProcessExists(Engine& engine, VariantList& args, Variant& result);
int builtinProcessClose(Engine& engine, VariantList& args, Variant& result);
int builtinProcessWait(Engine& engine, VariantList& args, Variant& result);
int builtinProcessWaitClose(Engine& engine, VariantList& args, Variant& result);
int builtinProcessList(Engine& engine, VariantList& args, Variant& result);
int builtinProcessSetPriority(Engine& engine, VariantList& args, Variant& result);
int builtinShutdown(Engine& engine, VariantList& args, Variant& result);

// What Shutdown does with a code: 32 alone suspends and 64 alone hibernates; anything
// else goes to ExitWindowsEx as its flags. On Windows 95/98/ME the force flag (4) is
// taken off first and done by closing every window beforehand, so 36 suspends there.
struct ShutdownPlan {
  enum class Action { ExitWindows, Suspend, Hibernate };
  Action action = Action::ExitWindows;
  uint32_t exitFlags = 0;
  bool closeWindowsFirst = false;
};
ShutdownPlan planShutdown(int32_t code, bool windows9x);

}  // namespace zarnik
