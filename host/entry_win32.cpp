// The process entry of the Windows run-time: out-of-memory handling and the memory
// ceiling, the guard against exceptions that nothing caught, the foreground lock
// time-out, and the run of the script packed into this executable (or the /c line)
// with its exit code, and the exit record for whoever asked for one.
#include <windows.h>

#include <memory>
#include <new>

#include "core/limits.h"
#include "core/memory_ceiling.h"
#include "core/platform.h"
#include "engine/command_line.h"
#include "engine/engine.h"
#include "engine/startup.h"
#include "engine/uncaught_exception_guard.h"
#include "host/exit_record_win32.h"

namespace {

// Lets the script bring windows to the front: the system's foreground lock time-out is
// set to 0 for the run and restored afterwards. The change is not broadcast: the
// system reads the value itself, and a broadcast is a SendMessage to every top-level
// window, which deadlocks two scripts that start and end at the same moment (each
// waits for the other's busy thread).
class ForegroundLockGuard {
 public:
  ForegroundLockGuard() {
    if (!SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &saved_, 0)) return;
    active_ = SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0) != 0;
  }
  ~ForegroundLockGuard() {
    if (active_) {
      SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<UINT_PTR>(saved_)), 0);
    }
  }
  ForegroundLockGuard(const ForegroundLockGuard&) = delete;
  ForegroundLockGuard& operator=(const ForegroundLockGuard&) = delete;

 private:
  DWORD saved_ = 0;
  bool active_ = false;
};

std::string moduleFileName() {
  char path[zarnik::MaxPathLength] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length < sizeof path ? length : 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::set_new_handler([] { zarnik::platform::outOfMemory(); });
  zarnik::takeExitRecordRequest();
  // The default ceiling; a script packed with one of its own sets it when it loads.
  zarnik::memory_ceiling::setCeiling(zarnik::memory_ceiling::machineDefaultCeiling());
  int exitCode = 0;
  {
    ForegroundLockGuard foregroundLock;
    auto engine = std::make_unique<zarnik::Engine>();
    const zarnik::UncaughtExceptionGuard guard(*engine);
    const std::string executable = moduleFileName();
    exitCode = zarnik::runScriptProcess(*engine, zarnik::withoutProgramName(GetCommandLineA()), executable,
                                        [&](zarnik::Engine& e) { return zarnik::loadScriptFromArchive(e, executable); });
  }
  zarnik::writeExitRecord(exitCode);
  return exitCode;
}
