// Moving and sizing controls when their window's client area changes, from each
// control's base layout and resizing flags.
#include "gui/gui_model_win32.h"
#include "gui/resize_rule.h"
#include "gui/window_messages_win32.h"

namespace zarnik {

// Each control is placed from its base layout and the window's base client size, not from where it
// stands now, so one sizing does not build on the last.
void resizeControls(GuiWindow& window, int32_t width, int32_t height) {
  if (!window.shown || window.minimized || width == 0 || height == 0) return;
  if (!resizeIsDue(window.lastClientWidth, window.lastClientHeight, width, height)) return;
  forEachControl(window, [&](int32_t, GuiControl& control) {
    if (!control.window) return;
    const ControlRect base{control.layoutLeft, control.layoutTop, control.layoutWidth, control.layoutHeight};
    const ControlRect placed =
        resizedControlRect(base, control.resizing, window.baseClientWidth, window.baseClientHeight, width, height);
    // FALSE skips the repaint per control; the RedrawWindow after the loop covers them in one go.
    MoveWindow(control.window, placed.x, placed.y, placed.width, placed.height, FALSE);
    if (control.kind == ControlKind::Combo) {
      // A start of -1 clears the selection in the edit field.
      SendMessageA(control.window, CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));
    } else if (control.kind == ControlKind::Updown) {
      // Setting the buddy again lets the up-down line up with its partner.
      SendMessageA(control.window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control.partner), 0);
    }
  });
  window.lastClientWidth = width;
  window.lastClientHeight = height;
  RedrawWindow(window.window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

}  // namespace zarnik
