// Tab pages: the controls created while a tab item's page was open belong to that
// page and are visible only while it is the shown page.
#include "gui/gui_model_win32.h"

namespace zarnik {

void showTabPage(GuiWindow& window, int32_t page) {
  if (page == window.shownTabPage) return;
  // While the tab definition is open, pages other than the new one may still show
  // controls created before their page was closed; controls on no page (created
  // before the tab control, or between it and its first item) stay as they are.
  forEachControl(window, [&](int32_t, GuiControl& control) {
    if (!control.window || control.kind == ControlKind::TabItem || control.kind == ControlKind::Tab) return;
    if (control.tabPage == NoTabPage) return;
    const bool onShownPage = control.tabPage == window.shownTabPage;
    const bool onOtherPage = window.tabDefinitionOpen && control.tabPage != page;
    if (onShownPage || onOtherPage) ShowWindow(control.window, SW_HIDE);
  });
  window.shownTabPage = page;
  forEachControl(window, [&](int32_t, GuiControl& control) {
    if (!control.window || control.kind == ControlKind::TabItem || control.tabPage != page) return;
    if (control.state & ControlState::Hide) return;
    ShowWindow(control.window, SW_SHOWNA);
  });
  if (window.tabControl) {
    SetFocus(window.tabControl);
    SendMessageA(window.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  }
}

}  // namespace zarnik
