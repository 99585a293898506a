// GUICtrlDelete: a control goes with everything that hangs from it (a tab control's
// pages, a page's controls, a tree's or a list's items, a menu's entries) and its
// slot is released, so its ID may name a later control. Dummies stay.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "core/variant.h"
#include "gui/gui_builtins.h"
#include "gui/gui_model_win32.h"

namespace zarnik {
namespace {

// Deletion is dispatched by kind in deleteControl, and deleteTabItem calls back into it for what
// lies on the page, so it is declared ahead of the helpers. The routines find the dependent
// controls by page number, by partner window or by asking a menu for their IDs. Records inside a
// tree, list or menu are only released, because the system control or menu drops the items itself.
// Relations that need a live handle are therefore read before anything is destroyed.
void deleteControl(GuiWindow& window, int32_t slot);

// The focus mark is a slot number, not a handle: left in place, it would point at whichever
// control is given the slot next.
void releaseSlot(GuiWindow& window, int32_t slot) {
  if (window.focusedSlot == slot) window.focusedSlot = -1;
  window.controls.release(slot);
}

// Destroys the control's windows before its record lets go of the font and images
// they use.
void destroyAndRelease(GuiWindow& window, int32_t slot) {
  GuiControl* control = window.controls.at(slot);
  if (!control) return;
  // The tooltip has a window handle of its own, so it is destroyed separately from the control's
  // window.
  if (control->tooltip) DestroyWindow(control->tooltip);
  if (control->window) DestroyWindow(control->window);
  releaseSlot(window, slot);
}

// Releases the slots of the controls the predicate picks (never `except`).
template <typename Pick>
void releaseWhere(GuiWindow& window, int32_t except, Pick&& pick) {
  // Slots are collected first and released afterwards, so the control table does not change while
  // forEachControl is walking it.
  std::vector<int32_t> picked;
  forEachControl(window, [&](int32_t slot, GuiControl& control) {
    if (slot != except && pick(control)) picked.push_back(slot);
  });
  for (int32_t slot : picked) releaseSlot(window, slot);
}

// createTreeViewItem passes the remembered item to the tree as the place to insert after. Once an
// item of that tree is deleted the handle may be dead, so the three fields are cleared together
// and the next insert falls back to TVI_LAST. Another tree's insert point is left alone.
void forgetTreeInsertPoint(GuiWindow& window, HWND tree) {
  if (window.lastTreeItemTree != tree) return;
  window.lastTreeItem = nullptr;
  window.lastTreeItemTree = nullptr;
  window.lastTreeItemParent = nullptr;
}

// Climbs parent by parent until the tree answers null above a top-level item. An item counts as
// its own descendant, and a null item gives false. The handles must still be live, so this has to
// run before TVM_DELETEITEM.
bool isDescendant(HWND tree, HTREEITEM item, HTREEITEM ancestor) {
  for (HTREEITEM at = item; at;
       at = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(at)))) {
    if (at == ancestor) return true;
  }
  return false;
}

// Menus made while a page was open are on no page: they stay when it goes.
bool onPageOnly(ControlKind kind) {
  return kind != ControlKind::TabItem && kind != ControlKind::Menu && kind != ControlKind::MenuItem &&
         kind != ControlKind::ContextMenu;
}

// Removes one page: its tab, its slot, the controls on it, and then the gap in the numbering. Page
// numbers equal tab indexes, so every number above the deleted one must drop by one, or later
// messages would address the wrong tab.
void deleteTabItem(GuiWindow& window, int32_t slot) {
  const GuiControl* item = window.controls.at(slot);
  const int32_t page = item->tabPage;
  // An item that never got a page, or whose tab control is gone, has nothing but its slot to give
  // up.
  if (page == NoTabPage || !window.tabControl) {
    releaseSlot(window, slot);
    return;
  }
  SendMessageA(window.tabControl, TCM_DELETEITEM, static_cast<WPARAM>(page), 0);
  releaseSlot(window, slot);
  std::vector<int32_t> onPage;
  // One pass does both jobs: it notes the controls to delete and renumbers those on later pages.
  // The deletions wait until the walk is over.
  forEachControl(window, [&](int32_t s, GuiControl& control) {
    if (control.tabPage == NoTabPage) return;
    if (control.tabPage == page && onPageOnly(control.kind)) {
      onPage.push_back(s);
    } else if (control.tabPage > page) {
      --control.tabPage;
    }
  });
  // Controls are deleted from the highest slot down. One may already be gone when its turn comes,
  // for instance an item released along with its tree; deleteControl returns at once for an empty
  // slot.
  for (auto s = onPage.rbegin(); s != onPage.rend(); ++s) deleteControl(window, *s);
  --window.lastTabItem;
  // Pages after the deleted one moved down by one; the page numbers the window keeps
  // follow them, so the same page stays in front.
  const auto renumbered = [page](int32_t p) { return p > page ? p - 1 : p; };
  // Compared before selectedTabPage is rewritten. With pages 0 to 3, deleting selected page 1
  // leaves lastTabItem at 2, so the former page 3 comes to the front. Deleting page 0 while page 2
  // is selected gives target 1, the same page under its new number.
  const bool selectedGone = window.selectedTabPage == page;
  window.shownTabPage = window.shownTabPage == page ? -1 : renumbered(window.shownTabPage);
  const int32_t target = selectedGone ? window.lastTabItem : renumbered(window.selectedTabPage);
  // The last page is gone, so there is nothing to show or select.
  if (target < 0) {
    window.selectedTabPage = 0;
    return;
  }
  window.selectedTabPage = target;
  // TCM_SETCURSEL sends no selection-change notification, so the page's controls have to be
  // switched explicitly.
  showTabPage(window, target);
  SendMessageA(window.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(target), 0);
}

// Pages go first, from the highest slot down, while window.tabControl is still set: deleteTabItem
// needs it to remove the tabs. The control's own window is destroyed last.
void deleteTabControl(GuiWindow& window, int32_t slot) {
  for (int32_t s = window.controls.highest(); s >= FirstGuiControlSlot; --s) {
    const GuiControl* control = window.controls.at(s);
    if (control && control->kind == ControlKind::TabItem) deleteTabItem(window, s);
  }
  // createTabItem increments this before use, so -1 makes the first page of a later tab control
  // number 0.
  window.lastTabItem = -1;
  window.shownTabPage = -1;
  window.selectedTabPage = 0;
  window.tabDefinitionOpen = false;
  window.tabControl = nullptr;
  destroyAndRelease(window, slot);
}

void deleteMenuEntry(GuiWindow& window, int32_t slot, int32_t id) {
  GuiControl* control = window.controls.at(slot);
  // Entries in the menu (and in its sub-menus) go with it; their records too.
  if (control->kind == ControlKind::Menu && control->menu) {
    HMENU own = control->menu;
    std::vector<int32_t> inside;
    forEachControl(window, [&](int32_t s, GuiControl& other) {
      if (s == slot || (other.kind != ControlKind::MenuItem && other.kind != ControlKind::Menu)) return;
      // GetMenuState by command also looks into sub-menus and answers -1 for an unknown ID, so
      // entries at any depth are found. This must precede DeleteMenu, after which the menu can no
      // longer be asked.
      if (GetMenuState(own, static_cast<UINT>(controlId(window, s)), MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        inside.push_back(s);
      }
    });
    for (int32_t s : inside) releaseSlot(window, s);
    if (window.lastMenu == own) window.lastMenu = window.menuBar;
  }
  if (HMENU holder = menuHoldingCommand(window, *control, id)) {
    // Deleting a sub-menu's entry destroys the sub-menu too.
    DeleteMenu(holder, static_cast<UINT>(id), MF_BYCOMMAND);
  }
  // The system does not repaint a changed menu bar by itself.
  DrawMenuBar(window.window);
  releaseSlot(window, slot);
}

void deleteContextMenu(GuiWindow& window, int32_t slot) {
  HMENU popup = window.controls.at(slot)->menu;
  if (popup) {
    std::vector<int32_t> inside;
    forEachControl(window, [&](int32_t s, GuiControl& other) {
      if (s == slot) return;
      if (other.kind == ControlKind::MenuItem || other.kind == ControlKind::Menu) {
        if (GetMenuState(popup, static_cast<UINT>(controlId(window, s)), MF_BYCOMMAND) != static_cast<UINT>(-1)) {
          inside.push_back(s);
        }
      } else if (other.kind != ControlKind::ContextMenu && other.menu == popup) {
        // The control this menu was attached to holds the same handle; clearing it keeps the
        // control from using a destroyed menu and lets createContextMenu attach a new one.
        other.menu = nullptr;
      }
    });
    for (int32_t s : inside) releaseSlot(window, s);
    if (window.contextMenu == popup) window.contextMenu = nullptr;
    if (window.lastMenu == popup) window.lastMenu = window.menuBar;
  }
  releaseSlot(window, slot);  // the record destroys the pop-up it owns
}

// Destroying the tree window removes its items, so their records are merely released, matched by
// the tree handle in partner.
void deleteTreeView(GuiWindow& window, int32_t slot) {
  HWND tree = window.controls.at(slot)->window;
  forgetTreeInsertPoint(window, tree);
  if (window.lastTreeView == tree) window.lastTreeView = nullptr;
  releaseWhere(window, slot,
               [tree](const GuiControl& item) { return item.kind == ControlKind::TreeViewItem && item.partner == tree; });
  destroyAndRelease(window, slot);
}

void deleteTreeItem(GuiWindow& window, int32_t slot) {
  const GuiControl* control = window.controls.at(slot);
  HWND tree = control->partner;
  HTREEITEM item = control->treeItem;
  if (!tree || !item) {
    releaseSlot(window, slot);
    return;
  }
  forgetTreeInsertPoint(window, tree);
  // The items below it go with it; their records must not keep handles the tree may
  // give to new items.
  releaseWhere(window, slot, [&](const GuiControl& other) {
    return other.kind == ControlKind::TreeViewItem && other.partner == tree && isDescendant(tree, other.treeItem, item);
  });
  // Sent after the descendants were picked, since isDescendant climbs through items this message
  // destroys.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  releaseSlot(window, slot);
}

void deleteListView(GuiWindow& window, int32_t slot, int32_t id) {
  HWND list = window.controls.at(slot)->window;
  releaseWhere(window, slot,
               [list](const GuiControl& item) { return item.kind == ControlKind::ListViewItem && item.partner == list; });
  GuiManager& gui = guiManager();
  // A drag that started in this list is ended and the mouse capture given back before its window
  // disappears.
  if (gui.dragSource == id) {
    ImageList_EndDrag();
    ReleaseCapture();
    gui.dragSource = 0;
  }
  destroyAndRelease(window, slot);
}

// For a row, layoutLeft holds its index in the list. Deleting row 2 moves rows 3 and 4 up, so
// their records become 2 and 3; otherwise a later delete would hit the wrong row.
void deleteListViewItem(GuiWindow& window, int32_t slot) {
  const GuiControl* control = window.controls.at(slot);
  HWND list = control->partner;
  const int32_t row = control->layoutLeft;
  if (list) {
    SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    forEachControl(window, [&](int32_t s, GuiControl& other) {
      if (s != slot && other.kind == ControlKind::ListViewItem && other.partner == list && other.layoutLeft > row) {
        --other.layoutLeft;
      }
    });
  }
  releaseSlot(window, slot);
}

// The ID is computed before the switch, while the slot is still occupied. An empty slot is
// ignored, which the recursive calls from deleteTabItem rely on.
void deleteControl(GuiWindow& window, int32_t slot) {
  const GuiControl* control = window.controls.at(slot);
  if (!control) return;
  const int32_t id = controlId(window, slot);
  switch (control->kind) {
    case ControlKind::Tab: deleteTabControl(window, slot); break;
    case ControlKind::TabItem: deleteTabItem(window, slot); break;
    case ControlKind::ContextMenu: deleteContextMenu(window, slot); break;
    case ControlKind::Menu:
    case ControlKind::MenuItem: deleteMenuEntry(window, slot, id); break;
    case ControlKind::TreeView: deleteTreeView(window, slot); break;
    case ControlKind::TreeViewItem: deleteTreeItem(window, slot); break;
    case ControlKind::ListView: deleteListView(window, slot, id); break;
    case ControlKind::ListViewItem: deleteListViewItem(window, slot); break;
    case ControlKind::Dummy: break;
    default: destroyAndRelease(window, slot); break;
  }
}

}  // namespace

// An unknown ID or a dummy gives 0 without setting @error. On success the result is not written
// here.
int builtinGUICtrlDelete(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref || ref.control->kind == ControlKind::Dummy) {
    result.setInt32(0);
    return 0;
  }
  deleteControl(*ref.window, ref.slot);
  return 0;
}

}  // namespace zarnik
