// Test helper: plays the user of a dialog that the script under test shows. It waits
// for a top-level window, then runs its steps in order, appending what it sees to
// "driver.log" in the working folder (the script reads it back).
//   dialogs_driver TARGET STEP...
// TARGET is a window caption, "class=NAME" (a visible window of that class) or "-"
// (no window: for steps that need none). Steps:
//   wait:MS           sleep
//   statics           log the texts of the window's static controls
//   type:ID:TEXT      type TEXT into child ID as keystrokes (limits and password apply)
//   set:ID:TEXT       set the text of child ID (WM_SETTEXT)
//   files:ID:A,B,...  set the text of child ID to the names, each in quotes
//   press:ID          click button ID
//   key:ID:VK         press and release key VK (decimal) in child ID
//   alive             log "open" or "closed" after letting the window react
//   entry:ID          log child ID's password character and text limit
//   place             log the window's left, top, outer and client size, visibility
//   absent:TARGET     log whether such a window exists (as TARGET above)
//   same:X1,Y1,X2,Y2  log "same" or "different" for two client pixels' colours
//   colour:X,Y        log a client pixel's colour as RRGGBB
//   children          log the class and id of every descendant (to learn a dialog)
//   child:ID          log child ID's left, top, width and height in client coordinates
//   ink:L,T,W,H       log "ink" when the client rectangle holds pixels other than the
//                     window's background, else "blank" (read from the screen)
//   shot:NAME         save the window as it shows on the screen to NAME.bmp
//   cursor:X,Y        move the mouse cursor
//   gone:MS           wait up to MS for the window to close, log "gone" or "still there"
//   selection         log the text of the item the window's tree view has selected
//   shown:MS          wait up to MS for the window to show (a dialog shows once its
//                     initialisation, where its owner sets it up, has ended)
// Exit code 0 when every step ran, 1 when the window did not come (within 20 s), 2 on
// a step it does not understand.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "remote_item_records.h"

namespace {

constexpr DWORD ArrivalTimeout = 20000;
FILE* logFile = nullptr;

void logLine(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

struct ClassSearch {
  const char* className;
  HWND found;
};

BOOL CALLBACK findVisibleOfClass(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ClassSearch*>(parameter);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpiA(className, search->className) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND findTarget(const std::string& target) {
  if (target.rfind("class=", 0) == 0) {
    ClassSearch search{target.c_str() + 6, nullptr};
    EnumWindows(findVisibleOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  return FindWindowA(nullptr, target.c_str());
}

BOOL CALLBACK collectStatic(HWND child, LPARAM parameter) {
  char className[64] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0) return TRUE;
  char text[8192] = {};
  if (GetWindowTextA(child, text, sizeof text) > 0) reinterpret_cast<std::vector<std::string>*>(parameter)->push_back(text);
  return TRUE;
}

// The child of the dialog with this id, looked for among grandchildren too (a file
// dialog keeps its controls in an inner dialog).
HWND findChild(HWND window, int id) {
  if (HWND direct = GetDlgItem(window, id)) return direct;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND inner = GetDlgItem(child, id)) return inner;
  }
  return nullptr;
}

// A combo box takes text into its edit.
HWND editOf(HWND control) {
  char className[64] = {};
  GetClassNameA(control, className, sizeof className);
  if (lstrcmpiA(className, "ComboBox") == 0 || lstrcmpiA(className, "ComboBoxEx32") == 0) {
    if (HWND edit = FindWindowExA(control, nullptr, "Edit", nullptr)) return edit;
    for (HWND inner = GetWindow(control, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) {
      if (HWND edit = FindWindowExA(inner, nullptr, "Edit", nullptr)) return edit;
    }
  }
  return control;
}

void listChildren(HWND window, int depth) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[64] = {}, text[128] = {};
    GetClassNameA(child, className, sizeof className);
    GetWindowTextA(child, text, sizeof text);
    char line[300];
    std::snprintf(line, sizeof line, "%*s%s %d \"%s\"", depth * 2, "", className, GetDlgCtrlID(child), text);
    logLine(line);
    listChildren(child, depth + 1);
  }
}

void settle() { Sleep(150); }

// The text of the item a tree view of another process has selected; "(none)" when
// nothing is selected. The item is read through a buffer in that process.
std::string selectedTreeItem(HWND tree) {
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return "(none)";
  DWORD processId = 0;
  GetWindowThreadProcessId(tree, &processId);
  const bool narrow = isWindowOf32BitProcess(tree);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return "(unreadable)";
  constexpr SIZE_T TextSize = 520;
  constexpr SIZE_T RecordRoom = sizeof(TVITEMA);  // the wider of the two layouts
  auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, RecordRoom + TextSize, MEM_COMMIT, PAGE_READWRITE));
  std::string text = "(unreadable)";
  if (remote) {
    auto askFor = [&](auto request) {
      request.mask = TVIF_TEXT;
      request.hItem = remoteField<decltype(request.hItem)>(item);
      request.pszText = remoteField<decltype(request.pszText)>(remote + RecordRoom);
      request.cchTextMax = static_cast<int>(TextSize);
      return WriteProcessMemory(process, remote, &request, sizeof request, nullptr) != 0;
    };
    char buffer[TextSize + 1] = {};
    if ((narrow ? askFor(TreeItem32{}) : askFor(TVITEMA{})) &&
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote)) &&
        ReadProcessMemory(process, remote + RecordRoom, buffer, TextSize, nullptr)) {
      text = buffer;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return text;
}

// The tree view among the window's children or grandchildren.
HWND treeOf(HWND window) {
  if (HWND tree = FindWindowExA(window, nullptr, WC_TREEVIEWA, nullptr)) return tree;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND tree = FindWindowExA(child, nullptr, WC_TREEVIEWA, nullptr)) return tree;
  }
  return nullptr;
}

struct Rect {
  int left, top, width, height;
};

bool parseRect(const char* text, Rect& rect) {
  return std::sscanf(text, "%d,%d,%d,%d", &rect.left, &rect.top, &rect.width, &rect.height) == 4;
}

BOOL CALLBACK findUnpainted(HWND child, LPARAM pending) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(pending) = true;
    return FALSE;
  }
  return TRUE;
}

// Until the window and its children have painted what they were last asked to (a
// loaded machine can leave a fresh window unpainted for a while).
void waitForPaint(HWND window) {
  const DWORD start = GetTickCount();
  for (;;) {
    bool pending = GetUpdateRect(window, nullptr, FALSE) != FALSE;
    if (!pending) EnumChildWindows(window, findUnpainted, reinterpret_cast<LPARAM>(&pending));
    if (!pending || GetTickCount() - start > 5000) break;
    Sleep(20);
  }
  Sleep(50);
}

// The window's client area as the screen shows it, 32 bits a pixel, top row first.
std::vector<DWORD> captureClient(HWND window, int& width, int& height) {
  waitForPaint(window);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  width = client.right;
  height = client.bottom;
  std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
  if (pixels.empty()) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  std::memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

void saveBitmap(const std::string& name, const std::vector<DWORD>& pixels, int width, int height) {
  FILE* file = std::fopen((name + ".bmp").c_str(), "wb");
  if (!file) return;
  BITMAPINFOHEADER header{sizeof header, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const DWORD bytes = static_cast<DWORD>(pixels.size() * sizeof(DWORD));
  BITMAPFILEHEADER fileHeader{0x4D42, static_cast<DWORD>(sizeof fileHeader + sizeof header + bytes), 0, 0,
                              static_cast<DWORD>(sizeof fileHeader + sizeof header)};
  std::fwrite(&fileHeader, sizeof fileHeader, 1, file);
  std::fwrite(&header, sizeof header, 1, file);
  std::fwrite(pixels.data(), 1, bytes, file);
  std::fclose(file);
}

bool runStep(HWND window, const std::string& step) {
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
  const int id = std::atoi(argument.c_str());
  const size_t second = argument.find(':');
  const std::string rest = second == std::string::npos ? "" : argument.substr(second + 1);

  if (verb == "wait") {
    Sleep(static_cast<DWORD>(id));
  } else if (verb == "statics") {
    std::vector<std::string> texts;
    EnumChildWindows(window, collectStatic, reinterpret_cast<LPARAM>(&texts));
    for (const std::string& text : texts) logLine("static: " + text);
  } else if (verb == "type") {
    HWND target = editOf(findChild(window, id));
    for (unsigned char c : rest) PostMessageA(target, WM_CHAR, c, 1);
    settle();
  } else if (verb == "set") {
    SetWindowTextA(editOf(findChild(window, id)), rest.c_str());
  } else if (verb == "files") {
    std::string names;
    for (size_t start = 0; start <= rest.size();) {
      const size_t comma = std::min(rest.find(',', start), rest.size());
      names += (names.empty() ? "\"" : " \"") + rest.substr(start, comma - start) + "\"";
      start = comma + 1;
    }
    SetWindowTextA(editOf(findChild(window, id)), names.c_str());
  } else if (verb == "press") {
    HWND button = findChild(window, id);
    if (button) {
      PostMessageA(button, BM_CLICK, 0, 0);
    } else {
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
  } else if (verb == "key") {
    HWND target = editOf(findChild(window, id));
    const UINT key = static_cast<UINT>(std::atoi(rest.c_str()));
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16;
    PostMessageA(target, WM_KEYDOWN, key, scan | 1);
    PostMessageA(target, WM_KEYUP, key, scan | 1 | (3u << 30));
  } else if (verb == "alive") {
    Sleep(400);
    logLine(IsWindow(window) ? "open" : "closed");
  } else if (verb == "entry") {
    HWND entry = findChild(window, id);
    const auto password = static_cast<unsigned>(SendMessageA(entry, EM_GETPASSWORDCHAR, 0, 0));
    const auto limit = static_cast<unsigned long>(SendMessageA(entry, EM_GETLIMITTEXT, 0, 0));
    char line[128];
    std::snprintf(line, sizeof line, "password %u limit %lu", password, limit);
    logLine(line);
  } else if (verb == "place") {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    char line[200];
    std::snprintf(line, sizeof line, "left %ld top %ld outer %ld x %ld client %ld x %ld %s", outer.left, outer.top,
                  outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom,
                  IsWindowVisible(window) ? "visible" : "hidden");
    logLine(line);
  } else if (verb == "absent") {
    logLine(findTarget(argument) ? argument + " exists" : argument + " absent");
  } else if (verb == "same" || verb == "colour") {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int read = std::sscanf(argument.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2);
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = captureClient(window, width, height);
    auto at = [&](int x, int y) -> DWORD {
      if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
      return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    };
    if (verb == "colour" && read >= 2) {
      char line[32];
      std::snprintf(line, sizeof line, "%06lx", static_cast<unsigned long>(at(x1, y1)));
      logLine(line);
    } else if (verb == "same" && read == 4) {
      logLine(at(x1, y1) == at(x2, y2) ? "same" : "different");
    } else {
      return false;
    }
  } else if (verb == "children") {
    listChildren(window, 0);
  } else if (verb == "child") {
    RECT rect{};
    GetWindowRect(findChild(window, id), &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    char line[160];
    std::snprintf(line, sizeof line, "child %d at %ld,%ld size %ld x %ld", id, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    logLine(line);
  } else if (verb == "ink") {
    Rect area{};
    if (!parseRect(argument.c_str(), area)) return false;
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = captureClient(window, width, height);
    if (pixels.empty()) {
      logLine("no client area");
      return true;
    }
    // The background is what the client's top-left corner shows.
    const DWORD background = pixels[0] & 0xFFFFFF;
    int differing = 0;
    for (int y = area.top; y < area.top + area.height && y < height; ++y) {
      for (int x = area.left; x < area.left + area.width && x < width; ++x) {
        if (x >= 0 && y >= 0 && (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != background) ++differing;
      }
    }
    logLine(differing > 0 ? "ink" : "blank");
  } else if (verb == "shot") {
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = captureClient(window, width, height);
    saveBitmap(argument, pixels, width, height);
  } else if (verb == "cursor") {
    int x = 0, y = 0;
    if (std::sscanf(argument.c_str(), "%d,%d", &x, &y) != 2) return false;
    SetCursorPos(x, y);
  } else if (verb == "shown") {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && !IsWindowVisible(window) && GetTickCount() - start < static_cast<DWORD>(id)) Sleep(20);
    settle();
  } else if (verb == "selection") {
    HWND tree = treeOf(window);
    logLine("selection: " + (tree ? selectedTreeItem(tree) : std::string("(no tree)")));
  } else if (verb == "gone") {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window) && GetTickCount() - start < static_cast<DWORD>(id)) Sleep(20);
    logLine(IsWindow(window) && IsWindowVisible(window) ? "still there" : "gone");
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dialogs_driver TARGET STEP...\n");
    return 2;
  }
  logFile = std::fopen("driver.log", "a");
  if (!logFile) return 2;
  HWND window = nullptr;
  const std::string target = argv[1];
  if (target != "-") {
    const DWORD start = GetTickCount();
    while ((window = findTarget(target)) == nullptr) {
      if (GetTickCount() - start > ArrivalTimeout) {
        logLine("no window " + target);
        return 1;
      }
      Sleep(20);
    }
    // The dialog is up before its controls are, and they before their texts.
    const DWORD found = GetTickCount();
    while (GetWindow(window, GW_CHILD) == nullptr && IsWindow(window) && GetTickCount() - found < 5000) Sleep(20);
    settle();
  }
  for (int i = 2; i < argc; ++i) {
    if (!runStep(window, argv[i])) {
      logLine(std::string("bad step ") + argv[i]);
      return 2;
    }
  }
  std::fclose(logFile);
  return 0;
}
