// Opt (also spelled ZarnikSetOption), which changes the run-time settings of
// core/option_values.h, and the tray icon switch of TrayIconHide. The subsystems that
// honour an option read its field in engine.options directly.
#pragma once

#include "core/option_values.h"

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

// Opt and ZarnikSetOption (name, value): set the option and return its previous
// value; an unknown name is a fatal error.
int builtinOpt(Engine& engine, VariantList& args, Variant& result);

// Shows or hides the tray icon at once (TrayIconHide). The Windows build adds or
// removes the icon; the native build, which has none, only keeps the flag.
void showTrayIcon(Engine& engine, bool shown);

// The option names Opt knows, in the spelling the manual and error texts use.
int optionCount();
const char* optionName(int index);

}  // namespace zarnik
