// MsgBox: a system message box on the script thread, and, for a box with a time-out,
// a second thread that ends the box once the time-out has passed.
//
// The two threads share only the running and timed-out flags: the watcher reads
// "running" and writes "timed out"; the script thread clears "running" after the box
// returned and reads "timed out" only after the watcher has ended. The watcher never
// touches the run's state, and ends the box only through the dialog-ending call, so a
// box answered just as it times out still gives one answer.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/wait_state.h"
#include "gui/dialog_settings.h"
#include "gui/standard_dialogs.h"

namespace zarnik {
namespace {

constexpr DWORD WatchPeriod = 10;

struct MessageBoxWatch {
  std::atomic<bool> running{true};
  std::atomic<bool> timedOut{false};
  DWORD scriptThread = 0;
  uint32_t timeout = 0;
};

BOOL CALLBACK findDialogWindow(HWND window, LPARAM found) {
  char className[16] = {};
  if (GetClassNameA(window, className, sizeof className) > 0 && std::strcmp(className, "#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Until the box has returned: once the time-out is reached, end the script thread's
// message box as if OK had been pressed. A box that is not up yet is waited for.
void watchMessageBox(MessageBoxWatch& watch) {
  const DWORD start = timeGetTime();
  while (watch.running.load()) {
    if (elapsedSince(start, timeGetTime()) >= watch.timeout) {
      HWND box = nullptr;
      EnumThreadWindows(watch.scriptThread, findDialogWindow, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        watch.timedOut.store(true);
        EndDialog(box, IDOK);
        return;
      }
    }
    Sleep(WatchPeriod);
  }
}

}  // namespace

int builtinMsgBox(Engine& engine, VariantList& args, Variant& result) {
  const UINT type = static_cast<UINT>(args[0].toInt32()) | MB_SETFOREGROUND;
  const std::string title = args[1].toText();
  const std::string text = args[2].toText();
  const std::optional<uint32_t> timeout = args.count() > 3 ? messageBoxTimeout(args[3].toDouble()) : std::nullopt;

  int button = 0;
  bool timedOut = false;
  if (!timeout) {
    button = MessageBoxA(nullptr, text.c_str(), title.c_str(), type);
  } else {
    MessageBoxWatch watch;
    watch.scriptThread = GetCurrentThreadId();
    watch.timeout = *timeout;
    std::thread watcher(watchMessageBox, std::ref(watch));
    button = MessageBoxA(nullptr, text.c_str(), title.c_str(), type);
    watch.running.store(false);
    watcher.join();
    timedOut = watch.timedOut.load();
  }
  if (timedOut) {
    result.setInt32(-1);
  } else {
    result.setInt32(button);
    // The system refused the box (flags it does not know): no button was pressed.
    if (button == 0) setError(engine, 1);
  }
  return 0;
}

}  // namespace zarnik
