// The GUI's data: GuiManager (all script windows, the event queue, the brush cache),
// GuiWindow (one script window with its control slots, layout cursor, fonts, tab,
// menu and tree state) and GuiControl (one control of any ControlKind).
//
// Records own what they create: a control's font, image list, picture and icon are
// released when its record is freed, which happens after its window is gone. The
// window procedure finds records by handle or ID every time it needs one and never
// keeps a pointer across a call that could free it, so a deleted control or window is
// simply "not found".
//
// The operations here are the ones every GUI built-in shares: window selection by
// handle, control IDs, slots, the layout cursor, colours and brushes, fonts, groups,
// tab pages and event queuing.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <ocidl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/limits.h"
#include "gui/event_queue.h"
#include "gui/gui_hooks_win32.h"
#include "gui/layout_cursor.h"
#include "gui/slot_table.h"

namespace zarnik {

struct Engine;
class Variant;

enum class ControlKind : uint8_t {
  Combo = 0,
  List = 1,
  Edit = 2,
  Input = 3,
  Group = 4,
  Date = 5,
  Pic = 6,
  Icon = 7,
  Progress = 8,
  Avi = 9,
  Tab = 10,
  TabItem = 11,
  ContextMenu = 12,
  Menu = 14,
  MenuItem = 15,
  TreeView = 16,
  TreeViewItem = 17,
  Slider = 18,
  ListView = 19,
  ListViewItem = 20,
  Dummy = 21,
  Updown = 22,
  Label = 23,
  Button = 24,
  Checkbox = 25,
  Radio = 26,
};

// Bits of a control's stored state (GUICtrlSetState, GUICtrlGetState).
namespace ControlState {
inline constexpr uint8_t DropAccepted = 8;
inline constexpr uint8_t Show = 16;
inline constexpr uint8_t Hide = 32;
inline constexpr uint8_t Enable = 64;
inline constexpr uint8_t Disable = 128;
inline constexpr uint8_t Initial = Show | Enable;
}  // namespace ControlState

inline constexpr uint8_t NoTabPage = 255;
inline constexpr uint8_t NoColumn = 255;

// Owners of the GDI and COM objects a control holds.
struct FontDeleter {
  void operator()(HFONT__* font) const { DeleteObject(font); }
};
struct BitmapDeleter {
  void operator()(HBITMAP__* bitmap) const { DeleteObject(bitmap); }
};
struct IconDeleter {
  void operator()(HICON__* icon) const { DestroyIcon(icon); }
};
struct ImageListDeleter {
  void operator()(_IMAGELIST* list) const { ImageList_Destroy(list); }
};
struct MenuDeleter {
  void operator()(HMENU__* menu) const { DestroyMenu(menu); }
};
using FontHandle = std::unique_ptr<HFONT__, FontDeleter>;
using BitmapHandle = std::unique_ptr<HBITMAP__, BitmapDeleter>;
using IconHandle = std::unique_ptr<HICON__, IconDeleter>;
using ImageListHandle = std::unique_ptr<_IMAGELIST, ImageListDeleter>;

struct GuiControl {
  HWND window = nullptr;  // none for menus, items, tab items, context menus, dummies
  HMENU menu = nullptr;   // context menu; a menu's own pop-up; a menu item's containing menu
  HTREEITEM treeItem = nullptr;
  std::string eventFunction;
  HWND partner = nullptr;  // up-down buddy; tree of a tree item; list of a list item
  ImageListHandle imageList;
  FontHandle font;
  BitmapHandle bitmap;  // a picture's image, drawn by the static control
  IconHandle icon;      // an icon control's image
  bool ownsMenu = false;  // a context menu's pop-up hangs from no menu bar: the record destroys it
  HMODULE animationLibrary = nullptr;  // an animation opened from a library's resource
  int32_t backgroundColour = -1;
  int32_t textColour = -1;  // a dummy keeps its value here
  HWND tooltip = nullptr;
  int16_t cursorId = -1;
  uint16_t resizing = 0;
  // Base layout in client coordinates, the base of resizing. A list-view item keeps its
  // row here (left), a menu item its insert position, a tree item the tree's count.
  int32_t layoutLeft = 0;
  int32_t layoutTop = 0;
  int32_t layoutWidth = 0;
  int32_t layoutHeight = 0;
  ControlKind kind = ControlKind::Dummy;
  uint8_t state = ControlState::Initial;  // a list view keeps its last clicked column here
  uint8_t tabPage = NoTabPage;
  uint8_t lastColumn = NoColumn;

  ~GuiControl();
};

inline constexpr int SpecialEventFunctions = 11;  // codes -11 to -1

struct GuiWindow {
  HWND window = nullptr;
  int32_t index = -1;  // in the manager's window table
  int32_t cursorId = 2;
  int32_t cursorOverride = 0;
  SlotTable<GuiControl> controls;
  int32_t focusedSlot = -1;
  std::string helpCommand;
  bool shown = false;
  bool firstShowPending = true;
  bool minimized = false;
  int32_t lastClientWidth = 0;
  int32_t lastClientHeight = 0;
  int32_t baseClientWidth = 0;
  int32_t baseClientHeight = 0;
  int32_t minTrackWidth = 0;
  int32_t minTrackHeight = 0;
  int32_t backgroundColour = -1;  // -1: the system's button face
  LayoutCursor layout;
  bool groupOpen = false;
  bool radioSeen = false;
  std::string fontFace;
  int32_t fontSize = 9;
  int32_t fontWeight = 400;
  int32_t fontAttributes = 0;  // 2 italic, 4 underline, 8 strike-out
  std::array<std::string, SpecialEventFunctions> specialEventFunctions;
  bool perControlCursors = false;
  bool mouseTimerRunning = false;
  POINT cursorScreen{};
  POINT cursorClient{};
  int32_t primaryDown = 0;
  int32_t secondaryDown = 0;
  HWND tabControl = nullptr;
  int32_t lastTabItem = -1;
  int32_t shownTabPage = -1;
  int32_t selectedTabPage = 0;
  bool tabDefinitionOpen = false;
  int32_t tabBackgroundColour = -1;
  bool dateDropDownOpen = false;
  bool dateChangedWhileOpen = false;
  HMENU menuBar = nullptr;
  bool menuBarAttached = false;
  HMENU contextMenu = nullptr;
  HMENU lastMenu = nullptr;
  HWND lastTreeView = nullptr;
  // The last inserted tree item, with its tree and parent: a new item goes after it
  // when it has the same parent. Whoever deletes tree items clears these first.
  HTREEITEM lastTreeItem = nullptr;
  HWND lastTreeItemTree = nullptr;
  HTREEITEM lastTreeItemParent = nullptr;
  int32_t defaultTreeSelectedImage = -1;
  int32_t defaultTreeImage = -1;
  int32_t savedEditSelectionStart = -1;
  int32_t savedEditSelectionEnd = -1;
  IconHandle smallIcon;  // GUISetIcon's

  ~GuiWindow();
};

inline constexpr int32_t BrushCacheSize = 32;

class BrushCache {
 public:
  ~BrushCache();
  // A solid brush of the colour, made at most once while it stays among the last 32.
  HBRUSH brushFor(COLORREF colour);

 private:
  struct Entry {
    COLORREF colour = CLR_INVALID;
    HBRUSH brush = nullptr;
  };
  std::array<Entry, BrushCacheSize> entries_{};
  int32_t next_ = 0;
};

struct GuiManager {
  int32_t windowCount = 0;
  int32_t currentWindow = -1;
  int32_t primaryButtonKey = VK_LBUTTON;
  int32_t secondaryButtonKey = VK_RBUTTON;
  HINSTANCE instance = nullptr;
  std::array<std::unique_ptr<GuiWindow>, MaxGuiWindows> windows;
  BrushCache brushes;
  int32_t lastControlWindow = -1;
  int32_t lastControlSlot = -1;
  GuiEventQueue events;
  HIMAGELIST dragImages = nullptr;
  int32_t dragSource = 0;  // ID of the list view an item is dragged from, 0 when none
  int32_t emptyPolls = 0;  // GUIGetMsg calls in a row that found no event
  HBRUSH classBrush = nullptr;  // the background brush GUISetBkColor gave the class
  bool initialised = false;
};

GuiManager& guiManager();


// --- windows ---------------------------------------------------------------------

// The window table index of a GUI window, -1 when the handle names none.
int32_t findWindowIndex(HWND window);
GuiWindow* findGuiWindow(HWND window);
GuiWindow* currentGuiWindow();

// The selection rule of every built-in with an optional winhandle: a handle value
// makes its window current (or leaves none when it names no GUI window); anything
// else keeps the current window. Returns the window to work on, null for none.
GuiWindow* selectGuiWindow(const Variant& winhandle);

// Whether a built-in argument is a window handle (only handle values count).
bool isHandleArgument(const Variant& value);
HWND handleArgument(const Variant& value);

// --- controls ------------------------------------------------------------------------

struct ControlRef {
  GuiWindow* window = nullptr;
  GuiControl* control = nullptr;
  int32_t slot = -1;
  int32_t id = 0;
  explicit operator bool() const { return control != nullptr; }
};

inline int32_t controlId(const GuiWindow& window, int32_t slot) { return window.index * GuiControlSlots + slot; }

// A control ID decoded into its window and slot; a negative ID names the most
// recently created control. Empty when the ID names no control.
ControlRef findControl(int32_t id);
// The control of a child window within a GUI window, empty when it is none of them.
ControlRef findControlByWindow(GuiWindow& window, HWND child);

// The records of a window's controls in slot order, for scans.
template <typename Visit>
void forEachControl(GuiWindow& window, Visit&& visit) {
  for (int32_t slot = FirstGuiControlSlot; slot <= window.controls.highest(); ++slot) {
    if (GuiControl* control = window.controls.at(slot)) visit(slot, *control);
  }
}

// --- placement, colours, fonts ---------------------------------------------------------

void moveWindowLayoutCursor(Engine& engine, GuiWindow& window, int32_t left, int32_t top, int32_t width,
                            int32_t height);

// A script colour as the system's COLORREF, by the "ColorMode" option.
COLORREF scriptColour(const Engine& engine, int32_t colour);

// A font from size (points), weight, attributes (2 italic, 4 underline, 8 strike-out)
// and face; null when the system refuses.
HFONT createGuiFont(int32_t size, int32_t weight, int32_t attributes, const std::string& face);
// Replaces the control's font with a new one and shows it.
void setControlFont(GuiControl& control, int32_t size, int32_t weight, int32_t attributes, const std::string& face);
bool windowFontIsDefault(const GuiWindow& window);

// GUIStartGroup: the next control opens a new group.
inline void startControlGroup(GuiWindow& window) {
  window.groupOpen = false;
  window.radioSeen = false;
}

// --- tab pages ------------------------------------------------------------------------------

// Hides the controls of the shown page and shows those of `page` that the script has
// not hidden.
void showTabPage(GuiWindow& window, int32_t page);

// --- events -----------------------------------------------------------------------------------

// Queues the event of a control for a notification code, by kind. True when an event
// was queued.
bool queueControlEvent(GuiWindow& window, int32_t slot, int32_t code);
void queueSpecialEvent(GuiWindow& window, int32_t code, int32_t x, int32_t y);
// Reads the cursor and buttons; with queue, changes become mouse events.
void pollMouse(GuiWindow& window, bool queue);

// --- menus ---------------------------------------------------------------------------------------

// The menu whose entries (or sub-menus' entries) hold the command `id` of a menu or
// menu item: its containing menu, the menu bar or one of the window's context menus.
// Null when none holds it.
HMENU menuHoldingCommand(GuiWindow& window, const GuiControl& control, int32_t id);

// --- list views -----------------------------------------------------------------------------------

// The ID of the list-view item whose row is selected in the list, 0 for none.
int32_t selectedListViewItemId(GuiWindow& window, const GuiControl& listView);
// The texts of a list-view item's columns joined with "|" (at most 4,095 characters).
std::string listViewItemText(const GuiControl& item);

// --- images -------------------------------------------------------------------------------------------

// Loads a BMP, JPEG or GIF file into a picture control at left, top with the size
// (the picture's own size when both are 0). False when the file cannot be read or
// decoded; the control is then unchanged.
bool loadPictureIntoControl(GuiControl& control, const std::string& file, int32_t left, int32_t top,
                            int32_t width, int32_t height);
// Loads icon iconId of a file (an icon file itself when iconId is below 0) into an
// icon control, at the given size or the icon's own. False when there is no icon.
bool loadIconIntoControl(GuiControl& control, const std::string& file, int32_t iconId, int32_t width,
                         int32_t height);

// --- tear-down -------------------------------------------------------------------------------------------

// Called when a GUI window's system window is gone: frees its controls and its record.
void forgetGuiWindow(HWND window);

}  // namespace zarnik
