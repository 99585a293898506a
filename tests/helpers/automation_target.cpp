// Test helper: a window of known controls for the window and control tests, and the
// programs the automation benchmarks act on. It prints what it is told by its
// controls (menu commands, clicks, selection notifications) on standard output, one
// line each, so that a test can compare them.
//   automation_target [--title T] [--rows N] [--delay MS] [--close-after MS]
//                     [--hang-ms MS] [--windows N]
//       the target window (class ZarnikTarget), created after --delay, destroyed
//       after --close-after; its "Hang" button stops answering for --hang-ms, "Spawn"
//       opens the window "TITLE Spawned" 1.5 s later (it closes itself after 2 s),
//       "Select" selects a word of Edit1, "Report" writes what the window functions
//       changed into the label 1020; with --windows, N more hidden top-level windows
//       "Zarnik Bench Window I"
//   automation_target --cycle N PERIOD_MS [--title T] [--delay MS]
//       prints the performance counter's frequency ("frequency F"), then N times
//       creates the window "T I" (I from 1) shown, prints the counter read when its
//       creation began ("shown I COUNT"), keeps it for half the period, destroys it
#include <windows.h>
#include <commctrl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Shows a window of fixed controls and turns what happens to them into lines of text. After
// reading the options, main either runs cycle and exits, or registers the window classes, creates
// the target window and enters the message loop. The creation itself sends WM_CREATE, so
// createControls has filled the window before CreateWindowExA returns. From then on
// targetProcedure hands commands to reportCommand and answers notifications and timers itself,
// while the click pad prints its mouse messages through its own procedure. The option variables
// are written before any window exists and only read afterwards, all on one thread.
enum : int {
  MenuOpen = 101, MenuSave = 102, MenuExit = 103, MenuAlpha = 111, MenuBeta = 112, MenuCopy = 201, MenuPaste = 202,
  // reportCommand tests Check to HangButton as one range, so 1005 to 1009 must stay together and
  // hold only buttons whose clicks are to be printed.
  SingleEdit = 1001, MultiEdit = 1002, List = 1003, Combo = 1004, Check = 1005, RadioA = 1006, RadioB = 1007,
  OkButton = 1008, HangButton = 1009, Tab = 1010, ListView = 1011, TreeView = 1012, StatusBar = 1013,
  HiddenLabel = 1014, VisibleLabel = 1015, ClickPad = 1016, ThirdEdit = 1017, SelectButton = 1018,
  ReportButton = 1019, ReportLabel = 1020, SpawnButton = 1021,
};

std::string title = "Automation Target";
int rows = 6;
DWORD hangMilliseconds = 15000;
// The Static class's own procedure, saved when createControls replaces the click pad's;
// clickPadProcedure needs it for each message it passes on.
WNDPROC staticProcedure = nullptr;
// Both timers belong to the target window and arrive as WM_TIMER, told apart by this number in
// wParam.
constexpr UINT_PTR CloseTimer = 1, SpawnTimer = 2;

void say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  // Output to a pipe is held back in a buffer, so without the flush a waiting test would not see
  // the line until much later.
  std::fflush(stdout);
}

// Null means "not a message to print"; double-click messages fall there too.
const char* mouseMessageName(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: return "lbuttondown";
    case WM_LBUTTONUP: return "lbuttonup";
    case WM_RBUTTONDOWN: return "rbuttondown";
    case WM_RBUTTONUP: return "rbuttonup";
    case WM_MBUTTONDOWN: return "mbuttondown";
    case WM_MBUTTONUP: return "mbuttonup";
    default: return nullptr;
  }
}

// The click pad reports every button message with its point and flags.
LRESULT CALLBACK clickPadProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const char* name = mouseMessageName(message)) {
    // The coordinates are signed 16-bit values: going through short turns 65531 back into -5, for
    // a point left of or above the pad.
    say("pad %s %d,%d %d", name, static_cast<int>(static_cast<short>(LOWORD(lParam))),
        static_cast<int>(static_cast<short>(HIWORD(lParam))), static_cast<int>(wParam));
  }
  // The message goes on to the original procedure even when it was printed, so the pad still
  // paints and behaves as a Static control.
  return CallWindowProcA(staticProcedure, window, message, wParam, lParam);
}

// Adds WS_CHILD but not WS_VISIBLE, so a control shows only if its caller asks for it.
HWND child(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width, int height,
           int identifier, DWORD exStyle = 0) {
  // For a child window the menu parameter carries the control's identifier, which GetDlgItem and
  // WM_COMMAND use later.
  return CreateWindowExA(exStyle, className, text, WS_CHILD | style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(identifier)), GetModuleHandleA(nullptr),
                         nullptr);
}

// Each popup is attached to its parent menu, and the bar to the window in main, so destroying the
// window frees them all.
HMENU buildMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU submenu = CreatePopupMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenuA(submenu, MF_STRING, MenuAlpha, "&Alpha");
  AppendMenuA(submenu, MF_STRING, MenuBeta, "&Beta");
  AppendMenuA(file, MF_STRING, MenuOpen, "&Open");
  AppendMenuA(file, MF_STRING, MenuSave, "&Save");
  AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), "Sub&menu");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, MenuExit, "E&xit");
  AppendMenuA(edit, MF_STRING, MenuCopy, "&Copy");
  AppendMenuA(edit, MF_STRING, MenuPaste, "&Paste");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  return bar;
}

// First column: a few names, then "Item I"; other columns "rIcJ". Row 5's last cell
// is longer than a list view hands out.
std::string cellText(int row, int column) {
  static const char* const names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"};
  // The bound must equal the number of names above.
  if (column == 0 && row < 6) return names[row];
  // This cell exists only with at least six rows, which the default of 6 just reaches.
  if (row == 5 && column == 3) return std::string(1500, 'L');
  char text[32];
  if (column == 0) {
    std::snprintf(text, sizeof text, "Item %d", row);
  } else {
    std::snprintf(text, sizeof text, "r%dc%d", row, column);
  }
  return text;
}

// The columns must exist before the rows, since the texts of columns 1 to 3 are stored as subitems
// of them.
void fillListView(HWND listView) {
  static const char* const headings[] = {"Name", "Size", "Type", "Note"};
  for (int column = 0; column < 4; ++column) {
    LVCOLUMNA heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH;
    heading.cx = 90;
    heading.pszText = const_cast<char*>(headings[column]);
    SendMessageA(listView, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&heading));
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 4; ++column) {
      std::string text = cellText(row, column);
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = row;
      item.iSubItem = column;
      item.pszText = text.data();
      // Column 0 inserts the row and the other columns set texts on it, so column 0 has to come
      // first: row 2 takes one insert and then three text messages.
      SendMessageA(listView, column == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }
  }
}

void fillTreeView(HWND treeView) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<char*>("Root");
  // The insertion returns the new item's handle, which the children need as their parent.
  HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(treeView, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  for (const char* name : {"Child A", "Child B"}) {
    insert.hParent = root;
    insert.item.pszText = const_cast<char*>(name);
    SendMessageA(treeView, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
  }
  // Expanding comes last because an item without children has nothing to expand.
  SendMessageA(treeView, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
}

// Child windows are stacked in the order they are created, which is also the Tab order, so moving
// a line here changes how the controls are numbered and walked.
void createControls(HWND window) {
  const DWORD visible = WS_VISIBLE | WS_TABSTOP;
  child(window, "Edit", "single line", visible | ES_AUTOHSCROLL, 10, 10, 200, 22, SingleEdit, WS_EX_CLIENTEDGE);
  child(window, "Edit", "first line\r\nsecond line\r\nthird", visible | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
        10, 40, 200, 60, MultiEdit, WS_EX_CLIENTEDGE);
  child(window, "Edit", "third edit", visible | ES_AUTOHSCROLL, 10, 110, 200, 22, ThirdEdit, WS_EX_CLIENTEDGE);
  // LBS_NOTIFY makes the list box send its selection changes to the parent, where reportCommand
  // prints them.
  HWND list = child(window, "ListBox", "", visible | LBS_NOTIFY | WS_VSCROLL, 220, 10, 120, 64, List, WS_EX_CLIENTEDGE);
  for (const char* item : {"apple", "banana", "cherry"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // The height of 120 includes the dropped-down list, not just the closed box.
  HWND combo = child(window, "ComboBox", "", visible | CBS_DROPDOWNLIST | WS_VSCROLL, 220, 80, 120, 120, Combo);
  for (const char* item : {"red", "green", "blue"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  child(window, "Button", "Check me", visible | BS_AUTOCHECKBOX, 350, 10, 110, 20, Check);
  // WS_GROUP starts a group here and Radio B leaves it out, so checking one of the two clears the
  // other.
  child(window, "Button", "Radio A", visible | BS_AUTORADIOBUTTON | WS_GROUP, 350, 35, 110, 20, RadioA);
  child(window, "Button", "Radio B", visible | BS_AUTORADIOBUTTON, 350, 60, 110, 20, RadioB);
  child(window, "Button", "OK", visible | BS_PUSHBUTTON, 350, 85, 60, 24, OkButton);
  child(window, "Button", "Hang", visible | BS_PUSHBUTTON, 420, 85, 60, 24, HangButton);
  child(window, "Button", "Select", visible | BS_PUSHBUTTON, 220, 110, 60, 24, SelectButton);
  child(window, "Button", "Report", visible | BS_PUSHBUTTON, 290, 110, 60, 24, ReportButton);
  child(window, "Button", "Spawn", visible | BS_PUSHBUTTON, 480, 110, 60, 24, SpawnButton);
  // Style 0 leaves out WS_VISIBLE: the label exists and has text but is not shown.
  child(window, "Static", "Hidden label text", 0, 480, 10, 120, 20, HiddenLabel);
  child(window, "Static", "Visible label", WS_VISIBLE, 480, 35, 120, 20, VisibleLabel);
  child(window, "Static", "no report", WS_VISIBLE, 10, 345, 400, 20, ReportLabel);
  // Without SS_NOTIFY a Static control lets the mouse through to its parent, and the pad would get
  // no button messages.
  HWND pad = child(window, "Static", "Click pad", WS_VISIBLE | SS_NOTIFY, 480, 60, 80, 40, ClickPad);
  staticProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(pad, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(clickPadProcedure)));

  HWND tab = child(window, "SysTabControl32", "", visible, 10, 140, 300, 30, Tab);
  for (const char* name : {"One", "Two", "Three"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    // Inserting at the current count appends, so One, Two and Three get the indexes 0, 1 and 2.
    SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  HWND listView = child(window, "SysListView32", "", visible | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 180, 400, 160,
                        ListView, WS_EX_CLIENTEDGE);
  fillListView(listView);
  HWND treeView = child(window, "SysTreeView32", "", visible | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 420,
                        180, 200, 160, TreeView, WS_EX_CLIENTEDGE);
  fillTreeView(treeView);
  // The zero position and size do not matter, as a status bar places itself along the bottom of
  // its parent.
  HWND status = child(window, "msctls_statusbar32", "", WS_VISIBLE, 0, 0, 0, 0, StatusBar);
  // Right edges of the parts: 0 to 150, 150 to 300, and -1 for the rest of the width.
  int edges[] = {150, 300, -1};
  SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  const char* const parts[] = {"Ready", "Part two", "Part three"};
  for (int part = 0; part < 3; ++part) SendMessageA(status, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(parts[part]));
  SetFocus(GetDlgItem(window, SingleEdit));
}

// What the window functions change that a script cannot see otherwise, numbered so
// that a script can wait for the report it asked for.
void reportState(HWND window) {
  static int reports = 0;
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  // 255, fully opaque, is what gets reported unless the window is layered and has an alpha value
  // set.
  BYTE alpha = 255;
  DWORD flags = 0;
  const bool layered = (exStyle & WS_EX_LAYERED) != 0;
  if (layered) GetLayeredWindowAttributes(window, nullptr, &alpha, &flags);
  char text[128];
  // With alpha set to 128 on a window that is not topmost, the first report reads "report 1
  // topmost=0 layered=1 alpha=128".
  std::snprintf(text, sizeof text, "report %d topmost=%d layered=%d alpha=%d", ++reports,
                (exStyle & WS_EX_TOPMOST) ? 1 : 0, layered ? 1 : 0, layered && (flags & LWA_ALPHA) ? alpha : 255);
  SetDlgItemTextA(window, ReportLabel, text);
  say("%s", text);
}

void reportCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  const int identifier = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A menu choice comes without a control handle; Exit too is only printed as "menu 103" and does
  // not close the window.
  if (lParam == 0) {
    say("menu %d", identifier);
    return;
  }
  HWND control = reinterpret_cast<HWND>(lParam);
  if (identifier == List) {
    say("listbox notify %d", code);
  } else if (identifier == Combo) {
    // Other combo box codes, such as those for opening the list or gaining focus, are dropped to
    // keep the output to selections.
    if (code == CBN_SELCHANGE || code == CBN_SELENDOK) say("combo notify %d", code);
  } else if (code == BN_CLICKED && identifier == SelectButton) {
    // Selects "line" in "single line", for the tests that read a selection.
    SendMessageA(GetDlgItem(window, SingleEdit), EM_SETSEL, 7, 11);
    say("selected");
  } else if (code == BN_CLICKED && identifier == ReportButton) {
    reportState(window);
  } else if (code == BN_CLICKED && identifier == SpawnButton) {
    // The click is answered at once and the window comes later from the message loop. A second
    // click within the 1.5 s restarts the wait instead of adding a window.
    SetTimer(window, SpawnTimer, 1500, nullptr);
  } else if (code == BN_CLICKED && identifier >= Check && identifier <= HangButton) {
    char text[64] = {};
    GetWindowTextA(control, text, sizeof text);
    // Printed before the sleep below, so a test knows that the Hang click arrived before the
    // window goes silent.
    say("clicked %s", text);
    if (identifier == HangButton) {
      // Stops answering messages: the hung-window tests.
      Sleep(hangMilliseconds);
      say("answering again");
    }
  }
}

// The window the "Spawn" button brings, 1.5 s later: "TITLE Spawned", closing itself
// after 2 s.
LRESULT CALLBACK spawnedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // No quit message is posted, so the target window and its loop carry on after this one closes.
    // Destroying the window also ends its timer.
    DestroyWindow(window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void spawnWindow() {
  const std::string name = title + " Spawned";
  HWND spawned = CreateWindowExA(0, "ZarnikSpawned", name.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 300,
                                 150, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Timer numbers are counted per window, so this 1 does not clash with the target's CloseTimer.
  SetTimer(spawned, 1, 2000, nullptr);
}

LRESULT CALLBACK targetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      createControls(window);
      // Returning 0 lets the creation go on; -1 would cancel it.
      return 0;
    case WM_COMMAND:
      reportCommand(window, wParam, lParam);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // TCN_SELCHANGE is a negative number while the code field is unsigned, hence the cast.
      if (header->idFrom == Tab && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        say("tab %d", static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
      }
      return 0;
    }
    case WM_SIZE:
      // The status bar does not follow its parent by itself; on any WM_SIZE it works out its place
      // again, so the zeros are enough.
      SendMessageA(GetDlgItem(window, StatusBar), WM_SIZE, 0, 0);
      return 0;
    case WM_TIMER:
      // Windows timers repeat until killed; this makes both of them fire once.
      KillTimer(window, wParam);
      if (wParam == SpawnTimer) {
        spawnWindow();
      } else {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      // Ends runMessageLoop, and with it the program, however the target window came to be
      // destroyed.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void registerClass(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class may name a system colour in place of a brush, given as the colour's index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

int runMessageLoop() {
  MSG message;
  // GetMessageA returns 0 for the quit message and -1 for an error; the comparison stops at both.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

// Windows are created, shown at once, and destroyed in turn.
int cycle(int count, DWORD period) {
  registerClass("ZarnikCycle", DefWindowProcA);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // Printed first so that the reader can turn counts into time: at 10000000 per second, 25000
  // counts are 2.5 ms.
  say("frequency %lld", static_cast<long long>(frequency.QuadPart));
  for (int i = 1; i <= count; ++i) {
    char name[300];
    std::snprintf(name, sizeof name, "%s %d", title.c_str(), i);
    // A search can find the window from inside its creation on: the counter is read
    // just before it.
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    HWND window = CreateWindowExA(WS_EX_NOACTIVATE, "ZarnikCycle", name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                  200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // The line is printed after the creation but carries the earlier count, so the cost of
    // printing stays out of the measurement.
    say("shown %d %lld", i, static_cast<long long>(counter.QuadPart));
    const DWORD start = GetTickCount();
    MSG message;
    // Unsigned subtraction survives the tick counter's wrap: from 4294967290 to 10 gives 16.
    // Messages are handled meanwhile, so the window answers searches while it is shown.
    while (GetTickCount() - start < period / 2) {
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      Sleep(1);
    }
    DestroyWindow(window);
    // The second half of the period passes with no window: a period of 1000 gives 500 ms shown and
    // 500 ms without.
    Sleep(period / 2);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  DWORD delay = 0, closeAfter = 0;
  int benchWindows = 0, cycles = 0;
  DWORD period = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An option given last without its value matches no branch below and ends as an unknown
    // argument, with exit code 2.
    const bool hasValue = i + 1 < argc;
    if (argument == "--title" && hasValue) {
      title = argv[++i];
    } else if (argument == "--rows" && hasValue) {
      // Text that is not a number becomes 0, which leaves the list view with headings only.
      rows = std::atoi(argv[++i]);
    } else if (argument == "--delay" && hasValue) {
      delay = static_cast<DWORD>(std::atoi(argv[++i]));
    } else if (argument == "--close-after" && hasValue) {
      closeAfter = static_cast<DWORD>(std::atoi(argv[++i]));
    } else if (argument == "--hang-ms" && hasValue) {
      hangMilliseconds = static_cast<DWORD>(std::atoi(argv[++i]));
    } else if (argument == "--windows" && hasValue) {
      benchWindows = std::atoi(argv[++i]);
    } else if (argument == "--cycle" && i + 2 < argc) {
      cycles = std::atoi(argv[++i]);
      period = static_cast<DWORD>(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "automation_target: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  // Must come before the target window is created, since its tab, list view, tree view and status
  // bar need their classes registered.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                     ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  // Cycle mode uses only the title and the delay; the other options have no effect in it. A count
  // of 0 or less falls through to the normal window.
  if (cycles > 0) {
    Sleep(delay);
    return cycle(cycles, period);
  }

  registerClass("ZarnikBenchWindow", DefWindowProcA);
  for (int i = 1; i <= benchWindows; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "Zarnik Bench Window %d", i);
    // Without WS_VISIBLE these stay hidden. Nothing destroys them, so they last until the program
    // ends.
    CreateWindowExA(0, "ZarnikBenchWindow", name, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                    GetModuleHandleA(nullptr), nullptr);
  }
  // The delay comes after the bench windows, so a search started early already has them to look
  // through while the target is still missing.
  if (delay) Sleep(delay);
  registerClass("ZarnikTarget", targetProcedure);
  // Registered up front, as spawnWindow creates a window of this class from the message loop.
  registerClass("ZarnikSpawned", spawnedProcedure);
  HWND window = CreateWindowExA(0, "ZarnikTarget", title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 640, 420, nullptr,
                                buildMenu(), GetModuleHandleA(nullptr), nullptr);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // The time runs from here, after the delay; 0 means the window stays until something else closes
  // it.
  if (closeAfter) SetTimer(window, CloseTimer, closeAfter, nullptr);
  return runMessageLoop();
}
