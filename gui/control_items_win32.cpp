// Controls that live inside another control: tab items (the pages of the window's tab
// control), tree-view items, list-view items (rows), and the up-down that attaches
// itself to an input.
#include <cstdlib>

#include "gui/control_creation_win32.h"
#include "gui/pipe_pieces.h"

namespace zarnik {

// A non-empty text opens a new page, an empty one closes the definition. All paths return true, so
// an item that opens no page still succeeds.
bool createTabItem(ControlCreation& c) {
  GuiWindow& window = c.window;
  if (c.request.text.empty()) {
    // The end of the tab definition: later controls belong to no page.
    if (window.tabControl) showTabPage(window, window.selectedTabPage);
    window.tabDefinitionOpen = false;
    if (window.shown) RedrawWindow(window.window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
    return true;
  }
  // Without a tab control there is no page to open; the item is just an ID.
  if (!window.tabControl) return true;
  // Starts from -1, so the first page is 0. The same number is the insert index, which keeps page
  // numbers and tab indexes equal.
  ++window.lastTabItem;
  // The item structure takes a non-const char pointer, hence a local copy of the request's text.
  std::string text = c.request.text;
  TCITEMA tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = text.data();
  SendMessageA(window.tabControl, TCM_INSERTITEMA, static_cast<WPARAM>(window.lastTabItem),
               reinterpret_cast<LPARAM>(&tab));
  window.tabDefinitionOpen = true;
  return true;
}

// The request's left field carries the parent's ID: a tree makes a top-level item, a tree item
// makes a child in that item's tree. Other kinds leave tree null and the creation fails.
bool createTreeViewItem(ControlCreation& c) {
  GuiWindow& window = c.window;
  if (!window.lastTreeView) return false;
  const ControlRef parent = findControl(c.request.left);
  // The new control already has its ID, so a request could name it as its own parent; that is
  // refused, as is a parent in another window.
  if (!parent || parent.window != &window || parent.control == &c.control) return false;
  HWND tree = nullptr;
  HTREEITEM parentItem = nullptr;
  if (parent.control->kind == ControlKind::TreeView) {
    tree = parent.control->window;
    parentItem = TVI_ROOT;
  } else if (parent.control->kind == ControlKind::TreeViewItem) {
    tree = parent.control->partner;
    parentItem = parent.control->treeItem;
  }
  if (!tree) return false;
  std::string text = c.request.text;
  TVINSERTSTRUCTA insert{};
  insert.hParent = parentItem;
  // The remembered item is a usable insert point only among siblings, so both tree and parent must
  // match. Otherwise the item goes to the end of its parent's children.
  const bool afterLast =
      window.lastTreeItem && window.lastTreeItemTree == tree && window.lastTreeItemParent == parentItem;
  insert.hInsertAfter = afterLast ? window.lastTreeItem : TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text.data();
  // The control ID travels with the item; selectedTreeItemId reads it back to tell which control
  // is selected.
  insert.item.lParam = c.id;
  // Setting either default image turns on both fields, and an unset one becomes image 0: defaults
  // of 3 and -1 give 3 and 0.
  if (window.defaultTreeImage >= 0 || window.defaultTreeSelectedImage >= 0) {
    insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.iImage = window.defaultTreeImage < 0 ? 0 : window.defaultTreeImage;
    insert.item.iSelectedImage = window.defaultTreeSelectedImage < 0 ? 0 : window.defaultTreeSelectedImage;
  }
  HTREEITEM item =
      reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!item) return false;
  c.control.treeItem = item;
  c.control.partner = tree;
  // The count is taken after the insert, so the first item of a tree gets 1.
  c.control.layoutLeft = static_cast<int32_t>(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
  window.lastTreeItem = item;
  window.lastTreeItemTree = tree;
  window.lastTreeItemParent = parentItem;
  return true;
}

// Appends an empty row, then fills it cell by cell from the pipe-separated text. The list must
// belong to the same window.
bool createListViewItem(ControlCreation& c) {
  const ControlRef list = findControl(c.request.left);
  if (!list || list.window != &c.window || list.control->kind != ControlKind::ListView || !list.control->window) {
    return false;
  }
  HWND listWindow = list.control->window;
  c.control.partner = listWindow;
  c.control.lastColumn = list.control->lastColumn;
  const LRESULT count = SendMessageA(listWindow, LVM_GETITEMCOUNT, 0, 0);
  char empty[1] = "";
  LVITEMA row{};
  row.mask = LVIF_TEXT;
  row.iItem = static_cast<int>(count);
  row.pszText = empty;
  // The returned index is used from here on, not the count: a sorting list may place the row
  // elsewhere.
  const LRESULT index = SendMessageA(listWindow, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
  if (index < 0) return false;
  int column = 0;
  for (std::string& piece : splitPipePieces(c.request.text)) {
    // An empty piece leaves its cell blank but still uses up a column: "a||c" fills columns 0 and
    // 2.
    if (!piece.empty()) {
      LVITEMA cell{};
      cell.iSubItem = column;
      cell.pszText = piece.data();
      if (!SendMessageA(listWindow, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell))) {
        // A cell that cannot be set takes the whole row back out, so a failed creation leaves no
        // row without a control.
        SendMessageA(listWindow, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
        return false;
      }
    }
    ++column;
  }
  // deleteListViewItem uses this index to address the row and shifts it when an earlier row goes.
  c.control.layoutLeft = static_cast<int32_t>(index);
  return true;
}

// The request's text holds the input's ID as a decimal number. The up-down's window is created
// first, with an empty rectangle, and has to be undone if that ID does not name an input of the
// same window.
bool createUpdown(ControlCreation& c) {
  LayoutCursor nowhere{0, 0, 0, 0};
  c.control.window = createControlWindow(c, "msctls_updown32", "", controlStyle(ControlKind::Updown, c.request.style),
                                         0, nowhere);
  if (!c.control.window) return false;
  const ControlRef input = findControl(std::atoi(c.request.text.c_str()));
  if (!input || input.window != &c.window || input.control->kind != ControlKind::Input || !input.control->window) {
    DestroyWindow(c.control.window);
    // Cleared so the record does not keep the handle of a destroyed window.
    c.control.window = nullptr;
    return false;
  }
  // The up-down places itself beside its buddy.
  SendMessageA(c.control.window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(input.control->window), 0);
  c.control.partner = input.control->window;
  return true;
}

}  // namespace zarnik
