// The common creator and the controls with a system window of their own: one row per
// kind with its class, styles, default size, fonts, autosizing and resizing, and a
// small creator per kind for what the row cannot say.
#include "gui/control_creation_win32.h"

#include <cstdio>

#include "core/variant.h"
#include "engine/engine.h"
#include "gui/date_time_text.h"
#include "gui/gui_builtins.h"
#include "gui/list_view_columns.h"

namespace zarnik {
namespace {

// Stands in a row for a size the kind has no default for. It equals the -1 of an unset cursor
// size, so filling it in changes nothing; createControlWindow then makes the window 0 wide or
// high, and autosize or the creator gives it its size.
constexpr int32_t NoDefault = -1;

// With Yes, createControl applies the window's font after creation, if that font is not the
// default. It does nothing for Always: the creator of such a kind sets the font itself, as
// createTab does.
enum class WindowFont : uint8_t { No, Yes, Always };

struct KindInfo {
  ControlKind kind;
  // A kind with null here must not reach createKindWindow, which passes the name straight on as
  // the window class.
  const char* className;  // null: no window of its own
  DWORD defaultStyle;
  // Merged into the style even when the script gives its own; controlStyle has the exceptions.
  DWORD forcedStyle;
  // Replaced as a whole when the script gives an extended style; there is no forced part.
  DWORD defaultExStyle;
  int32_t defaultWidth;  // used while the layout cursor has no width
  int32_t defaultHeight;
  // The stock GUI font is set as soon as the window exists, so a window font set later by
  // createControl replaces it.
  bool defaultGuiFont;
  WindowFont windowFont;
  // False for kinds that use the request's left, top and width for something else, such as a
  // parent menu and a position in it. Those values must not move the layout cursor.
  bool placed;        // takes left, top, width, height from the layout cursor
  // A fixed 8 is added on top of this. A check box whose text is 40 wide becomes 40 + 12 + 8 = 60
  // wide.
  int32_t autosizeX;  // extra room around the text; -1: the kind is not autosized
  int32_t autosizeY;
  // Used only while the script's resize mode option is 0.
  uint16_t defaultResizing;
  // Returns false to give up the control, after destroying any window it made. True with no window
  // is allowed: the script still gets an ID.
  KindCreator creator;
};

bool createListLike(ControlCreation& c);
bool createEdit(ControlCreation& c);
bool createTextWindow(ControlCreation& c);
bool createTextWindowWithTextColour(ControlCreation& c);
bool createButton(ControlCreation& c);
bool createDate(ControlCreation& c);
bool createPicture(ControlCreation& c);
bool createIcon(ControlCreation& c);
bool createProgress(ControlCreation& c);
bool createAnimation(ControlCreation& c);
bool createTab(ControlCreation& c);
bool createTreeView(ControlCreation& c);
bool createSlider(ControlCreation& c);
bool createListView(ControlCreation& c);
bool createDummy(ControlCreation&) { return true; }

// clang-format off
const KindInfo kindTable[] = {
  {ControlKind::Combo, "Combobox", 0x00210042, 0x00010000, 0x200, 200, 150, true, WindowFont::Yes, true, -1, -1, 512, createListLike},
  {ControlKind::List, "Listbox", 0x00A10003, 0x00010000, 0x200, 200, 150, true, WindowFont::Yes, true, -1, -1, 1, createListLike},
  {ControlKind::Edit, "edit", 0x003110C4, 0x00010004, 0x200, 200, 150, true, WindowFont::Yes, true, -1, -1, 1, createEdit},
  {ControlKind::Input, "edit", 0x00010080, 0x00010000, 0x200, 200, 20, true, WindowFont::Yes, true, -1, -1, 512, createTextWindow},
  {ControlKind::Group, "button", 0x00020007, 0x00020007, 0, 200, 150, true, WindowFont::Yes, true, -1, -1, 1, createTextWindowWithTextColour},
  {ControlKind::Date, "SysDateTimePick32", 0x00010004, 0x00010000, 0x200, 200, 20, true, WindowFont::Yes, true, -1, -1, 512, createDate},
  {ControlKind::Pic, "static", 0x00000100, 0x0000000E, 0, 150, 150, false, WindowFont::No, true, -1, -1, 768, createPicture},
  {ControlKind::Icon, "static", 0x00010103, 0x00010003, 0, NoDefault, NoDefault, false, WindowFont::No, true, -1, -1, 768, createIcon},
  {ControlKind::Progress, "msctls_progress32", 0, 0, 0, NoDefault, NoDefault, false, WindowFont::No, true, -1, -1, 1, createProgress},
  {ControlKind::Avi, "SysAnimate32", 0x00000002, 0x00000002, 0, 150, 150, false, WindowFont::No, true, -1, -1, 768, createAnimation},
  {ControlKind::Tab, "SysTabControl32", 0, 0x04010000, 0, 150, 150, false, WindowFont::Always, true, -1, -1, 768, createTab},
  {ControlKind::TabItem, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::No, false, -1, -1, 1, createTabItem},
  {ControlKind::ContextMenu, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::No, false, -1, -1, 1, createContextMenu},
  {ControlKind::Menu, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::No, false, -1, -1, 1, createMenu},
  {ControlKind::MenuItem, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::No, false, -1, -1, 1, createMenuItem},
  {ControlKind::TreeView, "SysTreeView32", 0x00010037, 0x00010000, 0, 150, 150, false, WindowFont::No, true, -1, -1, 0, createTreeView},
  {ControlKind::TreeViewItem, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::Yes, false, -1, -1, 1, createTreeViewItem},
  {ControlKind::Slider, "msctls_trackbar32", 0x00000001, 0, 0, NoDefault, NoDefault, false, WindowFont::No, true, -1, -1, 1, createSlider},
  {ControlKind::ListView, "SysListView32", 0x0000000C, 0x00000001, 0x220, 150, 150, false, WindowFont::Yes, true, -1, -1, 0, createListView},
  {ControlKind::ListViewItem, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::Yes, false, -1, -1, 1, createListViewItem},
  {ControlKind::Dummy, nullptr, 0, 0, 0, NoDefault, NoDefault, false, WindowFont::No, false, -1, -1, 0, createDummy},
  {ControlKind::Updown, "msctls_updown32", 0x00000004, 0x00000002, 0, NoDefault, NoDefault, false, WindowFont::No, false, -1, -1, 0, createUpdown},
  {ControlKind::Label, "static", 0, 0x00000100, 0, NoDefault, NoDefault, true, WindowFont::Yes, true, 0, 0, 1, createTextWindowWithTextColour},
  {ControlKind::Button, "button", 0, 0x00014000, 0x100, NoDefault, NoDefault, true, WindowFont::Yes, true, 0, 4, 768, createButton},
  {ControlKind::Checkbox, "button", 0, 0x00010003, 0, NoDefault, NoDefault, true, WindowFont::Yes, true, 12, 0, 512, createTextWindowWithTextColour},
  {ControlKind::Radio, "button", 0, 0x00000009, 0, NoDefault, NoDefault, true, WindowFont::Yes, true, 8, 0, 512, createTextWindowWithTextColour},
};
// clang-format on

const KindInfo& kindInfo(ControlKind kind) {
  for (const KindInfo& info : kindTable) {
    if (info.kind == kind) return info;
  }
  return kindTable[0];  // every kind has a row
}

// Before the first tab item lastTabItem is -1, so a control made right after the tab control is
// visible. After that every new window starts hidden, without comparing its page with the one on
// show.
bool hiddenAtCreation(const GuiWindow& window) { return window.tabDefinitionOpen && window.lastTabItem >= 0; }

// For kinds whose style, extended style and placement come unchanged from the row and the request.
// Creators that must alter one of them call createControlWindow directly.
HWND createKindWindow(ControlCreation& c, const char* text) {
  const KindInfo& info = kindInfo(c.request.kind);
  return createControlWindow(c, info.className, text, controlStyle(c.request.kind, c.request.style),
                             controlExStyle(c.request.kind, c.request.exStyle), c.placement);
}

// For messages whose answer does not matter. Where it does, the creators call SendMessageA
// themselves.
void send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { SendMessageA(window, message, wParam, lParam); }

bool createListLike(ControlCreation& c) {
  c.control.window = createKindWindow(c, "");
  if (!c.control.window) return false;
  if (!c.request.text.empty()) {
    // Combo boxes and list boxes use different message numbers for the same operations, so the
    // kind picks the message.
    const bool combo = c.request.kind == ControlKind::Combo;
    const LRESULT item = SendMessageA(c.control.window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(c.request.text.c_str()));
    // The index comes from the add message because a sorting list may put the text somewhere other
    // than at 0.
    send(c.control.window, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(item), 0);
  }
  return true;
}

bool createEdit(ControlCreation& c) {
  c.control.window = createKindWindow(c, c.request.text.c_str());
  if (!c.control.window) return false;
  // The caret after the text.
  send(c.control.window, EM_SETSEL, 10000000, -1);
  // Each new edit takes the keyboard focus, so later ones take it from earlier ones. Input
  // controls go through createTextWindow and leave the focus alone.
  SetFocus(c.control.window);
  return true;
}

bool createTextWindow(ControlCreation& c) {
  c.control.window = createKindWindow(c, c.request.text.c_str());
  return c.control.window != nullptr;
}

bool createTextWindowWithTextColour(ControlCreation& c) {
  if (!createTextWindow(c)) return false;
  // Only recorded in the control; no message is sent to the window here.
  c.control.textColour = static_cast<int32_t>(GetSysColor(COLOR_BTNTEXT));
  return true;
}

bool createButton(ControlCreation& c) {
  DWORD style = controlStyle(c.request.kind, c.request.style);
  // Read before the bit is cleared. The button is created as an ordinary one, and the parent
  // window is then told by ID which button is its default.
  const bool isDefault = (style & BS_DEFPUSHBUTTON) != 0;
  style &= ~static_cast<DWORD>(BS_DEFPUSHBUTTON);
  c.control.window = createControlWindow(c, "button", c.request.text.c_str(), style,
                                         controlExStyle(c.request.kind, c.request.exStyle), c.placement);
  if (!c.control.window) return false;
  if (isDefault) send(c.window.window, DM_SETDEFID, static_cast<WPARAM>(c.id), 0);
  return true;
}

bool createDate(ControlCreation& c) {
  const DWORD style = controlStyle(c.request.kind, c.request.style);
  c.control.window = createControlWindow(c, "SysDateTimePick32", "", style,
                                         controlExStyle(c.request.kind, c.request.exStyle), c.placement);
  if (!c.control.window) return false;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The style tested is the merged one, so forced bits count as well as those the script gave.
  const DateTimeFields fields = readDateTimeText(c.request.text, (style & 9) != 0,
                                                 {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
  // Starting from the current time fills the day of the week, which the parsed fields do not
  // carry. The milliseconds are cleared below so that the time is a whole second.
  SYSTEMTIME wanted = now;
  wanted.wYear = static_cast<WORD>(fields.year);
  wanted.wMonth = static_cast<WORD>(fields.month);
  wanted.wDay = static_cast<WORD>(fields.day);
  wanted.wHour = static_cast<WORD>(fields.hour);
  wanted.wMinute = static_cast<WORD>(fields.minute);
  wanted.wSecond = static_cast<WORD>(fields.second);
  wanted.wMilliseconds = 0;
  // A date the picker refuses leaves it at the current time.
  send(c.control.window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&wanted));
  return true;
}

bool createPicture(ControlCreation& c) {
  // The window starts with no size, and the size asked for goes to the loader instead. Only this
  // copy is changed, because c.placement is still needed for that call.
  LayoutCursor empty = c.placement;
  empty.width = empty.height = 0;
  c.control.window = createControlWindow(c, "static", "", controlStyle(c.request.kind, c.request.style),
                                         controlExStyle(c.request.kind, c.request.exStyle), empty);
  if (!c.control.window) return false;
  if (!loadPictureIntoControl(c.control, c.request.text, c.placement.left, c.placement.top, c.placement.width,
                              c.placement.height)) {
    // createControl answers a failure by releasing the slot, so the window has to be destroyed
    // here. The handle is cleared so that the slot does not keep a dead one.
    DestroyWindow(c.control.window);
    c.control.window = nullptr;
    return false;
  }
  return true;
}

bool createIcon(ControlCreation& c) {
  // The steps in createControl that need a window test for null, and recordLayout then records 0
  // for a size that was left open.
  if (c.request.text.empty()) return true;  // a control without a window
  LayoutCursor empty = c.placement;
  empty.width = empty.height = 0;
  c.control.window = createControlWindow(c, "static", "", controlStyle(c.request.kind, c.request.style),
                                         controlExStyle(c.request.kind, c.request.exStyle), empty);
  if (!c.control.window) return false;
  // The outcome of loading does not decide the creation: the control stays either way. Width and
  // height may still be -1 here, since the icon row has no default size.
  loadIconIntoControl(c.control, c.request.text, c.request.extra < 0 ? 0 : c.request.extra, c.placement.width,
                      c.placement.height);
  return true;
}

bool createProgress(ControlCreation& c) {
  c.control.window = createKindWindow(c, "");
  if (!c.control.window) return false;
  send(c.control.window, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT));
  send(c.control.window, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT));
  send(c.control.window, PBM_SETPOS, 0, 0);
  // With a range of 0 to 100, positions set later read as percentages.
  send(c.control.window, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  send(c.control.window, PBM_SETSTEP, 1, 0);
  return true;
}

bool createAnimation(ControlCreation& c) {
  // Checked before any window exists, so there is nothing to undo.
  if (c.request.text.empty()) return false;
  // The last argument keeps the animation out of group handling: it neither opens a group nor
  // takes the WS_GROUP style that the next control may need.
  c.control.window = createControlWindow(c, "SysAnimate32", "", controlStyle(c.request.kind, c.request.style), 0,
                                         c.placement, false);
  if (!c.control.window) return false;
  const char* file = c.request.text.c_str();
  // The name is tried as a clip file first, and the resource number is then unused. Only if that
  // fails is the file opened as a library holding the clip as a resource.
  if (SendMessageA(c.control.window, ACM_OPENA, 0, reinterpret_cast<LPARAM>(file))) return true;
  // Loaded as data, so none of the library's code runs.
  HMODULE library = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // A file that does not exist also ends here, so the script gets an ID and no error for it.
  if (!library) return true;  // not a library either: an empty animation
  const int32_t resource = c.request.extra < 0 ? 0 : c.request.extra;
  if (!SendMessageA(c.control.window, ACM_OPENA, reinterpret_cast<WPARAM>(library),
                    reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(resource)))) {
    // Undoes both steps, since the library opened but has no usable clip under that number.
    FreeLibrary(library);
    DestroyWindow(c.control.window);
    c.control.window = nullptr;
    return false;
  }
  c.control.animationLibrary = library;  // the clip is read from the library while it plays
  return true;
}

bool createTab(ControlCreation& c) {
  GuiWindow& window = c.window;
  // A window holds one tab control; asking for a second fails and leaves the first as it is.
  if (window.tabControl) return false;
  c.control.window = createKindWindow(c, "");
  if (!c.control.window) return false;
  // Set even when the window font is the default. The row says Always, which createControl's own
  // font step passes over.
  setControlFont(c.control, window.fontSize, window.fontWeight, window.fontAttributes, window.fontFace);
  SetWindowPos(c.control.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  window.tabControl = c.control.window;
  // Starts the page bookkeeping afresh: no item yet, no page on show, page 0 selected. The
  // definition stays open after this call, so controls created next are assigned to the latest tab
  // item. The tab control itself gets no page, because lastTabItem is still -1 when createControl
  // looks.
  window.lastTabItem = -1;
  window.shownTabPage = -1;
  window.selectedTabPage = 0;
  window.tabDefinitionOpen = true;
  return true;
}

bool createTreeView(ControlCreation& c) {
  // Check boxes work only when the style is added after creation.
  const DWORD style = controlStyle(c.request.kind, c.request.style);
  c.control.window = createControlWindow(c, "SysTreeView32", "", style & ~static_cast<DWORD>(TVS_CHECKBOXES),
                                         controlExStyle(c.request.kind, c.request.exStyle), c.placement);
  if (!c.control.window) return false;
  if (style & TVS_CHECKBOXES) {
    // The current style is read back and extended, so the bits the window already has survive.
    SetWindowLongPtrA(c.control.window, GWL_STYLE, GetWindowLongPtrA(c.control.window, GWL_STYLE) | TVS_CHECKBOXES);
  }
  // Kept once per window, so creating another tree view replaces the values of the one before.
  c.window.lastTreeView = c.control.window;
  c.window.defaultTreeImage = -1;
  c.window.defaultTreeSelectedImage = -1;
  return true;
}

bool createSlider(ControlCreation& c) {
  const DWORD style = controlStyle(c.request.kind, c.request.style);
  c.control.window = createKindWindow(c, "");
  if (!c.control.window) return false;
  send(c.control.window, TBM_SETPOS, TRUE, 0);
  // Tick marks depend on this style. With it the range is 0 to 100 with a tick every 10; without
  // it the control keeps its built-in range.
  if (style & TBS_AUTOTICKS) {
    send(c.control.window, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    send(c.control.window, TBM_SETTICFREQ, 10, 0);
  }
  return true;
}

bool createListView(ControlCreation& c) {
  const DWORD exStyle = controlExStyle(c.request.kind, c.request.exStyle);
  c.control.window = createControlWindow(c, "SysListView32", "", controlStyle(c.request.kind, c.request.style),
                                         exStyle, c.placement);
  if (!c.control.window) return false;
  // One number from the script serves two sets of bits: it was the window's extended style at
  // creation and is now the list view's own. The mask of 0 makes the message replace all list view
  // bits, not just some.
  send(c.control.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
  int32_t index = 0;
  // The columns are taken by non-const reference because the header structure wants a writable
  // title pointer. Their order in the text is their order in the view.
  for (ListViewColumn& column : listViewColumns(c.request.text, c.placement.width)) {
    LVCOLUMNA header{};
    header.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    header.fmt = LVCFMT_LEFT;
    header.cx = column.width;
    header.pszText = column.title.data();
    send(c.control.window, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&header));
    ++index;
  }
  // The index of the last column, held in one byte: three columns give 2, none gives NoColumn, and
  // 300 give 254 instead of 299. Columns beyond the limit are still inserted in the view.
  c.control.lastColumn = index == 0 ? NoColumn : static_cast<uint8_t>(index - 1 > 254 ? 254 : index - 1);
  return true;
}

// Text in one line with the control's font, for controls sized to their text.
SIZE measureText(HWND window, const std::string& text) {
  RECT area{0, 0, 0, 0};
  HDC dc = GetDC(window);
  // A fresh device context has the system font selected, so the control's font must be selected
  // first or the measure would be for the wrong letters.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
  // Calculates the rectangle without drawing. Line breaks in the text do not start a new line, and
  // an ampersand marking an access key takes no width.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_SINGLELINE);
  // The old font goes back before the context is released, so the control's font is not left
  // selected in it.
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return SIZE{area.right - area.left, area.bottom - area.top};
}

void autosize(Engine& engine, GuiWindow& window, GuiControl& control, const KindInfo& info,
              const ControlRequest& request) {
  // The font must be final by now, which is why createControl sets the window font before calling
  // this.
  const SIZE text = measureText(control.window, request.text);
  LayoutCursor& cursor = window.layout;
  const bool cellMode = engine.options.guiCoordMode == static_cast<int32_t>(CoordMode::Cell);
  // Only a dimension the script left at -1 is computed. In cell mode a size the cursor already has
  // is kept; in other modes the text decides. A button with text 40 by 13 becomes 40 + 0 + 8 = 48
  // wide and 13 + 4 + 8 = 25 high.
  if (request.height == -1 && (cursor.height == -1 || !cellMode)) cursor.height = text.cy + info.autosizeY + 8;
  if (request.width == -1 && (cursor.width == -1 || !cellMode)) cursor.width = text.cx + info.autosizeX + 8;
  // The size was written to the window's cursor, not to a copy, so recordLayout sees it and it
  // stays there for the next control's placement.
  MoveWindow(control.window, cursor.left, cursor.top, cursor.width, cursor.height, TRUE);
}

void recordLayout(GuiWindow& window, GuiControl& control) {
  const LayoutCursor& cursor = window.layout;
  RECT actual{};
  // Screen coordinates, but only the differences are used. They supply the size when the cursor
  // has none, as when the row's default was used.
  if (control.window) GetWindowRect(control.window, &actual);
  control.layoutLeft = cursor.left == -1 ? 0 : cursor.left;
  control.layoutTop = cursor.top == -1 ? 0 : cursor.top;
  control.layoutWidth = cursor.width == -1 ? actual.right - actual.left : cursor.width;
  control.layoutHeight = cursor.height == -1 ? actual.bottom - actual.top : cursor.height;
}

void fail(Engine& engine, Variant& result) {
  // A failed creation shows only in @error and the result 0; createControl itself returns 0 either
  // way.
  setError(engine, 1);
  result.setInt32(0);
}

// A missing argument and an explicit -1 mean the same, so a script can skip a middle argument by
// passing -1.
int32_t optionalInt(const VariantList& args, int i) { return args.count() > i ? args[i].toInt32() : -1; }

// left, top [, width [, height [, style [, exStyle]]]] from args[first] on: the
// placement every creation built-in ends with.
void readPlacement(const VariantList& args, int first, ControlRequest& request) {
  request.left = optionalInt(args, first);
  request.top = optionalInt(args, first + 1);
  request.width = optionalInt(args, first + 2);
  request.height = optionalInt(args, first + 3);
  request.style = optionalInt(args, first + 4);
  request.exStyle = optionalInt(args, first + 5);
}

// text, left, top [, width [, height [, style [, exStyle]]]]
int createWithText(Engine& engine, ControlKind kind, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = kind;
  // Read without a count check, unlike the optional arguments, so the caller must supply at least
  // the text.
  request.text = args[0].toText();
  readPlacement(args, 1, request);
  return createControl(engine, request, result);
}

// left, top [, width [, height [, style [, exStyle]]]]
int createWithoutText(Engine& engine, ControlKind kind, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = kind;
  readPlacement(args, 0, request);
  return createControl(engine, request, result);
}

// filename, number, left, top [, width [, height [, style [, exStyle]]]]
int createFromFile(Engine& engine, ControlKind kind, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = kind;
  request.text = args[0].toText();
  // A negative resource or icon number means the first one, 0.
  request.extra = args[1].toInt32() < 0 ? 0 : args[1].toInt32();
  readPlacement(args, 2, request);
  return createControl(engine, request, result);
}

}  // namespace

DWORD controlStyle(ControlKind kind, int32_t requested) {
  const KindInfo& info = kindInfo(kind);
  // A style from the script replaces the default completely; only -1 selects the default. An edit
  // asked for with 0 therefore keeps just its forced 0x00010004.
  DWORD style = requested == -1 ? info.defaultStyle : static_cast<DWORD>(requested);
  switch (kind) {
    case ControlKind::Avi:
      // A script style of 16 or more is taken exactly as given. A smaller one gets the forced bit:
      // 1 becomes 3.
      if (style < 16) style |= info.forcedStyle;
      break;
    case ControlKind::Updown:
      style |= info.forcedStyle;
      // An alignment the script chose is kept; right is used only when it chose none.
      if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) style |= UDS_ALIGNRIGHT;
      break;
    // A check box requested with 0 becomes 0x00010003, while one requested with 6 becomes
    // 0x00010006, keeping its own type and gaining only the other forced bits.
    case ControlKind::Checkbox:
    case ControlKind::Radio:
      // A style that names its own button type keeps it: the forced type or-ed into
      // another one makes a third (three-state 6 | auto check box 3 is 7, a group box).
      style |= (style & BS_TYPEMASK) ? (info.forcedStyle & ~static_cast<DWORD>(BS_TYPEMASK)) : info.forcedStyle;
      break;
    default:
      style |= info.forcedStyle;
      break;
  }
  return style;
}

DWORD controlExStyle(ControlKind kind, int32_t requested) {
  // For these two kinds even an extended style given by the script is dropped. For the others 0 is
  // a real request for none, distinct from -1.
  if (kind == ControlKind::Avi || kind == ControlKind::Updown) return 0;
  return requested == -1 ? kindInfo(kind).defaultExStyle : static_cast<DWORD>(requested);
}

HWND createControlWindow(ControlCreation& c, const char* className, const char* text, DWORD style, DWORD exStyle,
                         const LayoutCursor& placement, bool joinsGroups) {
  GuiWindow& window = c.window;
  if (joinsGroups) {
    // Done before the group flags are read, so that the tests below see the state of the group
    // this control starts.
    if (style & WS_GROUP) startControlGroup(window);
    // The first control after a group has ended must carry WS_GROUP, or arrow keys and radio
    // buttons would run on into the controls before it.
    if (!window.groupOpen) {
      window.groupOpen = true;
      style |= WS_GROUP;
    }
    // Only the first radio button of a group gets a tab stop here: the Tab key enters the group
    // once, and the arrow keys move within it.
    if (c.request.kind == ControlKind::Radio && !window.radioSeen) {
      style |= WS_TABSTOP;
      window.radioSeen = true;
    }
  }
  // Added whatever the script asked for. The visible bit is added first and then cleared for
  // hidden pages, so a script's own WS_VISIBLE cannot show a control there.
  style |= WS_CHILD | WS_VISIBLE;
  // On a page that is not shown; page switching shows it.
  if (hiddenAtCreation(window)) style &= ~static_cast<DWORD>(WS_VISIBLE);
  // Sizes still at -1 become 0, to be corrected after creation. For a child window the menu
  // argument carries the control ID, which its notifications to the parent then contain.
  HWND created = CreateWindowExA(exStyle, className, text, style, placement.left, placement.top,
                                 placement.width < 0 ? 0 : placement.width, placement.height < 0 ? 0 : placement.height,
                                 window.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                 guiManager().instance, nullptr);
  if (created && kindInfo(c.request.kind).defaultGuiFont) {
    SendMessageA(created, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  }
  return created;
}

int createControl(Engine& engine, const ControlRequest& request, Variant& result) {
  GuiManager& gui = guiManager();
  GuiWindow* current = currentGuiWindow();
  if (!current) {
    fail(engine, result);
    return 0;
  }
  GuiWindow& window = *current;
  const int32_t slot = window.controls.allocate();
  if (slot < 0) {
    fail(engine, result);
    return 0;
  }
  GuiControl& control = *window.controls.at(slot);
  const KindInfo& info = kindInfo(request.kind);
  const int32_t id = controlId(window, slot);

  if (request.kind == ControlKind::Menu || request.kind == ControlKind::MenuItem) {
    // The window gets its bar with its first menu or menu item, wherever that goes (a
    // context menu too), and keeps it.
    if (!window.menuBar) {
      window.menuBar = CreateMenu();
      window.lastMenu = window.menuBar;
      window.menuBarAttached = window.menuBar && SetMenu(window.window, window.menuBar) != 0;
    }
    control.state = 0;
  } else {
    control.state = ControlState::Initial;
    const int32_t mode = engine.options.guiResizeMode;
    control.resizing = request.kind == ControlKind::Dummy ? 0 : static_cast<uint16_t>(mode != 0 ? mode : info.defaultResizing);
  }

  ControlCreation creation{engine, window, control, id, request, {}};
  if (info.placed) {
    moveWindowLayoutCursor(engine, window, request.left, request.top, request.width, request.height);
    creation.placement = window.layout;
    if (creation.placement.width == -1) creation.placement.width = info.defaultWidth;
    if (creation.placement.height == -1) creation.placement.height = info.defaultHeight;
  }
  if (!info.creator(creation)) {
    window.controls.release(slot);
    fail(engine, result);
    return 0;
  }
  control.kind = request.kind;
  gui.lastControlWindow = window.index;
  gui.lastControlSlot = slot;

  if (info.windowFont == WindowFont::Yes && control.window && !windowFontIsDefault(window)) {
    setControlFont(control, window.fontSize, window.fontWeight, window.fontAttributes, window.fontFace);
  }
  if (info.autosizeX >= 0 && control.window && (request.width == -1 || request.height == -1)) {
    autosize(engine, window, control, info, request);
  }
  if (info.placed) recordLayout(window, control);
  if (window.tabDefinitionOpen) {
    control.tabPage = window.lastTabItem < 0 ? NoTabPage : static_cast<uint8_t>(window.lastTabItem);
  } else {
    control.tabPage = NoTabPage;
  }
  result.setInt32(id);
  return 0;
}

int builtinGUICtrlCreateLabel(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Label, a, r); }
int builtinGUICtrlCreateButton(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Button, a, r); }
int builtinGUICtrlCreateCheckbox(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Checkbox, a, r); }
int builtinGUICtrlCreateRadio(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Radio, a, r); }
int builtinGUICtrlCreateCombo(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Combo, a, r); }
int builtinGUICtrlCreateList(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::List, a, r); }
int builtinGUICtrlCreateEdit(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Edit, a, r); }
int builtinGUICtrlCreateInput(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Input, a, r); }
int builtinGUICtrlCreateGroup(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Group, a, r); }
int builtinGUICtrlCreateDate(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Date, a, r); }
// The text holds the column titles, which createListView splits into columns.
int builtinGUICtrlCreateListView(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::ListView, a, r); }
// The text is the picture's file name. There is no number argument, so this does not go through
// createFromFile.
int builtinGUICtrlCreatePic(Engine& e, VariantList& a, Variant& r) { return createWithText(e, ControlKind::Pic, a, r); }
int builtinGUICtrlCreateIcon(Engine& e, VariantList& a, Variant& r) { return createFromFile(e, ControlKind::Icon, a, r); }
int builtinGUICtrlCreateAvi(Engine& e, VariantList& a, Variant& r) { return createFromFile(e, ControlKind::Avi, a, r); }
int builtinGUICtrlCreateProgress(Engine& e, VariantList& a, Variant& r) { return createWithoutText(e, ControlKind::Progress, a, r); }
int builtinGUICtrlCreateSlider(Engine& e, VariantList& a, Variant& r) { return createWithoutText(e, ControlKind::Slider, a, r); }
int builtinGUICtrlCreateTab(Engine& e, VariantList& a, Variant& r) { return createWithoutText(e, ControlKind::Tab, a, r); }
int builtinGUICtrlCreateTreeView(Engine& e, VariantList& a, Variant& r) { return createWithoutText(e, ControlKind::TreeView, a, r); }

int builtinGUICtrlCreateDummy(Engine& engine, VariantList&, Variant& result) {
  // Everything but the kind keeps the request's defaults: a dummy has only an ID and its slot.
  ControlRequest request;
  request.kind = ControlKind::Dummy;
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateTabItem(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::TabItem;
  request.text = args[0].toText();
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateContextMenu(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::ContextMenu;
  request.left = optionalInt(args, 0);  // the control it belongs to; -1: the window
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateMenu(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::Menu;
  request.text = args[0].toText();
  // Menus are not placed, so left and top are free to carry these values and never reach the
  // layout cursor.
  request.left = optionalInt(args, 1);  // parent menu
  request.top = optionalInt(args, 2);   // position in it
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateMenuItem(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::MenuItem;
  request.text = args[0].toText();
  // Required, unlike the parent of a menu, so it is read without a default.
  request.left = args[1].toInt32();     // containing menu
  request.top = optionalInt(args, 2);   // position in it
  request.width = optionalInt(args, 3); // 1: a radio item
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateTreeViewItem(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::TreeViewItem;
  request.text = args[0].toText();
  request.left = args[1].toInt32();  // the tree or the parent item
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateListViewItem(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::ListViewItem;
  request.text = args[0].toText();
  request.left = args[1].toInt32();  // the list view
  return createControl(engine, request, result);
}

int builtinGUICtrlCreateUpdown(Engine& engine, VariantList& args, Variant& result) {
  ControlRequest request;
  request.kind = ControlKind::Updown;
  // The input's ID travels as decimal text, read back by the up-down's creator.
  char idText[16];
  // The longest value, -2147483648, takes 11 characters and the end mark, so 16 are enough.
  std::snprintf(idText, sizeof idText, "%d", args[0].toInt32());
  request.text = idText;
  request.style = optionalInt(args, 1);
  return createControl(engine, request, result);
}

}  // namespace zarnik
