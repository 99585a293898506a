// TrayIconHide on Windows: the host window adds or removes the tray icon at once.
#include "engine/engine.h"
#include "engine/host_window_win32.h"
#include "engine/options.h"

namespace zarnik {

void showTrayIcon(Engine& engine, bool shown) {
  if (shown) {
    addTrayIcon(engine);
  } else {
    removeTrayIcon(engine);
  }
}

}  // namespace zarnik
