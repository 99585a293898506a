// What the host asks of the GUI: its start once the host window exists, and the
// dialog filter of the message pump, which offers every message to the script's
// windows first so that Tab, Shift+Tab, Enter and Esc work in them.
#pragma once

#include <windows.h>

namespace zarnik {

struct Engine;

// Registers the window class "Zarnik v3 GUI", the common controls and the drag image;
// reads which mouse button is primary.
void initialiseGuiManager(Engine& engine);

// True when a GUI window consumed the message (it was then dispatched by the dialog
// manager and must be neither translated nor dispatched again).
bool isGuiDialogMessage(MSG& message);

}  // namespace zarnik
