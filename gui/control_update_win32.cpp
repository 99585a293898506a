// The built-ins that change a control once it exists: its data, state, style, font,
// colours, cursor, image, limits, position and tip. What each change means depends on
// the control's kind; an ID that names no control gives 0 throughout.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/variant.h"
#include "engine/engine.h"
#include "gui/date_time_text.h"
#include "gui/gui_builtins.h"
#include "gui/gui_model_win32.h"
#include "gui/pipe_pieces.h"
#include "host/host_window_win32.h"

namespace zarnik {
namespace {

// These three act once and are not remembered. At 256 and above they would not fit the uint8_t in
// which applyStoredState builds the stored state.
constexpr int32_t FocusBit = 256;
constexpr int32_t DefaultButtonBit = 512;
constexpr int32_t ExpandBit = 1024;
// The bits GUICtrlGetState can report later: 8 accepts drops, 16 shows, 32 hides, 64 enables, 128
// disables. Together they are 248, so the check bits 1, 2 and 4 stay out of the record.
constexpr int32_t StoredBits = 8 | 16 | 32 | 64 | 128;
// Masks, not plain values: the -1 used for an omitted icon type has both bits set, so it changes
// the selected and the normal image together.
constexpr int32_t IconTypeSelected = 2;
constexpr int32_t IconTypeNormal = 4;

// A script that passes the `omitted` value itself gets the same treatment as one that leaves the
// argument out; callers cannot tell the two apart.
int32_t optionalInt(const VariantList& args, int i, int32_t omitted) {
  return args.count() > i ? args[i].toInt32() : omitted;
}

// Repaints the part of the parent window a control covers (also what it covered
// before a move or a hide).
void redrawControlArea(const GuiWindow& window, HWND control) {
  if (!control) return;
  RECT area{};
  GetWindowRect(control, &area);
  // GetWindowRect answers in screen coordinates while InvalidateRect wants the parent's client
  // coordinates. The RECT is mapped as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, window.window, reinterpret_cast<POINT*>(&area), 2);
  InvalidateRect(window.window, &area, TRUE);
}

// --- GUICtrlSetData ---------------------------------------------------------------------

int32_t setListEntries(GuiControl& control, const std::string& data, const VariantList& args) {
  // Data that matches an entry already in the list selects that entry and adds nothing (result 0).
  // Otherwise the pieces are added, after a reset if the data is empty or starts with '|' (result
  // 1).
  HWND list = control.window;
  const bool combo = control.kind == ControlKind::Combo;
  const UINT findString = combo ? CB_FINDSTRING : LB_FINDSTRING;
  // An empty text would match every entry by prefix; it means "remove all" instead.
  if (!data.empty()) {
    // The search covers the whole list, compares prefixes and ignores case: with "Apple" in the
    // list, the data "app" selects it instead of adding a new entry. The data is searched for as
    // one text, before any splitting at '|'.
    const LRESULT found = SendMessageA(list, findString, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(data.c_str()));
    if (found >= 0) {
      SendMessageA(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    }
  }
  std::string_view rest = data;
  // "a|b" appends to what is there; "|a|b" clears the list first and then adds a and b. The
  // leading '|' is cut off so that it does not count as a separator, and the check for empty is
  // needed because remove_prefix(1) is not allowed on an empty view.
  if (data.empty() || data[0] == '|') {
    SendMessageA(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    if (!rest.empty()) rest.remove_prefix(1);
  }
  // Long lists are filled without a repaint per entry.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (const std::string& piece : splitPipePieces(rest)) {
    SendMessageA(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(piece.c_str()));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  if (args.count() > 2) {
    // The entry to select is again found by prefix. If none matches, the selection stays as it is
    // and the result is still 1.
    const std::string& wanted = args[2].toText();
    SendMessageA(list, combo ? CB_SELECTSTRING : LB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(wanted.c_str()));
  }
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

// A third argument with any text in it puts the data in place of the selection, or at the caret if
// nothing is selected; without it the whole text is replaced.
int32_t setEditText(GuiControl& control, const std::string& data, const VariantList& args) {
  if (args.count() > 2 && !args[2].toText().empty()) {
    // TRUE lets the user undo the insertion.
    SendMessageA(control.window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(data.c_str()));
    return 1;
  }
  if (!SetWindowTextA(control.window, data.c_str())) return 0;
  // Both positions lie beyond a text of ordinary length, so the edit control clamps them to its
  // end. The caret lands there with nothing selected, and a following insertion appends.
  SendMessageA(control.window, EM_SETSEL, 1000000, 999999);
  return 1;
}

int32_t setDate(GuiControl& control, const std::string& data) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Either of the two bits in 9 is enough to have the text read as a time.
  const bool timeOnly = (GetWindowLongPtrA(control.window, GWL_STYLE) & 9) != 0;
  const DateTimeFields fields =
      readDateTimeText(data, timeOnly, {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
  SYSTEMTIME wanted = now;
  wanted.wYear = static_cast<WORD>(fields.year);
  wanted.wMonth = static_cast<WORD>(fields.month);
  wanted.wDay = static_cast<WORD>(fields.day);
  wanted.wHour = static_cast<WORD>(fields.hour);
  wanted.wMinute = static_cast<WORD>(fields.minute);
  wanted.wSecond = static_cast<WORD>(fields.second);
  // DateTimeFields carries nothing below a second, so the current milliseconds must not slip in
  // through the copy of `now`.
  wanted.wMilliseconds = 0;
  return SendMessageA(control.window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&wanted)) ? 1 : 0;
}

// A tab item is renamed through the window's tab control, with tabPage as its index there. Without
// a tab control or a page number there is nothing to rename and the result is 0.
int32_t setTabText(const GuiWindow& window, const GuiControl& item, const std::string& data) {
  if (!window.tabControl || item.tabPage == NoTabPage) return 0;
  // TCITEMA takes a non-const pointer, hence the copy. It has to last only for the call, as
  // SendMessageA returns after the control has handled the text.
  std::string text = data;
  TCITEMA tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = text.data();
  return SendMessageA(window.tabControl, TCM_SETITEMA, item.tabPage, reinterpret_cast<LPARAM>(&tab)) ? 1 : 0;
}

// Pieces go to columns from 0 upwards. An empty piece leaves its column's title alone but still
// counts, so the pieces "Name", "" and "Size" change columns 0 and 2. The first column that fails
// ends the work with 0, and titles set before it stay changed.
int32_t setColumnTitles(GuiControl& listView, const std::string& data) {
  int32_t column = 0;
  // The range-for keeps the returned pieces alive until the loop ends, so piece.data() may be
  // handed to the control.
  for (std::string& piece : splitPipePieces(data)) {
    if (!piece.empty()) {
      LVCOLUMNA header{};
      header.mask = LVCF_TEXT;
      header.pszText = piece.data();
      if (!SendMessageA(listView.window, LVM_SETCOLUMNA, static_cast<WPARAM>(column),
                        reinterpret_cast<LPARAM>(&header))) {
        return 0;
      }
    }
    ++column;
  }
  return 1;
}

int32_t setRowTexts(GuiControl& item, const std::string& data) {
  // For a row, `partner` is the window of the list view that holds it; the messages go there.
  if (!item.partner) return 0;
  int32_t column = 0;
  for (std::string& piece : splitPipePieces(data)) {
    if (!piece.empty()) {
      LVITEMA cell{};
      cell.iSubItem = column;
      cell.pszText = piece.data();
      // A row has no rectangle of its own, so layoutLeft holds its index. LVM_SETITEMTEXTA works
      // from iSubItem and pszText alone, which is why no mask is set.
      if (!SendMessageA(item.partner, LVM_SETITEMTEXTA, static_cast<WPARAM>(item.layoutLeft),
                        reinterpret_cast<LPARAM>(&cell))) {
        return 0;
      }
    }
    ++column;
  }
  return 1;
}

// --- GUICtrlSetState --------------------------------------------------------------------

bool hasStyle(HWND window, LONG_PTR bits) { return window && (GetWindowLongPtrA(window, GWL_STYLE) & bits) != 0; }

// Accepts null, which ends the walks in setRadioGroup at an empty slot. The window is required as
// well because the callers read its style and send it messages.
bool isRadio(const GuiControl* control) { return control && control->kind == ControlKind::Radio && control->window; }

// The radios around `slot` that form its group, in slot order: back to the nearest
// radio that opens a group (or to just after something that is no radio), forward to
// just before the next non-radio or the next group opener.
void setRadioGroup(GuiWindow& window, int32_t slot, int32_t check) {
  // Example: slots 5 to 8 are radios, and 5 and 8 carry WS_GROUP. From slot 6 the walk back stops
  // on 5 and the walk forward stops before 8, so the group is 5 to 7.
  int32_t first = slot;
  for (int32_t s = slot; s >= FirstGuiControlSlot; --s) {
    const GuiControl* control = window.controls.at(s);
    if (!isRadio(control)) break;
    first = s;
    // The opener belongs to the group, so `first` is set before this test. The forward walk tests
    // before it sets `last`, because an opener found there starts the next group.
    if (hasStyle(control->window, WS_GROUP)) break;
  }
  int32_t last = slot;
  for (int32_t s = slot + 1; s <= window.controls.highest(); ++s) {
    const GuiControl* control = window.controls.at(s);
    if (!isRadio(control) || hasStyle(control->window, WS_GROUP)) break;
    last = s;
  }
  // The whole group is cleared first, the chosen radio included, so at most one is checked
  // afterwards.
  for (int32_t s = first; s <= last; ++s) SendMessageA(window.controls.at(s)->window, BM_SETCHECK, BST_UNCHECKED, 0);
  if (check == 1) {
    SendMessageA(window.controls.at(slot)->window, BM_SETCHECK, BST_CHECKED, 0);
  } else {
    HWND head = window.controls.at(first)->window;
    // Windows takes WS_TABSTOP away from a radio when it is unchecked. With none checked the group
    // could no longer be reached with the Tab key, so its first radio gets the style back.
    SetWindowLongPtrA(head, GWL_STYLE, GetWindowLongPtrA(head, GWL_STYLE) | WS_TABSTOP);
  }
}

// MIIM_STATE replaces the item's whole state, so whatever `state` does not name is switched off: 1
// alone checks the item and also ends its graying, while 129 (128 + 1) leaves it both checked and
// grayed.
void setMenuItemState(const GuiWindow& window, const GuiControl& item, int32_t id, int32_t state) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  info.fState = 0;
  if (state & 128) info.fState |= MFS_GRAYED | MFS_DISABLED;
  if (state & 1) info.fState |= MFS_CHECKED;
  if (state & 256) info.fState |= MFS_HILITE;
  SetMenuItemInfoA(item.menu, static_cast<UINT>(id), FALSE, &info);
  // A change to an item in the menu bar itself does not show until the bar is drawn again.
  DrawMenuBar(window.window);
}

// True when the item did something with the state.
bool setTreeItemState(const GuiControl& item, int32_t state) {
  HWND tree = item.partner;
  if (!tree || !item.treeItem) return false;
  bool acted = false;
  if (hasStyle(tree, TVS_CHECKBOXES) && (state & (1 | 4))) {
    acted = true;
    TVITEMA change{};
    change.mask = TVIF_STATE | TVIF_HANDLE;
    change.hItem = item.treeItem;
    change.stateMask = TVIS_STATEIMAGEMASK;
    change.state = INDEXTOSTATEIMAGEMASK(state == 1 ? 2 : 1);
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
  }
  if (state & ExpandBit) {
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item.treeItem));
    acted = true;
  }
  // An item has no window to focus: focus means selecting it.
  if (state & FocusBit) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item.treeItem));
    acted = true;
  }
  return acted;
}

void selectTabPage(GuiWindow& window, const GuiControl& item) {
  if (item.tabPage == NoTabPage) return;
  // Remembered even when the switch itself is put off by the test below.
  window.selectedTabPage = item.tabPage;
  // While the tab definition is still open before the first show, that show switches.
  if (window.shown || !window.tabDefinitionOpen) showTabPage(window, item.tabPage);
}

// Acts on the kind's own state bits; true only when the control did something with
// them (a check box given none of its check bits did nothing).
bool applyKindState(GuiWindow& window, const ControlRef& ref, int32_t state) {
  GuiControl& control = *ref.control;
  const int32_t low = state & 7;
  switch (control.kind) {
    case ControlKind::Avi:
      if (low == 0) {
        SendMessageA(control.window, ACM_STOP, 0, 0);
      } else if (low == 1) {
        SendMessageA(control.window, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF));
      } else {
        SendMessageA(control.window, ACM_OPENA, 0, 0);
      }
      return true;
    case ControlKind::TabItem:
      if (!(state & 16)) return false;
      selectTabPage(window, control);
      return true;
    case ControlKind::MenuItem:
      setMenuItemState(window, control, ref.id, state);
      return true;
    case ControlKind::TreeViewItem:
      return setTreeItemState(control, state);
    case ControlKind::Button:
      if (!(state & DefaultButtonBit)) return false;
      SendMessageA(window.window, DM_SETDEFID, static_cast<WPARAM>(ref.id), 0);
      if (GetFocus() == control.window) SetFocus(control.window);
      return true;
    case ControlKind::Checkbox:
      if (low == 0) return false;
      SendMessageA(control.window, BM_SETCHECK, static_cast<WPARAM>(low & 3), 0);
      return true;
    case ControlKind::Radio:
      if (low == 0) return false;
      setRadioGroup(window, ref.slot, low & 3);
      return true;
    default:
      return false;
  }
}

// Applies the stored bits to the window, if there is one, and then to the record. If a state names
// both bits of a pair, the window ends up enabled or shown, because those calls come last.
void applyStoredState(GuiWindow& window, GuiControl& control, int32_t state) {
  if (HWND handle = control.window) {
    if (state & 128) EnableWindow(handle, FALSE);
    if (state & 64) EnableWindow(handle, TRUE);
    if (state & 32) {
      redrawControlArea(window, handle);
      ShowWindow(handle, SW_HIDE);
    }
    // A control of a page that is not shown becomes visible with its page.
    const bool offPage = control.tabPage != NoTabPage && control.tabPage != window.shownTabPage;
    // SW_SHOWNA shows the control without activating it. On a page that is not shown the call is
    // skipped, yet bit 16 still goes into the record below.
    if ((state & 16) && !offPage) ShowWindow(handle, SW_SHOWNA);
  }
  // The record changes even for controls without a window, so GUICtrlGetState can answer for those
  // too.
  uint8_t stored = control.state;
  if (state & (64 | 128)) stored = static_cast<uint8_t>((stored & ~(64 | 128)) | (state & (64 | 128)));
  // Each pair is replaced as a whole so that old and new bits do not mix. Example: stored 80 (64 +
  // 16) and state 32 give 80 & ~48 = 64, then 64 | 32 = 96, enabled and hidden.
  if (state & (16 | 32)) stored = static_cast<uint8_t>((stored & ~(16 | 32)) | (state & (16 | 32)));
  // This bit is only ever added here; no state passed to this function takes it away.
  if (state & 8) stored |= ControlState::DropAccepted;
  control.state = stored;
  redrawControlArea(window, control.window);
}

// --- GUICtrlSetImage --------------------------------------------------------------------

HICON extractIcon(const std::string& file, int32_t iconId, bool large) {
  // Stays null if the file yields no icon, which is how callers notice a failure. The caller owns
  // the icon returned and has to destroy it.
  HICON icon = nullptr;
  if (large) {
    ExtractIconExA(file.c_str(), iconId, &icon, nullptr, 1);
  } else {
    ExtractIconExA(file.c_str(), iconId, nullptr, &icon, 1);
  }
  return icon;
}

// Only the images named by iconType enter the mask, so the other one keeps its present value.
void setTreeItemImages(HWND tree, HTREEITEM item, int32_t image, int32_t iconType) {
  TVITEMA change{};
  change.mask = TVIF_HANDLE;
  change.hItem = item;
  if (iconType & IconTypeSelected) {
    change.mask |= TVIF_SELECTEDIMAGE;
    change.iSelectedImage = image;
  }
  if (iconType & IconTypeNormal) {
    change.mask |= TVIF_IMAGE;
    change.iImage = image;
  }
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
}

// Handles a whole tree and a single item alike. In both cases the image goes into the one image
// list kept in the tree control's record, which its items share by index.
void setTreeImage(GuiWindow& window, const ControlRef& ref, const std::string& file, int32_t iconId,
                  int32_t iconType) {
  GuiControl& control = *ref.control;
  const bool wholeTree = control.kind == ControlKind::TreeView;
  // An item reaches its tree through `partner`. The record looked up next is the tree's own, even
  // when the call named an item.
  HWND tree = wholeTree ? control.window : control.partner;
  const ControlRef treeRef = findControlByWindow(window, tree);
  if (!treeRef) return;
  HICON icon = extractIcon(file, iconId, false);
  if (!icon) return;
  GuiControl& treeControl = *treeRef.control;
  // The list is made at the first image and attached to the tree once; later calls only add to it.
  if (!treeControl.imageList) {
    treeControl.imageList.reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    if (!treeControl.imageList) {
      DestroyIcon(icon);
      return;
    }
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(treeControl.imageList.get()));
  }
  const int32_t image = ImageList_AddIcon(treeControl.imageList.get(), icon);
  // The image list keeps its own copy of the picture, so the icon can go at once, whether or not
  // adding it worked.
  DestroyIcon(icon);
  if (image < 0) return;
  if (!wholeTree) {
    setTreeItemImages(tree, control.treeItem, image, iconType);
    return;
  }
  // For a whole tree the image becomes the window's default, and the loop below also gives it to
  // the items the tree already has. Comparing `partner` keeps the items of other trees out.
  if (iconType & IconTypeSelected) window.defaultTreeSelectedImage = image;
  if (iconType & IconTypeNormal) window.defaultTreeImage = image;
  forEachControl(window, [&](int32_t, GuiControl& item) {
    if (item.kind == ControlKind::TreeViewItem && item.partner == tree) {
      setTreeItemImages(tree, item.treeItem, image, iconType);
    }
  });
}

void setButtonImage(GuiControl& control, const std::string& file, int32_t iconId, int32_t iconType) {
  if (!control.window) return;
  // The button's style, not the file's type, decides whether a bitmap or an icon is loaded.
  if (hasStyle(control.window, BS_BITMAP)) {
    BitmapHandle bitmap(static_cast<HBITMAP>(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    if (!bitmap) return;
    SendMessageA(control.window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
    // The order matters: the button must have the new bitmap before the assignment lets go of the
    // old one, or it would for a moment refer to a destroyed handle. The record has to keep the
    // bitmap as long as the button shows it.
    control.bitmap = std::move(bitmap);
    return;
  }
  IconHandle icon;
  // A negative ID loads the file itself as an icon file; 0 and above picks an icon by its index in
  // the file.
  if (iconId < 0) {
    icon.reset(static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
  } else {
    // Only an icon type of 0 asks for the small icon; an omitted type is -1 and gives the large
    // one.
    icon.reset(extractIcon(file, iconId, iconType != 0));
  }
  if (!icon) return;
  SendMessageA(control.window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.get()));
  // Kept after the message for the same reason as the bitmap above.
  control.icon = std::move(icon);
}

// --- GUICtrlSetPos ----------------------------------------------------------------------

RECT clientRect(const GuiWindow& window, HWND control) {
  // Answers in the parent's client coordinates, the space in which MoveWindow places a child and
  // the layout fields are kept.
  RECT area{};
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, window.window, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

}  // namespace

int builtinGUICtrlSetData(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiControl& control = *ref.control;
  const std::string& data = args[1].toText();
  // Stands for the kinds whose message result is not checked, such as the progress bar and the
  // slider.
  int32_t outcome = 1;
  switch (control.kind) {
    case ControlKind::Combo:
    case ControlKind::List:
      outcome = setListEntries(control, data, args);
      break;
    case ControlKind::Edit:
    case ControlKind::Input:
      outcome = setEditText(control, data, args);
      break;
    case ControlKind::Date:
      outcome = setDate(control, data);
      break;
    case ControlKind::Progress:
      SendMessageA(control.window, PBM_SETPOS, static_cast<WPARAM>(args[1].toInt32()), 0);
      break;
    case ControlKind::Slider:
      SendMessageA(control.window, TBM_SETPOS, TRUE, args[1].toInt32());
      break;
    case ControlKind::TabItem:
      outcome = setTabText(*ref.window, control, data);
      break;
    case ControlKind::ListView:
      outcome = setColumnTitles(control, data);
      break;
    case ControlKind::ListViewItem:
      outcome = setRowTexts(control, data);
      break;
    case ControlKind::Dummy:
      // A dummy has nothing to draw, so its colour field serves as the place for its number.
      control.textColour = args[1].toInt32();
      break;
    case ControlKind::Pic:
    case ControlKind::Icon:
    case ControlKind::Updown:
      outcome = -1;
      break;
    default:
      // && binds tighter than ?:, so a control without a window gives 0 and SetWindowTextA is not
      // called.
      outcome = control.window && SetWindowTextA(control.window, data.c_str()) ? 1 : 0;
      if (control.window) InvalidateRect(control.window, nullptr, TRUE);
      break;
  }
  result.setInt32(outcome);
  return 0;
}

int builtinGUICtrlSetState(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiWindow& window = *ref.window;
  // A negative state counts as 0, since its sign bits would otherwise switch on every action at
  // once.
  const int32_t state = args[1].toInt32() < 0 ? 0 : args[1].toInt32();
  bool acted = false;
  if ((state & FocusBit) && ref.control->window) {
    window.focusedSlot = ref.slot;
    SetFocus(ref.control->window);
    // SetFocus moves the focus now; this message has the dialog code follow, including its default
    // button. TRUE says that wParam is a window handle. It is posted, not sent, so it takes effect
    // only once messages are pumped, hence the request after it.
    PostMessageA(window.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ref.control->window), TRUE);
    requestMessagePump();
    acted = true;
  }
  if (applyKindState(window, ref, state)) acted = true;
  // The kind's handling never frees a record, but the slot is read again all the same.
  GuiControl* control = window.controls.at(ref.slot);
  if (control && (state & StoredBits)) {
    applyStoredState(window, *control, state);
    // A state with stored bits gives the control's ID, any other gives 1 or 0. For a checkbox, 1
    // gives 1 but 65 (64 + 1) gives the ID; for a label, 1 gives 0 as its kind has no use for it.
    result.setInt32(ref.id);
    return 0;
  }
  result.setInt32(acted ? 1 : 0);
  return 0;
}

int builtinGUICtrlGetState(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args.count() > 0 ? args[0].toInt32() : 0);
  // Here a missing control gives -1, not 0: the stored state is built as an unsigned byte and
  // cannot be negative. Check marks are not part of it.
  result.setInt32(ref ? ref.control->state : -1);
  return 0;
}

int builtinGUICtrlSetStyle(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiControl& control = *ref.control;
  HWND handle = control.window;
  const int32_t style = args[1].toInt32();
  const int32_t exStyle = optionalInt(args, 2, -1);
  // An up-down refuses a new style, and the extended style passed along with it is dropped too;
  // with -1 as the style the extended one is still applied.
  if (style != -1 && control.kind == ControlKind::Updown) {
    result.setInt32(0);
    return 0;
  }
  if (!handle) return 0;
  if (style != -1) {
    // A control hidden by the script or by its page stays hidden.
    const LONG_PTR visible = GetWindowLongPtrA(handle, GWL_STYLE) & WS_VISIBLE;
    // The step through DWORD stops a style with its top bit set from being sign-extended into the
    // upper half of a 64-bit LONG_PTR. WS_CHILD is added because the script's value need not
    // contain it, and the control must remain a child.
    SetWindowLongPtrA(handle, GWL_STYLE, static_cast<LONG_PTR>(static_cast<DWORD>(style)) | WS_CHILD | visible);
  }
  if (exStyle != -1) {
    SetWindowLongPtrA(handle, GWL_EXSTYLE, static_cast<LONG_PTR>(static_cast<DWORD>(exStyle)));
    if (control.kind == ControlKind::ListView) {
      // A list view keeps a second set of extended styles of its own. A mask of 0 means that all
      // of them are replaced by the new value.
      SendMessageA(handle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(static_cast<DWORD>(exStyle)));
    }
  }
  // Windows caches frame data, so new styles may not show until SWP_FRAMECHANGED has it worked out
  // again; the other flags keep place, size and order.
  SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(handle, nullptr, TRUE);
  redrawControlArea(*ref.window, handle);
  return 0;
}

int builtinGUICtrlSetFont(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  const GuiWindow& window = *ref.window;
  int32_t size = args[1].toInt32();
  int32_t weight = optionalInt(args, 2, -1);
  int32_t attributes = optionalInt(args, 3, -1);
  std::string face = args.count() > 4 ? args[4].toText() : std::string();
  // What is left out comes from the window's font settings, not from the control's present font.
  // Setting only the size of a bold control therefore returns its weight to the window's.
  if (size == -1) size = window.fontSize;
  if (weight == -1) weight = window.fontWeight;
  if (attributes == -1) attributes = window.fontAttributes;
  if (face.empty()) face = window.fontFace;
  setControlFont(*ref.control, size, weight, attributes, face);
  redrawControlArea(window, ref.control->window);
  return 0;
}

namespace {

// GUICtrlSetColor and GUICtrlSetBkColor: the text-drawing kinds keep the colour for
// their colour messages, the progress bar and the tree view are told with their own.
int setControlColour(Engine& engine, VariantList& args, Variant& result, int32_t GuiControl::*kept,
                     UINT progressMessage, UINT treeMessage) {
  // `kept` picks the record field and the two messages pick the native setting, so text and
  // background colour share this code.
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiControl& control = *ref.control;
  const COLORREF colour = scriptColour(engine, args[1].toInt32());
  switch (control.kind) {
    case ControlKind::Group:
    case ControlKind::Label:
    case ControlKind::Checkbox:
    case ControlKind::Radio:
      // The new value shows only when the control is next painted, so the repaint has to follow
      // the store.
      control.*kept = static_cast<int32_t>(colour);
      InvalidateRect(control.window, nullptr, TRUE);
      break;
    case ControlKind::Progress:
      SendMessageA(control.window, progressMessage, 0, static_cast<LPARAM>(colour));
      break;
    case ControlKind::TreeView:
      SendMessageA(control.window, treeMessage, 0, static_cast<LPARAM>(colour));
      break;
    default:
      result.setInt32(0);
      break;
  }
  return 0;
}

}  // namespace

int builtinGUICtrlSetColor(Engine& engine, VariantList& args, Variant& result) {
  // A progress bar has no text colour here: its bar takes that role.
  return setControlColour(engine, args, result, &GuiControl::textColour, PBM_SETBARCOLOR, TVM_SETTEXTCOLOR);
}

int builtinGUICtrlSetBkColor(Engine& engine, VariantList& args, Variant& result) {
  return setControlColour(engine, args, result, &GuiControl::backgroundColour, PBM_SETBKCOLOR, TVM_SETBKCOLOR);
}

int builtinGUICtrlSetCursor(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  ref.control->cursorId = static_cast<int16_t>(args[1].toInt32());
  GuiWindow& window = *ref.window;
  // Set for the whole window at the first such call, and not cleared here.
  window.perControlCursors = true;
  // Windows asks for the cursor only when the mouse moves. This imitates such a request, so a
  // pointer already resting on the control can change at once.
  PostMessageA(window.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window.window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return 0;
}

int builtinGUICtrlSetImage(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiControl& control = *ref.control;
  const std::string& file = args[1].toText();
  const int32_t iconId = optionalInt(args, 2, 0);
  // The -1 for an omitted type means both images for a tree and the large icon for a button.
  const int32_t iconType = optionalInt(args, 3, -1);
  switch (control.kind) {
    case ControlKind::Pic:
      loadPictureIntoControl(control, file, control.layoutLeft, control.layoutTop, control.layoutWidth,
                             control.layoutHeight);
      break;
    case ControlKind::Icon:
      loadIconIntoControl(control, file, iconId, control.layoutWidth, control.layoutHeight);
      break;
    case ControlKind::TreeView:
    case ControlKind::TreeViewItem:
      setTreeImage(*ref.window, ref, file, iconId, iconType);
      break;
    case ControlKind::Button:
    case ControlKind::Checkbox:
    case ControlKind::Radio:
      setButtonImage(control, file, iconId, iconType);
      break;
    default:
      result.setInt32(0);
      break;
  }
  return 0;
}

int builtinGUICtrlSetLimit(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiControl& control = *ref.control;
  const int32_t most = args[1].toInt32();
  // Only the slider and the up-down use the minimum. For them -1 is a real bound, not a mark for
  // "unchanged".
  const int32_t least = optionalInt(args, 2, -1);
  switch (control.kind) {
    case ControlKind::List:
      // For a list the limit is the width in pixels that it can be scrolled sideways.
      if (most > 0) SendMessageA(control.window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(most), 0);
      break;
    case ControlKind::Input:
    case ControlKind::Edit:
      // An input has its whole text selected here even if no limit follows.
      if (control.kind == ControlKind::Input) SendMessageA(control.window, EM_SETSEL, 0, -1);
      // EM_SETLIMITTEXT would take 0 as a request for the largest limit, so only positive values
      // are passed on.
      if (most > 0) SendMessageA(control.window, EM_SETLIMITTEXT, static_cast<WPARAM>(most), 0);
      break;
    case ControlKind::Slider:
      // FALSE holds back the repaint until the maximum is set too.
      SendMessageA(control.window, TBM_SETRANGEMIN, FALSE, least);
      SendMessageA(control.window, TBM_SETRANGEMAX, TRUE, most);
      break;
    case ControlKind::Updown:
      if (least != most) SendMessageA(control.window, UDM_SETRANGE32, static_cast<WPARAM>(least), most);
      break;
    default:
      break;
  }
  return 0;
}

int builtinGUICtrlSetPos(Engine& engine, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiWindow& window = *ref.window;
  GuiControl& control = *ref.control;
  const int32_t left = args[1].toInt32();
  const int32_t top = args[2].toInt32();
  const int32_t width = optionalInt(args, 3, -1);
  const int32_t height = optionalInt(args, 4, -1);
  // Controls without a window keep other things in their layout fields (a row, a
  // position in a menu): there is nothing to move.
  if ((left == -1 && top == -1 && width == -1 && height == -1) || !control.window) return 0;
  moveWindowLayoutCursor(engine, window, left, top, width, height);
  const RECT current = clientRect(window, control.window);
  // An omitted size is taken from the window as it stands, which may differ from the layout fields
  // once resizeControls has moved the control.
  if (width == -1) window.layout.width = current.right - current.left;
  if (height == -1) window.layout.height = current.bottom - current.top;
  // A reference, not a copy: the window's layout cursor itself now holds the new place, even if
  // the control turns out not to move.
  const LayoutCursor& wanted = window.layout;
  if (wanted.left == control.layoutLeft && wanted.top == control.layoutTop && wanted.width == control.layoutWidth &&
      wanted.height == control.layoutHeight) {
    InvalidateRect(control.window, nullptr, TRUE);
    return 0;
  }
  // Has to come before the move, while the window still gives its old rectangle; the call at the
  // end covers the new one.
  redrawControlArea(window, control.window);
  // resizeControls starts from these fields, so without the update the next sizing would put the
  // control back to its old place.
  control.layoutLeft = wanted.left;
  control.layoutTop = wanted.top;
  control.layoutWidth = wanted.width;
  control.layoutHeight = wanted.height;
  MoveWindow(control.window, wanted.left, wanted.top, wanted.width, wanted.height, TRUE);
  if (control.kind == ControlKind::Input) {
    // An up-down does not follow its input by itself. Each one attached to this input is given its
    // buddy again so that it lines up with the new place.
    forEachControl(window, [&](int32_t, GuiControl& other) {
      if (other.kind == ControlKind::Updown && other.partner == control.window && other.window) {
        SendMessageA(other.window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control.window), 0);
      }
    });
  }
  if (control.kind == ControlKind::Icon && control.icon) {
    SendMessageA(control.window, STM_SETICON, reinterpret_cast<WPARAM>(control.icon.get()), 0);
  }
  redrawControlArea(window, control.window);
  return 0;
}

int builtinGUICtrlSetTip(Engine&, VariantList& args, Variant& result) {
  const ControlRef ref = findControl(args[0].toInt32());
  if (!ref) {
    result.setInt32(0);
    return 0;
  }
  GuiControl& control = *ref.control;
  if (!control.window) return 0;
  std::string text = args[1].toText();
  TOOLINFOA tool{};
  // The shorter V2 size is accepted by older common controls as well, which refuse the full
  // structure.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  // TTF_IDISHWND makes uId a window handle, so the whole control is the tool. TTF_SUBCLASS lets
  // the tooltip watch the control's mouse messages without help from the message loop.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = ref.window->window;
  tool.uId = reinterpret_cast<UINT_PTR>(control.window);
  tool.hinst = guiManager().instance;
  tool.lpszText = text.data();
  // One tooltip window serves a control for good; later calls only change its text. The tool is
  // found again by hwnd and uId, so both must be filled in as they were when it was added.
  if (control.tooltip) {
    SendMessageA(control.tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    return 0;
  }
  control.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, control.window, nullptr,
                                    guiManager().instance, nullptr);
  if (!control.tooltip) return 0;
  SetWindowPos(control.tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(control.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // Without a maximum width a tooltip ignores line breaks in its text. The desktop's width turns
  // them on while hardly ever wrapping a line.
  SendMessageA(control.tooltip, TTM_SETMAXTIPWIDTH, 0, desktop.right - desktop.left);
  return 0;
}

}  // namespace zarnik
