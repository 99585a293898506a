// The tray tooltip's text.
#include "host/tray_tip.h"

#include "core/messages.h"
#include "engine/engine.h"

namespace zarnik {

// Appends the line text last, so that the cut to TrayTipLength takes from it before the prefix or
// script name.
std::string trayTipText(const Engine& engine) {
  std::string tip;
  if (engine.host.paused) tip = messageText(MessageId::PausedPrefix);
  tip += engine.scriptName;
  if (engine.host.trayIconDebug) {
    // A null result leaves the line part out.
    if (const std::string* line = engine.lines.lineText(engine.currentLine)) tip += "\nLine: " + *line;
  }
  if (tip.size() > TrayTipLength) tip.resize(TrayTipLength);
  return tip;
}

}  // namespace zarnik
