// TrayIconHide on Windows: the host window adds or removes the tray icon at once.
#include "engine/engine.h"
#include "engine/options.h"
#include "host/host_window_win32.h"

namespace zarnik {

void showTrayIcon(Engine& engine, bool shown) {
  if (shown) {
    addTrayIcon(engine);
  } else {
    removeTrayIcon(engine);
  }
}

}  // namespace zarnik
