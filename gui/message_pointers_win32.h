// Which raw window messages read their parameters as pointers, and whether a number a
// script passes there points at memory this process can use. A message such as
// WM_CREATE with lParam 1 would otherwise end the process inside the window procedure.
#pragma once

#include <windows.h>

namespace zarnik {

enum class MessageParameter { WParam, LParam };

// False when the message reads the parameter as a pointer and `value` (a number the
// script gave, not a buffer the run-time made) is not the address of readable and
// writable memory of this process large enough for what the message reads there.
bool pointerParameterUsable(UINT message, MessageParameter which, WPARAM value);

}  // namespace zarnik
