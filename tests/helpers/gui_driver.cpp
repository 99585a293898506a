// Test helper: drives a script's GUI window from outside with real input, the way a
// user would, following a file of steps (one per line, "#" starts a comment):
//   window TITLE            wait (10 s) for a visible "Zarnik v3 GUI" window; it becomes the target
//   foreground              wait (15 s) until the target is the foreground window
//   click ID [right] [hold MS]   press and release a mouse button over the middle of a control
//   clickat X Y [right] [hold MS]  the same at a point of the target's client area
//   drag X1 Y1 X2 Y2        press the left button at one client point, move, release at another
//   move X Y                move the mouse to a client point
//   key NAME[+NAME...]      press keys together: letters, digits, tab, enter, esc, space, up,
//                           down, left, right, home, end, f1, f10, shift, ctrl, alt, delete
//   type TEXT               type characters
//   syscommand WHAT         minimize, maximize, restore or close, as the window frame sends them;
//                           caption-WHAT adds the caption's hit-test code (2) to the command, as
//                           Windows does for a double click on the caption (0xF032 maximizes)
//   close                   send the close message
//   resize W H              give the target a client area of W x H
//   rect ID                 print "rect ID X Y W H" (the control's place in client coordinates)
//   visible ID              print "visible ID 0|1"
//   client                  print "client W H"
//   focus [EXPECTED]        print "focus ID": the control of the target with the keyboard focus
//                           (0: the window itself, -1: none of them); with EXPECTED, wait up to
//                           10 s for it to become that control first (activation takes a while)
//   shown                   print "shown V E": whether the target is visible (1) and enabled (1)
//   position                print "position X Y" (the window's outer top-left corner on the screen)
//   text ID [EXPECTED]      print "text ID TEXT" (the control's window text); with EXPECTED, wait up
//                           to 10 s for the text to become it first (typing reaches the control late)
//   selection ID [START END]  print "selection ID START END" of an edit; with START and END,
//                           wait up to 10 s for the selection to become that first
//   autosize ID             print "autosize ID DW DH": how much wider and higher the control is than
//                           its text in one line (measured here with the control's own font)
//   message ID MSG W L      send a message without pointers to a control (ID 0: the window), print
//                           "message MSG RESULT"
//   item-text ID ROW COLUMN print "item-text ROW COLUMN TEXT" of a list-view cell
//   date ID, time ID        print "date YYYY/MM/DD" or "time HH:MM:SS" of a date picker
//   style ID                print "style ID 0xXXXXXXXX" (the control's window style)
//   sizes ID1 ID2           print "sizes ID1 ID2 W H": 1 where the two controls have the same width
//                           or height, 0 where they differ
//   add-item ID TEXT        append an entry to a combo or list box
//   bitmap NAME W H         write a W x H 32-bit BMP file of one colour into the working folder
//   snap NAME               hand a screenshot to the test runner: prints "snap NAME X Y" (the client
//                           area's origin on the screen) and the check lines that follow up to "end",
//                           then waits for the runner's answer on standard input
//   sleep MS
//   signal TITLE NEW        retitle the script's host window ("Zarnik v3" class) TITLE to NEW: a
//                           signal a script can wait for with ZarnikWinGetTitle
//   exists NAME             print "exists NAME 0|1" once the file NAME exists (waits up to 30 s:
//                           a program the script starts makes it)
//   wait-host TITLE         wait (30 s) for the script's host window to be titled TITLE (a script
//                           signals with ZarnikWinSetTitle that it has seen an event)
//   wait-gone               wait (10 s) until the target window no longer exists
//   popup CLASS             wait (10 s) for a visible top-level window of this class (a drop-down
//                           calendar, for example) before the next click goes to it
// Every step that prints flushes, so the runner sees it at once.
#include <windows.h>
#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "remote_item_records.h"

namespace {

HWND target = nullptr;

void fail(const std::string& why) {
  std::printf("driver: %s\n", why.c_str());
  std::fflush(stdout);
  std::exit(2);
}

struct WindowSearch {
  const char* title;
  HWND found;
};

BOOL CALLBACK findGuiWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  char className[64] = {};
  char title[512] = {};
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  if (std::strcmp(className, "Zarnik v3 GUI") == 0 && std::strcmp(title, search->title) == 0 &&
      IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

template <typename Condition>
bool waitFor(Condition condition, DWORD timeout) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > timeout) return false;
    Sleep(20);
  }
  return true;
}

// A control by its ID; 0 names the window itself.
HWND control(int id) {
  if (id == 0) return target;
  HWND child = GetDlgItem(target, id);
  if (!child) fail("no control " + std::to_string(id));
  return child;
}

POINT clientToScreen(int x, int y) {
  POINT point{x, y};
  ClientToScreen(target, &point);
  return point;
}

POINT mousePosition{};

// Every mouse input carries its absolute position, so a button can never be pressed
// where the cursor was before a move the system has not taken in yet.
void sendMouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(mousePosition.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
  input.mi.dy = MulDiv(mousePosition.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

void moveTo(POINT screen) {
  mousePosition = screen;
  sendMouse(0);
  Sleep(30);
}

void clickAt(POINT screen, bool right, DWORD hold) {
  moveTo(screen);
  sendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  Sleep(hold);
  sendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  Sleep(50);
}

// "right" and "hold MS" after the position.
void clickOptions(std::istringstream& words, bool& right, DWORD& hold) {
  std::string word;
  while (words >> word) {
    if (word == "right") right = true;
    if (word == "hold") words >> hold;
  }
}

WORD keyCode(const std::string& name) {
  struct Named {
    const char* name;
    WORD key;
  };
  static const Named named[] = {
      {"tab", VK_TAB},   {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"space", VK_SPACE},   {"up", VK_UP},
      {"down", VK_DOWN}, {"left", VK_LEFT},    {"right", VK_RIGHT}, {"home", VK_HOME},    {"end", VK_END},
      {"f1", VK_F1},     {"f4", VK_F4},        {"f10", VK_F10},     {"shift", VK_SHIFT},  {"ctrl", VK_CONTROL},
      {"alt", VK_MENU},  {"delete", VK_DELETE},
  };
  for (const Named& entry : named) {
    if (name == entry.name) return entry.key;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  fail("unknown key " + name);
  return 0;
}

void sendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, 0));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

void pressKeys(const std::string& combination) {
  std::vector<WORD> keys;
  std::stringstream parts(combination);
  std::string part;
  while (std::getline(parts, part, '+')) keys.push_back(keyCode(part));
  for (WORD key : keys) sendKey(key, false);
  Sleep(30);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) sendKey(*key, true);
  Sleep(60);
}

void typeText(const std::string& text) {
  for (char c : text) {
    const SHORT scan = VkKeyScanA(c);
    const bool shift = (scan >> 8) & 1;
    if (shift) sendKey(VK_SHIFT, false);
    sendKey(static_cast<WORD>(scan & 0xFF), false);
    sendKey(static_cast<WORD>(scan & 0xFF), true);
    if (shift) sendKey(VK_SHIFT, true);
    Sleep(15);
  }
  Sleep(50);
}

RECT clientRectOf(HWND child) {
  RECT area{};
  GetWindowRect(child, &area);
  MapWindowPoints(nullptr, target, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// Reads what a control writes into a buffer of its own process. With text, the
// record's pszText points just after the record, inside the same block, and what the
// control wrote there comes back in text.
template <typename Record>
bool askWithBuffer(HWND control, UINT message, WPARAM wParam, Record& record, LRESULT& result,
                   std::string* text = nullptr) {
  DWORD processId = 0;
  GetWindowThreadProcessId(control, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return false;
  constexpr SIZE_T TextSize = 4096;
  const SIZE_T size = sizeof(Record) + TextSize;
  char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  bool done = false;
  if (remote) {
    if constexpr (requires { record.pszText; }) {
      if (text) record.pszText = remoteField<decltype(record.pszText)>(remote + sizeof(Record));
    }
    done = WriteProcessMemory(process, remote, &record, sizeof record, nullptr) != 0;
    if (done) {
      result = SendMessageA(control, message, wParam, reinterpret_cast<LPARAM>(remote));
      done = ReadProcessMemory(process, remote, &record, sizeof record, nullptr) != 0;
    }
    if (text) {
      char buffer[TextSize + 1] = {};
      ReadProcessMemory(process, remote + sizeof(Record), buffer, TextSize, nullptr);
      *text = buffer;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return done;
}

void writeBitmap(const std::string& name, int width, int height) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  const DWORD pixels = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + pixels;
  HANDLE out = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) fail("cannot write " + name);
  DWORD written = 0;
  WriteFile(out, &file, sizeof file, &written, nullptr);
  WriteFile(out, &info, sizeof info, &written, nullptr);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
  for (size_t i = 0; i < row.size(); i += 4) {
    row[i] = 0x00;      // blue
    row[i + 1] = 0x80;  // green
    row[i + 2] = 0x00;  // red
  }
  for (int y = 0; y < height; ++y) WriteFile(out, row.data(), static_cast<DWORD>(row.size()), &written, nullptr);
  CloseHandle(out);
}

void step(const std::string& line, std::istream& steps) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command.empty() || command[0] == '#') return;
  if (command == "window") {
    std::string title;
    std::getline(words >> std::ws, title);
    WindowSearch search{title.c_str(), nullptr};
    if (!waitFor([&] {
          search.found = nullptr;
          EnumWindows(findGuiWindow, reinterpret_cast<LPARAM>(&search));
          return search.found != nullptr;
        }, 10000)) {
      fail("no window " + title);
    }
    target = search.found;
    Sleep(100);
  } else if (command == "foreground") {
    if (!waitFor([] { return GetForegroundWindow() == target; }, 15000)) fail("the window never came to the front");
  } else if (command == "click") {
    int id = 0;
    words >> id;
    bool right = false;
    DWORD hold = 40;
    clickOptions(words, right, hold);
    const RECT area = clientRectOf(control(id));
    clickAt(clientToScreen((area.left + area.right) / 2, (area.top + area.bottom) / 2), right, hold);
  } else if (command == "clickat") {
    int x = 0, y = 0;
    words >> x >> y;
    bool right = false;
    DWORD hold = 40;
    clickOptions(words, right, hold);
    clickAt(clientToScreen(x, y), right, hold);
  } else if (command == "drag") {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    words >> x1 >> y1 >> x2 >> y2;
    moveTo(clientToScreen(x1, y1));
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(80);
    for (int i = 1; i <= 8; ++i) moveTo(clientToScreen(x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8));
    Sleep(80);
    sendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(80);
  } else if (command == "move") {
    int x = 0, y = 0;
    words >> x >> y;
    moveTo(clientToScreen(x, y));
  } else if (command == "key") {
    std::string keys;
    words >> keys;
    pressKeys(keys);
  } else if (command == "type") {
    std::string text;
    std::getline(words >> std::ws, text);
    typeText(text);
  } else if (command == "syscommand") {
    std::string what;
    words >> what;
    // A double click on the caption sends its hit-test code in the low four bits.
    const bool caption = what.rfind("caption-", 0) == 0;
    if (caption) what.erase(0, 8);
    WPARAM code = what == "minimize" ? SC_MINIMIZE
                  : what == "maximize" ? SC_MAXIMIZE
                  : what == "restore"  ? SC_RESTORE
                  : what == "close"    ? SC_CLOSE
                                       : 0;
    if (code == 0) fail("unknown system command " + what);
    if (caption) code |= HTCAPTION;
    PostMessageA(target, WM_SYSCOMMAND, code, 0);
    Sleep(150);
  } else if (command == "close") {
    PostMessageA(target, WM_CLOSE, 0, 0);
  } else if (command == "resize") {
    int width = 0, height = 0;
    words >> width >> height;
    RECT outer{}, client{};
    GetWindowRect(target, &outer);
    GetClientRect(target, &client);
    const int extraWidth = (outer.right - outer.left) - client.right;
    const int extraHeight = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(target, nullptr, 0, 0, width + extraWidth, height + extraHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(150);
  } else if (command == "rect") {
    int id = 0;
    words >> id;
    const RECT area = clientRectOf(control(id));
    std::printf("rect %d %ld %ld %ld %ld\n", id, area.left, area.top, area.right - area.left, area.bottom - area.top);
  } else if (command == "visible") {
    int id = 0;
    words >> id;
    std::printf("visible %d %d\n", id, IsWindowVisible(control(id)) ? 1 : 0);
  } else if (command == "focus") {
    std::string expected;
    words >> expected;
    int id = -1;
    auto read = [&] {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      GetGUIThreadInfo(GetWindowThreadProcessId(target, nullptr), &info);
      id = info.hwndFocus == target                                ? 0
           : info.hwndFocus && IsChild(target, info.hwndFocus) ? GetDlgCtrlID(info.hwndFocus)
                                                                 : -1;
      return expected.empty() || std::to_string(id) == expected;
    };
    waitFor(read, 10000);
    std::printf("focus %d\n", id);
  } else if (command == "client") {
    RECT client{};
    GetClientRect(target, &client);
    std::printf("client %ld %ld\n", client.right, client.bottom);
  } else if (command == "shown") {
    std::printf("shown %d %d\n", IsWindowVisible(target) ? 1 : 0, IsWindowEnabled(target) ? 1 : 0);
  } else if (command == "position") {
    RECT outer{};
    GetWindowRect(target, &outer);
    std::printf("position %ld %ld\n", outer.left, outer.top);
  } else if (command == "text") {
    int id = 0;
    words >> id;
    std::string expected;
    std::getline(words >> std::ws, expected);
    char text[1024] = {};
    // The message, not GetWindowText: for another program's window that gives only the
    // caption the system keeps, not what an edit holds.
    auto read = [&] {
      SendMessageA(control(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
      return expected.empty() || expected == text;
    };
    waitFor(read, 10000);
    std::printf("text %d %s\n", id, text);
  } else if (command == "selection") {
    int id = 0;
    long wantStart = -1, wantEnd = -1;
    words >> id;
    const bool waiting = static_cast<bool>(words >> wantStart >> wantEnd);
    DWORD start = 0, end = 0;
    auto read = [&] {
      // The parts' addresses cannot cross into the edit's process; the result carries both.
      const DWORD both = static_cast<DWORD>(SendMessageA(control(id), EM_GETSEL, 0, 0));
      start = LOWORD(both);
      end = HIWORD(both);
      return !waiting || (static_cast<long>(start) == wantStart && static_cast<long>(end) == wantEnd);
    };
    waitFor(read, 10000);
    std::printf("selection %d %lu %lu\n", id, static_cast<unsigned long>(start), static_cast<unsigned long>(end));
  } else if (command == "autosize") {
    int id = 0;
    words >> id;
    HWND child = control(id);
    char text[1024] = {};
    SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    HDC dc = GetDC(child);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
    HGDIOBJ previous = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    RECT measured{};
    DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(child, dc);
    const RECT area = clientRectOf(child);
    std::printf("autosize %d %ld %ld\n", id, (area.right - area.left) - measured.right,
                (area.bottom - area.top) - measured.bottom);
  } else if (command == "message") {
    int id = 0;
    std::string message, wParam, lParam;
    words >> id >> message >> wParam >> lParam;
    const LRESULT result =
        SendMessageA(control(id), static_cast<UINT>(std::strtoul(message.c_str(), nullptr, 0)),
                     static_cast<WPARAM>(std::strtoll(wParam.c_str(), nullptr, 0)),
                     static_cast<LPARAM>(std::strtoll(lParam.c_str(), nullptr, 0)));
    std::printf("message %s %lld\n", message.c_str(), static_cast<long long>(result));
  } else if (command == "item-text") {
    int id = 0, row = 0, column = 0;
    words >> id >> row >> column;
    LRESULT result = 0;
    std::string text;
    auto ask = [&](auto item) {
      item.iSubItem = column;
      item.cchTextMax = 4096;
      return askWithBuffer(control(id), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), item, result, &text);
    };
    if (!(isWindowOf32BitProcess(control(id)) ? ask(ListViewItem32{}) : ask(LVITEMA{}))) fail("cannot read the list view");
    std::printf("item-text %d %d %s\n", row, column, text.c_str());
  } else if (command == "date" || command == "time") {
    int id = 0;
    words >> id;
    SYSTEMTIME time{};
    LRESULT result = 0;
    if (!askWithBuffer(control(id), DTM_GETSYSTEMTIME, 0, time, result)) fail("cannot read the date");
    if (command == "date") {
      std::printf("date %04d/%02d/%02d\n", time.wYear, time.wMonth, time.wDay);
    } else {
      std::printf("time %02d:%02d:%02d\n", time.wHour, time.wMinute, time.wSecond);
    }
  } else if (command == "style") {
    int id = 0;
    words >> id;
    std::printf("style %d 0x%08lX\n", id, static_cast<unsigned long>(GetWindowLongA(control(id), GWL_STYLE)));
  } else if (command == "sizes") {
    int first = 0, second = 0;
    words >> first >> second;
    const RECT a = clientRectOf(control(first));
    const RECT b = clientRectOf(control(second));
    std::printf("sizes %d %d %d %d\n", first, second, a.right - a.left == b.right - b.left ? 1 : 0,
                a.bottom - a.top == b.bottom - b.top ? 1 : 0);
  } else if (command == "add-item") {
    int id = 0;
    std::string text;
    words >> id;
    std::getline(words >> std::ws, text);
    HWND child = control(id);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    const UINT message = lstrcmpiA(className, "ComboBox") == 0 ? CB_ADDSTRING : LB_ADDSTRING;
    SendMessageA(child, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
  } else if (command == "bitmap") {
    std::string name;
    int width = 0, height = 0;
    words >> name >> width >> height;
    writeBitmap(name, width, height);
  } else if (command == "snap") {
    std::string name;
    words >> name;
    const POINT origin = clientToScreen(0, 0);
    Sleep(300);  // let the window finish painting
    std::printf("snap %s %ld %ld\n", name.c_str(), origin.x, origin.y);
    std::string check;
    while (std::getline(steps, check) && check != "end") std::printf("%s\n", check.c_str());
    std::printf("end\n");
    std::fflush(stdout);
    char answer[64];
    if (!std::fgets(answer, sizeof answer, stdin)) fail("no answer from the runner");
  } else if (command == "sleep") {
    DWORD milliseconds = 0;
    words >> milliseconds;
    Sleep(milliseconds);
  } else if (command == "signal") {
    std::string title, renamed;
    words >> title >> renamed;
    HWND host = nullptr;
    if (!waitFor([&] { return (host = FindWindowA("Zarnik v3", title.c_str())) != nullptr; }, 10000)) {
      fail("no host window " + title);
    }
    SetWindowTextA(host, renamed.c_str());
  } else if (command == "exists") {
    std::string name;
    words >> name;
    const bool found = waitFor([&] { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
    std::printf("exists %s %d\n", name.c_str(), found ? 1 : 0);
  } else if (command == "wait-host") {
    std::string title;
    words >> title;
    if (!waitFor([&] { return FindWindowA("Zarnik v3", title.c_str()) != nullptr; }, 30000)) {
      fail("no host window " + title);
    }
  } else if (command == "popup") {
    std::string className;
    words >> className;
    auto shown = [&] {
      for (HWND popup = FindWindowExA(nullptr, nullptr, className.c_str(), nullptr); popup;
           popup = FindWindowExA(nullptr, popup, className.c_str(), nullptr)) {
        if (IsWindowVisible(popup)) return true;
      }
      return false;
    };
    if (!waitFor(shown, 10000)) fail("no " + className + " window came up");
    Sleep(100);
  } else if (command == "wait-gone") {
    if (!waitFor([] { return !IsWindow(target); }, 10000)) fail("the window is still there");
  } else {
    fail("unknown step " + command);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: gui_driver STEPS-FILE\n");
    return 2;
  }
  std::ifstream steps(argv[1]);
  if (!steps) fail(std::string("cannot read ") + argv[1]);
  std::string line;
  while (std::getline(steps, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    step(line, steps);
  }
  return 0;
}
