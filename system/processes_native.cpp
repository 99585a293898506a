// The process built-ins in the native build.
// The native build has no Windows to do them with (see windows_only.h).
#include "system/processes.h"
#include "engine/engine.h"
#include "engine/wait_conditions.h"
#include "system/windows_only.h"

namespace zarnik {

int builtinRun(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "Run"); }
int builtinRunWait(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RunWait"); }
int builtinRunAsSet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "RunAsSet"); }
int builtinProcessExists(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProcessExists"); }
int builtinProcessClose(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProcessClose"); }
int builtinProcessWait(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProcessWait"); }
int builtinProcessWaitClose(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProcessWaitClose"); }
int builtinProcessList(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProcessList"); }
int builtinProcessSetPriority(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ProcessSetPriority"); }
int builtinShutdown(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "Shutdown"); }

// No built-in enters a process wait here; if one ever did, the script stops rather
// than wait on a made-up answer.
ProcessPresence processWaitPresence(Engine& engine) {
  windowsOnly(engine, "ProcessWait");
  return ProcessPresence::Unknown;
}

bool childProcessEnded(Engine& engine) {
  windowsOnly(engine, "RunWait");
  return false;
}

}  // namespace zarnik
