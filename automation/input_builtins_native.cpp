// The native build has no keyboard, mouse or screen: the keystroke, mouse and pixel
// built-ins stop the script with a message saying so.
#include <string>

#include "automation/input_builtins.h"
#include "core/builtin_handler.h"

namespace zarnik {
namespace {

int withoutScreen(Engine& engine, const char* name) {
  reportErrorText(engine, std::string(name) + " is not available without a window system.", -1);
  return 1;
}

}  // namespace

#define ZARNIK_WITHOUT_SCREEN(Name) \
  int builtin##Name(Engine& engine, VariantList&, Variant&) { return withoutScreen(engine, #Name); }

ZARNIK_WITHOUT_SCREEN(Send)
ZARNIK_WITHOUT_SCREEN(ControlSend)
ZARNIK_WITHOUT_SCREEN(MouseMove)
ZARNIK_WITHOUT_SCREEN(MouseClick)
ZARNIK_WITHOUT_SCREEN(MouseClickDrag)
ZARNIK_WITHOUT_SCREEN(MouseDown)
ZARNIK_WITHOUT_SCREEN(MouseUp)
ZARNIK_WITHOUT_SCREEN(MouseWheel)
ZARNIK_WITHOUT_SCREEN(MouseGetPos)
ZARNIK_WITHOUT_SCREEN(MouseGetCursor)
ZARNIK_WITHOUT_SCREEN(PixelGetColor)
ZARNIK_WITHOUT_SCREEN(PixelSearch)
ZARNIK_WITHOUT_SCREEN(PixelChecksum)

}  // namespace zarnik
