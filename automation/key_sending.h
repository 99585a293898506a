// Keystrokes from a key string: to the window that has the keyboard focus as
// synthesised input (Send), or to one control of another program as posted key
// messages (ControlSend).
#pragma once

#include <windows.h>

#include <string_view>

namespace zarnik {

struct Engine;

// Reads the key string (modifiers, braced names, repeat counts, held keys) and sends
// it. A null target sends synthesised input to the focus window; a window receives
// posted key messages, and the keyboard state of the threads attached for the call.
// Returns early, leaving no key or modifier of its own pressed, when the script is
// stopped meanwhile (the tray menu's Exit during a long string).
void sendKeys(Engine& engine, std::string_view text, HWND target);

// Every character typed as itself: no character is special.
void sendRaw(Engine& engine, std::string_view text, HWND target);

}  // namespace zarnik
