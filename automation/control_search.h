// The control search: how the Control built-ins (and ControlSend) turn their third
// argument into a child window of the window named by the first two. A Pointer is
// the control itself, a false value (0 or "") the window itself, a number a control
// identifier, and text a class name with its instance number (Edit1, Button12) or,
// failing that, a child's exact text.
#pragma once

#include <windows.h>

#include <string>

namespace zarnik {

struct Engine;
class VariantList;

// Searches the window (arguments 1 and 2) and its control (argument 3). Returns the
// control, or nullptr when either is not found; the window is then
// lastFoundWindow(engine) and the control is also stored in the engine.
HWND findControl(Engine& engine, const VariantList& args);

// Sends a message to a window of another program without waiting on it forever: a
// thread that is hung, or does not answer within five seconds, yields failureValue.
LRESULT sendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failureValue = 0);
// The same for the UTF-16 form of a message.
LRESULT sendBoundedWide(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failureValue = 0);

// UTF-16 text in the ANSI code page, the run-time's text.
std::string ansiFromWide(const wchar_t* text);

}  // namespace zarnik
