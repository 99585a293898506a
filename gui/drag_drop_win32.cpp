// Dragging a list-view item onto an input, and dropping files from the shell onto
// one: the input takes the item's text or the first file's path. Only edits and
// inputs that accept drops (state bit 8) are targets; anything else beeps.
#include <windows.h>
#include <shellapi.h>

#include "core/limits.h"
#include "gui/gui_model_win32.h"
#include "gui/window_messages_win32.h"

namespace zarnik {
namespace {

bool containsScreenPoint(HWND child, POINT screen) {
  RECT area{};
  return GetWindowRect(child, &area) && PtInRect(&area, screen);
}

// The input under a client point of the window, or null (after a beep). A tab control
// or a group box lies over the controls placed on it, so those are searched by area.
HWND dropTarget(GuiWindow& window, POINT client) {
  HWND child = ChildWindowFromPointEx(window.window, client, CWP_SKIPINVISIBLE);
  ControlRef ref = findControlByWindow(window, child);
  if (ref && (ref.control->kind == ControlKind::Tab || ref.control->kind == ControlKind::Group)) {
    const int32_t page = ref.control->kind == ControlKind::Tab ? window.shownTabPage : ref.control->tabPage;
    POINT screen = client;
    ClientToScreen(window.window, &screen);
    ControlRef inside;
    forEachControl(window, [&](int32_t slot, GuiControl& control) {
      if (inside || !control.window || control.kind == ControlKind::Group) return;
      if (static_cast<int32_t>(control.tabPage) != page) return;
      if (!containsScreenPoint(control.window, screen)) return;
      inside = ControlRef{&window, &control, slot, controlId(window, slot)};
    });
    ref = inside;
  }
  const bool accepts = ref && (ref.control->kind == ControlKind::Edit || ref.control->kind == ControlKind::Input) &&
                       (ref.control->state & ControlState::DropAccepted);
  if (!accepts) {
    MessageBeep(0);
    return nullptr;
  }
  return ref.control->window;
}

void putText(HWND target, const std::string& text) {
  SetWindowTextA(target, text.c_str());
  SendMessageA(target, EM_SETSEL, 0, -1);
}

}  // namespace

void beginListViewDrag(GuiWindow& window, const NMLISTVIEW& notification) {
  GuiManager& gui = guiManager();
  const ControlRef list = findControlByWindow(window, notification.hdr.hwndFrom);
  if (!list || list.control->kind != ControlKind::ListView) return;
  POINT screen = notification.ptAction;
  ClientToScreen(notification.hdr.hwndFrom, &screen);
  ImageList_BeginDrag(gui.dragImages, 0, -8, -16);
  SetCapture(window.window);
  gui.dragSource = list.id;
  ImageList_DragEnter(nullptr, screen.x, screen.y);
}

bool moveListViewDrag(GuiWindow& window, POINT client) {
  if (guiManager().dragSource == 0) return false;
  POINT screen = client;
  ClientToScreen(window.window, &screen);
  ImageList_DragMove(screen.x, screen.y);
  return true;
}

bool endListViewDrag(GuiWindow& window, POINT client) {
  GuiManager& gui = guiManager();
  if (gui.dragSource == 0) return false;
  ImageList_DragLeave(nullptr);
  ImageList_EndDrag();
  ReleaseCapture();
  const int32_t source = gui.dragSource;
  gui.dragSource = 0;
  HWND target = dropTarget(window, client);
  if (!target) return true;
  const ControlRef list = findControl(source);
  if (!list || list.control->kind != ControlKind::ListView) return true;
  const ControlRef item = findControl(selectedListViewItemId(*list.window, *list.control));
  if (item) putText(target, listViewItemText(*item.control));
  return true;
}

void dropFiles(GuiWindow& window, HDROP drop) {
  POINT client{};
  DragQueryPoint(drop, &client);
  if (HWND target = dropTarget(window, client)) {
    char path[MaxPathLength + 1] = {};
    if (DragQueryFileA(drop, 0, path, sizeof path) > 0) putText(target, path);
  }
  DragFinish(drop);
}

}  // namespace zarnik
