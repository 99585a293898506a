// Menus, menu items and context menus. Their IDs are command identifiers: a chosen
// item arrives at its window as a command and becomes the item's event.
#include "gui/control_creation_win32.h"

namespace zarnik {
namespace {

// The menu that a menu or menu item goes into: the window's menu bar for -1, else the
// menu of a control of the same window.
HMENU containingMenu(ControlCreation& c, int32_t menuId) {
  GuiWindow& window = c.window;
  if (menuId == -1) return window.menuBar;
  const ControlRef parent = findControl(menuId);
  if (!parent || parent.window != &window || parent.control == &c.control) return nullptr;
  HMENU menu = parent.control->menu;
  return menu && IsMenu(menu) ? menu : nullptr;
}

UINT insertPosition(int32_t entry) { return entry < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(entry); }

}  // namespace

bool createMenu(ControlCreation& c) {
  HMENU parent = containingMenu(c, c.request.left);
  if (!parent) return false;
  HMENU popup = CreatePopupMenu();
  if (!popup) return false;
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
  item.fType = MFT_STRING;
  item.wID = static_cast<UINT>(c.id);
  item.hSubMenu = popup;
  std::string text = c.request.text;
  item.dwTypeData = text.data();
  if (!InsertMenuItemA(parent, insertPosition(c.request.top), TRUE, &item)) {
    DestroyMenu(popup);
    return false;
  }
  c.control.menu = popup;
  c.window.lastMenu = popup;
  DrawMenuBar(c.window.window);
  return true;
}

bool createMenuItem(ControlCreation& c) {
  HMENU parent = containingMenu(c, c.request.left);
  if (!parent) return false;
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_STATE | MIIM_TYPE;
  std::string text = c.request.text;
  if (text.empty()) {
    item.fType = MFT_SEPARATOR;
  } else {
    item.fType = MFT_STRING | (c.request.width == 1 ? MFT_RADIOCHECK : 0);
    item.dwTypeData = text.data();
  }
  item.fState = 0;
  item.wID = static_cast<UINT>(c.id);
  if (!InsertMenuItemA(parent, insertPosition(c.request.top), TRUE, &item)) return false;
  c.control.menu = parent;
  c.control.layoutLeft = c.request.top;
  DrawMenuBar(c.window.window);
  return true;
}

bool createContextMenu(ControlCreation& c) {
  GuiWindow& window = c.window;
  c.control.state = 0;
  if (c.request.left == -1) {
    if (window.contextMenu) return true;  // an ID that names no menu: the window has one
    HMENU popup = CreatePopupMenu();
    if (!popup) return false;
    window.contextMenu = popup;
    window.lastMenu = popup;
    c.control.menu = popup;
    c.control.ownsMenu = true;
    return true;
  }
  const ControlRef target = findControl(c.request.left);
  if (!target || target.window != &window || target.control == &c.control || target.control->menu ||
      target.control->kind == ControlKind::Menu || target.control->kind == ControlKind::MenuItem) {
    return false;
  }
  HMENU popup = CreatePopupMenu();
  if (!popup) return false;
  c.control.menu = popup;
  c.control.ownsMenu = true;
  target.control->menu = popup;
  window.lastMenu = popup;
  return true;
}

HMENU menuHoldingCommand(GuiWindow& window, const GuiControl& control, int32_t id) {
  // Searching by command also searches the sub-menus.
  const auto holds = [id](HMENU menu) {
    return menu && IsMenu(menu) && GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) != static_cast<UINT>(-1);
  };
  if (control.kind == ControlKind::MenuItem && holds(control.menu)) return control.menu;
  if (holds(window.menuBar)) return window.menuBar;
  HMENU found = nullptr;
  forEachControl(window, [&](int32_t, GuiControl& other) {
    if (!found && other.kind == ControlKind::ContextMenu && holds(other.menu)) found = other.menu;
  });
  return found;
}

}  // namespace zarnik
