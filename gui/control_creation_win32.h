// The common creator of GUI controls and the interface of the kind creators: every
// GUICtrlCreate* built-in turns its arguments into a ControlRequest; the common
// creator allocates the slot, places the control, calls the kind's creator, applies
// fonts, autosizes text controls, records the base layout and the tab page.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "gui/gui_model_win32.h"

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

struct ControlRequest {
  ControlKind kind = ControlKind::Dummy;
  std::string text;
  // -1 means omitted; for the kinds without placement these carry other values (the
  // parent menu, the menu position, the radio flag, the parent control).
  int32_t left = -1;
  int32_t top = -1;
  int32_t width = -1;
  int32_t height = -1;
  int32_t style = -1;
  int32_t exStyle = -1;
  int32_t extra = 0;  // icon index, animation resource
};

// What a kind creator works with. `placement` is where the control goes (the layout
// cursor after the move, with the kind's default size where the cursor has none).
struct ControlCreation {
  Engine& engine;
  GuiWindow& window;
  GuiControl& control;
  int32_t id;
  const ControlRequest& request;
  LayoutCursor placement;
};

using KindCreator = bool (*)(ControlCreation& creation);

// Runs the common creator; the result is the new ID, or 0 with @error 1.
int createControl(Engine& engine, const ControlRequest& request, Variant& result);

// Creates the control's system window with the kind's class, styles and placement,
// taking part in the window's control groups. Null when the system refuses.
HWND createControlWindow(ControlCreation& creation, const char* className, const char* text, DWORD style,
                         DWORD exStyle, const LayoutCursor& placement, bool joinsGroups = true);

// The kind's style: the default for -1, otherwise the given bits; the kind's forced
// bits are added either way.
DWORD controlStyle(ControlKind kind, int32_t requested);
DWORD controlExStyle(ControlKind kind, int32_t requested);

// Kind creators of the controls without a window of their own, and of the up-down.
bool createMenu(ControlCreation& creation);
bool createMenuItem(ControlCreation& creation);
bool createContextMenu(ControlCreation& creation);
bool createTabItem(ControlCreation& creation);
bool createTreeViewItem(ControlCreation& creation);
bool createListViewItem(ControlCreation& creation);
bool createUpdown(ControlCreation& creation);

}  // namespace zarnik
