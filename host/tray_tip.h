// The tray icon's tooltip: "(Paused) " while paused, the executable's file name and,
// with TrayIconDebug, the line being executed; at most 63 characters.
#pragma once

#include <string>

namespace zarnik {

struct Engine;

inline constexpr size_t TrayTipLength = 63;

std::string trayTipText(const Engine& engine);

}  // namespace zarnik
