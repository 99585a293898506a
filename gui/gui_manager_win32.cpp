// The GuiManager and the operations every GUI built-in shares: start-up of the GUI
// class, window and control lookup, the selection rule, brushes, fonts, the dialog
// filter of the message pump and the tear-down of windows.
#include "gui/gui_model_win32.h"

#include "core/variant.h"
#include "engine/engine.h"
#include "engine/host_events.h"
#include "host/resources/resource_ids.h"
#include "gui/gui_hooks_win32.h"
#include "gui/script_colour.h"

namespace zarnik {

LRESULT CALLBACK guiWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr char GuiClassName[] = "Zarnik v3 GUI";

GuiManager manager;

// Any failure, a missing value or a type other than text counts as not swapped, leaving the left
// button primary.
bool primaryButtonIsRight() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Mouse", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char value[16] = {};
  // One byte is held back because the registry does not promise a terminator; the zeroed last byte
  // supplies it.
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  const LONG status = RegQueryValueExA(key, "SwapMouseButtons", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_SZ && value[0] == '1';
}

}  // namespace

GuiManager& guiManager() { return manager; }

GuiControl::~GuiControl() {
  // A menu item's record holds the menu that contains it, which is not its own to destroy;
  // ownsMenu marks the one case where it is.
  if (ownsMenu && menu) DestroyMenu(menu);
  if (animationLibrary) FreeLibrary(animationLibrary);
}

GuiWindow::~GuiWindow() {
  // Freed highest slot first, after the system window and its children are gone.
  controls.takeAll();
  // An attached menu bar is destroyed by the system together with its window, so only one that was
  // never attached is left to free.
  if (menuBar && !menuBarAttached) DestroyMenu(menuBar);
}

BrushCache::~BrushCache() {
  for (Entry& entry : entries_) {
    if (entry.brush) DeleteObject(entry.brush);
  }
}

// The cache keeps ownership, so callers must not delete the brush, nor hold it for long: entries
// are replaced in the order they were made, and a hit does not renew one. The 33rd distinct colour
// takes entry 0 and deletes its brush.
HBRUSH BrushCache::brushFor(COLORREF colour) {
  for (const Entry& entry : entries_) {
    // Testing the brush skips unused entries and those where creation failed, so a failed colour
    // is tried again.
    if (entry.brush && entry.colour == colour) return entry.brush;
  }
  if (next_ >= BrushCacheSize) next_ = 0;
  Entry& entry = entries_[static_cast<size_t>(next_++)];
  if (entry.brush) DeleteObject(entry.brush);
  entry.colour = colour;
  entry.brush = CreateSolidBrush(colour);
  return entry.brush;
}

void initialiseGuiManager(Engine&) {
  // Makes a second call harmless: the class is registered and the drag list created once.
  if (manager.initialised) return;
  manager.initialised = true;
  manager.instance = GetModuleHandleA(nullptr);
  if (primaryButtonIsRight()) {
    manager.primaryButtonKey = VK_RBUTTON;
    manager.secondaryButtonKey = VK_LBUTTON;
  }

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = guiWindowProcedure;
  // The procedure falls back to the default dialog procedure, which keeps its state
  // in the dialog's extra bytes.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = manager.instance;
  windowClass.hIcon = LoadIconA(manager.instance, MAKEINTRESOURCEA(IDI_MAIN));
  windowClass.hIconSm =
      static_cast<HICON>(LoadImageA(manager.instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON, 16, 16, 0));
  // A system colour brush belongs to the system and must not be deleted.
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = GuiClassName;
  RegisterClassExA(&windowClass);

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_DATE_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES |
                   ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_ANIMATE_CLASS;
  // The common control classes must be registered before a window of one can be created.
  InitCommonControlsEx(&controls);

  manager.dragImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  if (HICON dragIcon = static_cast<HICON>(
          LoadImageA(manager.instance, MAKEINTRESOURCEA(IDI_GUI_DEFAULT), IMAGE_ICON, 16, 16, 0))) {
    ImageList_AddIcon(manager.dragImages, dragIcon);
    // The image list keeps its own copy, so the icon can go.
    DestroyIcon(dragIcon);
  }
}

// Tries the window's own tag first and scans the table only when that fails.
int32_t findWindowIndex(HWND window) {
  if (window == nullptr || manager.windowCount == 0) return -1;
  // Every GUI window carries its index + 1 in its user data; the table confirms it.
  const LONG_PTR tag = GetWindowLongPtrA(window, GWLP_USERDATA);
  // User data is 0 unless set, so the tag is the index plus 1: tag 3 means entry 2. A foreign
  // window may hold any number there, hence the comparison of handles.
  if (tag > 0 && tag <= MaxGuiWindows) {
    const GuiWindow* found = manager.windows[static_cast<size_t>(tag - 1)].get();
    if (found && found->window == window) return static_cast<int32_t>(tag - 1);
  }
  int32_t seen = 0;
  // The scan ends once every live window has been seen: with two windows at 0 and 5 it stops after
  // entry 5.
  for (int32_t i = 0; i < MaxGuiWindows && seen < manager.windowCount; ++i) {
    const GuiWindow* candidate = manager.windows[static_cast<size_t>(i)].get();
    if (!candidate) continue;
    ++seen;
    if (candidate->window == window) return i;
  }
  return -1;
}

GuiWindow* findGuiWindow(HWND window) {
  const int32_t index = findWindowIndex(window);
  return index < 0 ? nullptr : manager.windows[static_cast<size_t>(index)].get();
}

GuiWindow* currentGuiWindow() {
  if (manager.currentWindow < 0 || manager.currentWindow >= MaxGuiWindows) return nullptr;
  return manager.windows[static_cast<size_t>(manager.currentWindow)].get();
}

bool isHandleArgument(const Variant& value) { return value.isPointer(); }

HWND handleArgument(const Variant& value) { return reinterpret_cast<HWND>(value.pointerValue()); }

GuiWindow* selectGuiWindow(const Variant& winhandle) {
  if (isHandleArgument(winhandle)) manager.currentWindow = findWindowIndex(handleArgument(winhandle));
  return currentGuiWindow();
}

// Reverses controlId: window 2, slot 7 has the ID 2 * GuiControlSlots + 7, which divides back into
// 2 with remainder 7.
ControlRef findControl(int32_t id) {
  int32_t windowIndex = 0;
  int32_t slot = 0;
  if (id < 0) {
    windowIndex = manager.lastControlWindow;
    slot = manager.lastControlSlot;
  } else {
    windowIndex = id / GuiControlSlots;
    slot = id % GuiControlSlots;
  }
  // Also catches a negative ID when no last control is recorded, since lastControlWindow is then
  // -1.
  if (windowIndex < 0 || windowIndex >= MaxGuiWindows) return {};
  GuiWindow* window = manager.windows[static_cast<size_t>(windowIndex)].get();
  if (!window) return {};
  GuiControl* control = window->controls.at(slot);
  if (!control) return {};
  // The ID is rebuilt from window and slot, so a caller that passed a negative ID gets the real
  // one.
  return ControlRef{window, control, slot, controlId(*window, slot)};
}

ControlRef findControlByWindow(GuiWindow& window, HWND child) {
  if (child == nullptr) return {};
  // The child identifier of every control window is its ID.
  const LONG_PTR id = GetWindowLongPtrA(child, GWLP_ID);
  if (id < 0 || id / GuiControlSlots != window.index) return {};
  const int32_t slot = static_cast<int32_t>(id % GuiControlSlots);
  GuiControl* control = window.controls.at(slot);
  // A window nested in a control, such as the edit inside a combo box, has an identifier of its
  // own that could happen to match a slot; comparing handles rules it out.
  if (!control || control->window != child) return {};
  return ControlRef{&window, control, slot, static_cast<int32_t>(id)};
}

void moveWindowLayoutCursor(Engine& engine, GuiWindow& window, int32_t left, int32_t top, int32_t width,
                            int32_t height) {
  moveLayoutCursor(window.layout, engine.options.guiCoordMode, left, top, width, height);
}

COLORREF scriptColour(const Engine& engine, int32_t colour) { return systemColour(colour, engine.options.colorMode); }

HFONT createGuiFont(int32_t size, int32_t weight, int32_t attributes, const std::string& face) {
  HDC screen = GetDC(nullptr);
  const int32_t pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A negative height asks for character height rather than cell height. At 96 pixels per inch, 9
  // points give 96 * 9 / -72 = -12; 10 points give -13, the fraction being cut off.
  const int32_t height = pixelsPerInch * size / -72;
  return CreateFontA(height, 0, 0, 0, weight, (attributes & 2) != 0, (attributes & 4) != 0, (attributes & 8) != 0,
                     DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     face.c_str());
}

void setControlFont(GuiControl& control, int32_t size, int32_t weight, int32_t attributes, const std::string& face) {
  if (control.window == nullptr) return;
  FontHandle font(createGuiFont(size, weight, attributes, face));
  // A font that could not be made leaves the control with its old one.
  if (!font) return;
  SendMessageA(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  control.font = std::move(font);  // the old font goes only once the control no longer uses it
  InvalidateRect(control.window, nullptr, TRUE);
}

bool windowFontIsDefault(const GuiWindow& window) {
  // These values repeat the initial ones in GuiWindow; change both together.
  return window.fontFace.empty() && window.fontSize == 9 && window.fontWeight == 400 && window.fontAttributes == 0;
}

void forgetGuiWindow(HWND handle) {
  const int32_t index = findWindowIndex(handle);
  if (index < 0) return;
  // Out of the table first: from here on no lookup finds the window or its controls.
  std::unique_ptr<GuiWindow> window = std::move(manager.windows[static_cast<size_t>(index)]);
  --manager.windowCount;
  if (manager.currentWindow == index) manager.currentWindow = -1;
  // Otherwise a negative control ID could reach into a new window that later takes the same table
  // entry.
  if (manager.lastControlWindow == index) {
    manager.lastControlWindow = -1;
    manager.lastControlSlot = -1;
  }
  // dragSource is a control ID, so dividing it gives the window; a drag from another window goes
  // on.
  if (manager.dragSource != 0 && manager.dragSource / GuiControlSlots == index) {
    ImageList_EndDrag();
    manager.dragSource = 0;
  }
}

bool isGuiDialogMessage(MSG& message) {
  if (manager.windowCount == 0 || message.hwnd == nullptr) return false;
  int32_t seen = 0;
  for (int32_t i = 0; i < MaxGuiWindows && seen < manager.windowCount; ++i) {
    GuiWindow* window = manager.windows[static_cast<size_t>(i)].get();
    if (!window) continue;
    ++seen;
    // Returns at once, as handling the message may have run code that destroyed windows.
    if (IsDialogMessageA(window->window, &message)) return true;
  }
  return false;
}

void destroyAllGuiWindows(Engine&) {
  for (auto& window : manager.windows) {
    // Destroying a window can empty its table entry during this loop; the array has a fixed size,
    // so the iteration stays valid.
    if (window) DestroyWindow(window->window);
  }
  // A window whose system window was already gone without telling us is dropped too.
  for (auto& window : manager.windows) {
    // A dead handle has no tag to read, so findWindowIndex finds the record by its table scan.
    if (window) forgetGuiWindow(window->window);
  }
  manager.currentWindow = -1;
}

}  // namespace zarnik
