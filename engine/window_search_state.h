// The state of the window and control searches that outlives one built-in call: the
// arguments of the last search, the window it found (a later search may name it as
// "last"), the windows it collected, and the control the last control search found.
// Every call of script code that changes it gives its caller the old state back, so a
// search in an event function leaves a pending wait undisturbed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variant.h"

namespace zarnik {

struct WindowSearchState {
  Variant title = Variant::fromString("");  // kept with its type: a Pointer names the window itself
  Variant text = Variant::fromString("");
  uintptr_t lastFound = 0;                  // window handle; 0 when none is stored
  std::vector<uintptr_t> windowList;        // what the last search collected, in enumeration order
  bool firstOnly = true;
  Variant control = Variant::fromString("");  // the control argument of the last control search
  uintptr_t foundControl = 0;
};

// The search state a call in progress began with, kept by the first change the call
// makes (see searchToChange), so that its caller gets its own back afterwards. Calls
// that never search, which are nearly all of them, copy nothing.
struct SearchSave {
  uint64_t frame = 0;  // the call that made the change
  WindowSearchState state;
};

}  // namespace zarnik
