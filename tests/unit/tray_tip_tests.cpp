// The tray tooltip's text.
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "host/tray_tip.h"

using namespace zarnik;

// Builds a two-line script and checks how the tooltip goes from the bare script name to a pause
// mark and, with trayIconDebug set, to the running line.
TEST_CASE("the tray tooltip names the script, the pause and the running line") {
  auto engine = std::make_unique<Engine>();
  engine->scriptName = "backup.exe";
  engine->lines.addLine("Local $x = 1", 0, -1);
  engine->lines.addLine("ConsoleWrite(\"" + std::string(80, 'a') + "\")", 0, -1);
  engine->lines.finishLoading();
  engine->currentLine = 1;

  CHECK(trayTipText(*engine) == "backup.exe");
  engine->host.paused = true;
  CHECK(trayTipText(*engine) == "(Paused) backup.exe");
  engine->host.paused = false;
  engine->host.trayIconDebug = true;
  CHECK(trayTipText(*engine) == "backup.exe\nLine: Local $x = 1");
  engine->currentLine = 2;
  const std::string longLine = trayTipText(*engine);
  CHECK(longLine.size() == TrayTipLength);
  CHECK(longLine.rfind("backup.exe\nLine: ConsoleWrite(\"aaa", 0) == 0);
  engine->currentLine = 0;  // before the first line: no line to show
  CHECK(trayTipText(*engine) == "backup.exe");
}
