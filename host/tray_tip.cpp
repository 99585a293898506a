// The tray tooltip's text.
#include "engine/tray_tip.h"

#include "engine/engine.h"
#include "engine/messages.h"

namespace zarnik {

std::string trayTipText(const Engine& engine) {
  std::string tip;
  if (engine.host.paused) tip = messageText(MessageId::PausedPrefix);
  tip += engine.scriptName;
  if (engine.host.trayIconDebug) {
    if (const std::string* line = engine.lines.lineText(engine.currentLine)) tip += "\nLine: " + *line;
  }
  if (tip.size() > TrayTipLength) tip.resize(TrayTipLength);
  return tip;
}

}  // namespace zarnik
