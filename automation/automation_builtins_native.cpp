// The native build has no window system: the window and control built-ins stop the
// script with a message saying so, and no window wait can begin.
#include <string>

#include "automation/control_builtins.h"
#include "automation/window_builtins.h"
#include "core/builtin_handler.h"
#include "engine/wait_conditions.h"

namespace zarnik {
namespace {

// Gives the window and control built-ins bodies for a build that cannot serve them. A macro stamps
// out one function per name, and each passes its own name to a shared helper that reports the
// error text and returns 1, where the Windows versions of the Control functions return 0. The
// window wait check goes through the same helper.
int notAvailable(Engine& engine, const char* name) {
  reportErrorText(engine, std::string(name) + " is not available without a window system.", -1);
  return 1;
}

}  // namespace

// The text stands where a function name would, since a wait is not tied to one built-in here. The
// helper's 1 is dropped and the condition counts as not met.
bool windowWaitConditionMet(Engine& engine) {
  notAvailable(engine, "Window waits");
  return false;
}

// The argument is used twice: pasted into the function name and turned into a string for the
// message. WinExists gives builtinWinExists, which reports "WinExists is not available without a
// window system."
#define ZARNIK_WITHOUT_WINDOWS(Name) \
  int builtin##Name(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, #Name); }

// Each name must match a declaration in the two included headers, or callers of that declaration
// find no definition at link time.
ZARNIK_WITHOUT_WINDOWS(WinWait)
ZARNIK_WITHOUT_WINDOWS(WinWaitActive)
ZARNIK_WITHOUT_WINDOWS(WinWaitNotActive)
ZARNIK_WITHOUT_WINDOWS(WinWaitClose)
ZARNIK_WITHOUT_WINDOWS(WinExists)
ZARNIK_WITHOUT_WINDOWS(WinActive)
ZARNIK_WITHOUT_WINDOWS(WinGetTitle)
ZARNIK_WITHOUT_WINDOWS(WinGetText)
ZARNIK_WITHOUT_WINDOWS(WinGetClassList)
ZARNIK_WITHOUT_WINDOWS(WinGetPos)
ZARNIK_WITHOUT_WINDOWS(WinGetClientSize)
ZARNIK_WITHOUT_WINDOWS(WinGetHandle)
ZARNIK_WITHOUT_WINDOWS(WinGetState)
ZARNIK_WITHOUT_WINDOWS(WinGetProcess)
ZARNIK_WITHOUT_WINDOWS(WinGetCaretPos)
ZARNIK_WITHOUT_WINDOWS(WinList)
ZARNIK_WITHOUT_WINDOWS(WinActivate)
ZARNIK_WITHOUT_WINDOWS(WinSetState)
ZARNIK_WITHOUT_WINDOWS(WinMove)
ZARNIK_WITHOUT_WINDOWS(WinClose)
ZARNIK_WITHOUT_WINDOWS(WinKill)
ZARNIK_WITHOUT_WINDOWS(WinSetTitle)
ZARNIK_WITHOUT_WINDOWS(WinSetOnTop)
ZARNIK_WITHOUT_WINDOWS(WinSetTrans)
ZARNIK_WITHOUT_WINDOWS(WinMenuSelectItem)
ZARNIK_WITHOUT_WINDOWS(WinMinimizeAll)
ZARNIK_WITHOUT_WINDOWS(WinMinimizeAllUndo)
ZARNIK_WITHOUT_WINDOWS(ControlClick)
ZARNIK_WITHOUT_WINDOWS(ControlCommand)
ZARNIK_WITHOUT_WINDOWS(ControlDisable)
ZARNIK_WITHOUT_WINDOWS(ControlEnable)
ZARNIK_WITHOUT_WINDOWS(ControlFocus)
ZARNIK_WITHOUT_WINDOWS(ControlGetFocus)
ZARNIK_WITHOUT_WINDOWS(ControlGetHandle)
ZARNIK_WITHOUT_WINDOWS(ControlGetPos)
ZARNIK_WITHOUT_WINDOWS(ControlGetText)
ZARNIK_WITHOUT_WINDOWS(ControlHide)
ZARNIK_WITHOUT_WINDOWS(ControlListView)
ZARNIK_WITHOUT_WINDOWS(ControlMove)
ZARNIK_WITHOUT_WINDOWS(ControlSetText)
ZARNIK_WITHOUT_WINDOWS(ControlShow)
ZARNIK_WITHOUT_WINDOWS(StatusbarGetText)

}  // namespace zarnik
