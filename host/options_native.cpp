// TrayIconHide without a window system: the native runner has no tray, so the
// option only keeps the flag that Opt reports back.
#include "engine/engine.h"
#include "engine/options.h"

namespace zarnik {

void showTrayIcon(Engine& engine, bool shown) { engine.host.trayIconPresent = shown; }

}  // namespace zarnik
