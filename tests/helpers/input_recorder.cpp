// Test helper: a program that receives real keyboard and mouse input from the script
// under test and reports what arrived, or shows known colours for the pixel tests.
//   input_recorder keys text|events [slow]   an edit control with the focus: its text
//                                at the end, after every key message it received
//                                (events); slow: it takes 20 ms over each character,
//                                as a busy program does
//   input_recorder mouse [swap]  a pad (cross cursor) that records presses, releases
//                                (" dragged" when away from the press), double clicks
//                                and wheel notches in its client coordinates, beside
//                                an edit control (I-beam cursor);
//                                swap turns the user's swapped-buttons setting on for
//                                the run and restores it afterwards
//   input_recorder colours       a borderless window at (600, 400), 200 x 100, of
//                                known colour blocks; each click on it changes the
//                                pixel at (199, 99) between white and FEFEFE
//   input_recorder notepad       starts Wine's notepad with the focus; at the end, the
//                                text of its edit control
// The windows of keys and mouse ("Input recorder") sit at (100, 100); colours is
// "Input colours". Each takes the focus when it starts (mouse and colours also put
// the pointer on their window and let it settle) and, asked to close, waits
// until the input sent before has arrived (nothing new for 400 ms) and prints its
// log. With --piped it prints "ready" once its window has the focus and closes when
// its standard input is closed (for the benchmarks, which cannot send it a close
// request). Characters outside printable ASCII are written as \xNN.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT EndRequested = WM_APP + 1;
constexpr UINT_PTR DrainTimer = 1;
constexpr DWORD QuietTime = 400;

std::vector<std::string> logLines;
DWORD lastEvent = 0;
HWND mainWindow = nullptr;
HWND editWindow = nullptr;
WNDPROC editProcedure = nullptr;
LPARAM pressedAt = 0;  // where the last button went down
bool pixelChanged = false;
bool quietKeys = false;  // keys text: the text only
bool slowCharacters = false;  // keys ... slow
constexpr DWORD SlowCharacterTime = 20;

void note(const std::string& line) {
  logLines.push_back(line);
  lastEvent = GetTickCount();
}

std::string escaped(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out;
}

std::string numbered(const char* prefix, unsigned number) {
  char name[24];
  std::snprintf(name, sizeof name, "%s%u", prefix, number);
  return name;
}

std::string keyName(WPARAM vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return numbered("Numpad", static_cast<unsigned>(vk - VK_NUMPAD0));
  if (vk >= VK_F1 && vk <= VK_F24) return numbered("F", static_cast<unsigned>(vk - VK_F1 + 1));
  switch (vk) {
    case VK_SHIFT: return "Shift";
    case VK_CONTROL: return "Ctrl";
    case VK_MENU: return "Alt";
    case VK_LSHIFT: return "LShift";
    case VK_RSHIFT: return "RShift";
    case VK_LCONTROL: return "LCtrl";
    case VK_RCONTROL: return "RCtrl";
    case VK_LMENU: return "LAlt";
    case VK_RMENU: return "RAlt";
    case VK_LWIN: return "LWin";
    case VK_RWIN: return "RWin";
    case VK_RETURN: return "Enter";
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_CAPITAL: return "CapsLock";
    case VK_NUMLOCK: return "NumLock";
    case VK_SCROLL: return "ScrollLock";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_PACKET: return "Packet";
    case VK_DIVIDE: return "NumpadDiv";
    default: return numbered("vk", static_cast<unsigned>(vk));
  }
}

void noteKey(const char* what, WPARAM vk, LPARAM lParam) {
  std::string line = std::string(what) + " " + keyName(vk);
  if (lParam & (1 << 24)) line += " ext";
  note(line);
}

LRESULT CALLBACK editHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: noteKey("down", wParam, lParam); break;
    case WM_KEYUP: noteKey("up", wParam, lParam); break;
    // System keys are recorded only: passed on, Alt alone would open the window menu.
    case WM_SYSKEYDOWN: noteKey("sysdown", wParam, lParam); return 0;
    case WM_SYSKEYUP: noteKey("sysup", wParam, lParam); return 0;
    case WM_SYSCHAR: note("syschar " + escaped(std::string(1, static_cast<char>(wParam)))); return 0;
    case WM_CHAR:
      note("char " + escaped(std::string(1, static_cast<char>(wParam))));
      if (slowCharacters) Sleep(SlowCharacterTime);
      break;
    case WM_DEADCHAR: note("deadchar " + escaped(std::string(1, static_cast<char>(wParam)))); break;
    default: break;
  }
  return CallWindowProcA(editProcedure, window, message, wParam, lParam);
}

std::string windowText(HWND window) {
  const int length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int read = static_cast<int>(SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<size_t>(read));
  return text;
}

void noteButton(const char* button, const char* what, LPARAM lParam) {
  char line[64];
  std::snprintf(line, sizeof line, "%s %s %d,%d", button, what, static_cast<short>(LOWORD(lParam)),
                static_cast<short>(HIWORD(lParam)));
  note(line);
}

const char* buttonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return "left";
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return "right";
    default: return "middle";
  }
}

LRESULT CALLBACK padProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      SetFocus(window);
      pressedAt = lParam;
      noteButton(buttonOf(message), "down", lParam);
      return 0;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
      pressedAt = lParam;
      noteButton(buttonOf(message), "double", lParam);
      return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      noteButton(buttonOf(message), lParam == pressedAt ? "up" : "up dragged", lParam);
      pressedAt = lParam;
      return 0;
    case WM_MOUSEWHEEL:
      note("wheel " + std::to_string(static_cast<short>(HIWORD(wParam))));
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void paintColours(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const struct {
    RECT area;
    COLORREF color;
  } blocks[] = {
      {{0, 0, 50, 50}, RGB(255, 0, 0)},     {{50, 0, 100, 50}, RGB(0, 255, 0)},
      {{100, 0, 150, 50}, RGB(0, 0, 255)},  {{150, 0, 200, 50}, RGB(240, 240, 240)},
      {{0, 50, 200, 100}, RGB(255, 255, 255)},
  };
  for (const auto& block : blocks) {
    HBRUSH brush = CreateSolidBrush(block.color);
    FillRect(dc, &block.area, brush);
    DeleteObject(brush);
  }
  SetPixel(dc, 120, 70, RGB(0x12, 0x34, 0x56));
  SetPixel(dc, 199, 99, pixelChanged ? RGB(0xFE, 0xFE, 0xFE) : RGB(255, 255, 255));
  EndPaint(window, &paint);
}

bool finish();

LRESULT CALLBACK mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (GetPropA(window, "colours")) {
        paintColours(window);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      if (GetPropA(window, "colours")) {
        pixelChanged = !pixelChanged;
        note("click");
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:  // from a child that had the focus
      note("wheel " + std::to_string(static_cast<short>(HIWORD(wParam))));
      return 0;
    case WM_CLOSE:
    case EndRequested:
      SetTimer(window, DrainTimer, 50, nullptr);
      SetPropA(window, "ending", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetTickCount() | 1)));
      return 0;
    case WM_TIMER:
      if (wParam == DrainTimer && finish()) {
        KillTimer(window, DrainTimer);
        DestroyWindow(window);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;  // keystrokes never open the window menu
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// With --piped, standard input closing ends the run.
DWORD WINAPI watchInput(void*) {
  char buffer[256];
  DWORD read = 0;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  PostMessageA(mainWindow, EndRequested, 0, 0);
  return 0;
}

// Notepad mode: the started notepad and its edit control.
PROCESS_INFORMATION notepad{};
HWND notepadEdit = nullptr;
std::string notepadLastText;

// The swapped-buttons setting as it was before, to put back.
bool swapWasSet = false;
bool swapExisted = false;
std::string swapBefore;

bool finish() {
  const DWORD now = GetTickCount();
  const DWORD asked = static_cast<DWORD>(reinterpret_cast<uintptr_t>(GetPropA(mainWindow, "ending")));
  const bool overdue = now - asked > 8000;
  if (notepadEdit != nullptr) {
    const std::string text = windowText(notepadEdit);
    if (text != notepadLastText) {
      notepadLastText = text;
      lastEvent = now;
    }
  }
  MSG pending;
  const bool inputWaiting = PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT);
  if (!overdue && (inputWaiting || now - lastEvent < QuietTime)) return false;
  if (!quietKeys) {
    for (const std::string& line : logLines) std::printf("%s\n", line.c_str());
  }
  if (editWindow != nullptr) std::printf("text: %s\n", escaped(windowText(editWindow)).c_str());
  if (notepadEdit != nullptr) std::printf("notepad: %s\n", escaped(notepadLastText).c_str());
  std::fflush(stdout);
  return true;
}

void setSwap(bool on) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Mouse", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  if (on) {
    char before[64] = {};
    DWORD size = sizeof before - 1;
    swapExisted = RegQueryValueExA(key, "SwapMouseButtons", nullptr, nullptr, reinterpret_cast<BYTE*>(before), &size) ==
                  ERROR_SUCCESS;
    swapBefore = before;
    RegSetValueExA(key, "SwapMouseButtons", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    swapWasSet = true;
  } else if (swapWasSet) {
    if (swapExisted) {
      RegSetValueExA(key, "SwapMouseButtons", 0, REG_SZ, reinterpret_cast<const BYTE*>(swapBefore.c_str()),
                     static_cast<DWORD>(swapBefore.size() + 1));
    } else {
      RegDeleteValueA(key, "SwapMouseButtons");
    }
  }
  RegCloseKey(key);
}

struct NotepadSearch {
  DWORD process;
  HWND window;
};

BOOL CALLBACK findNotepad(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<NotepadSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == search->process && lstrcmpiA(className, "Notepad") == 0 && IsWindowVisible(window)) {
    search->window = window;
    return FALSE;
  }
  return TRUE;
}

HWND startNotepad() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // By its full path: the working folder may hold a program of the same name.
  char command[MAX_PATH + 16] = {};
  GetSystemDirectoryA(command, MAX_PATH);
  lstrcatA(command, "\\notepad.exe");
  if (!CreateProcessA(command, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &notepad)) {
    return nullptr;
  }
  WaitForInputIdle(notepad.hProcess, 10000);
  NotepadSearch search{notepad.dwProcessId, nullptr};
  for (int i = 0; i < 500 && search.window == nullptr; ++i) {
    EnumWindows(findNotepad, reinterpret_cast<LPARAM>(&search));
    if (search.window == nullptr) Sleep(20);
  }
  return search.window;
}

// Waits until the window is the foreground window, asking again now and then.
bool bringForward(HWND window) {
  for (int i = 0; i < 200; ++i) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (GetForegroundWindow() == window) return true;
    if (i % 20 == 0) SetForegroundWindow(window);
    Sleep(20);
  }
  return false;
}

// Puts the pointer on the window and lets the pointer events of its arrival pass, so
// that none of them moves the cursor after the script has started moving it.
void settlePointer(HWND window) {
  RECT area;
  GetWindowRect(window, &area);
  SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 300) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool piped = argc > 1 && std::strcmp(argv[argc - 1], "--piped") == 0;
  if (piped) --argc;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "keys" && mode != "mouse" && mode != "colours" && mode != "notepad") {
    std::fprintf(stderr, "usage: input_recorder keys text|events [slow], mouse [swap], colours, notepad; then --piped\n");
    return 2;
  }
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA mainClass{};
  mainClass.lpfnWndProc = mainProcedure;
  mainClass.hInstance = instance;
  mainClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  mainClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  mainClass.lpszClassName = "InputRecorder";
  RegisterClassA(&mainClass);
  WNDCLASSA padClass{};
  padClass.style = CS_DBLCLKS;
  padClass.lpfnWndProc = padProcedure;
  padClass.hInstance = instance;
  padClass.hCursor = LoadCursorA(nullptr, IDC_CROSS);
  padClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  padClass.lpszClassName = "InputPad";
  RegisterClassA(&padClass);

  HWND focus = nullptr;
  if (mode == "colours") {
    mainWindow = CreateWindowExA(WS_EX_TOPMOST, "InputRecorder", "Input colours", WS_POPUP | WS_VISIBLE, 600, 400, 200,
                                 100, nullptr, nullptr, instance, nullptr);
    SetPropA(mainWindow, "colours", reinterpret_cast<HANDLE>(1));
    focus = mainWindow;
  } else {
    mainWindow = CreateWindowExA(0, "InputRecorder", "Input recorder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500,
                                 400, nullptr, nullptr, instance, nullptr);
  }
  if (mode == "keys") {
    editWindow = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL |
                                 ES_AUTOHSCROLL | ES_WANTRETURN, 0, 0, 480, 350, mainWindow, nullptr, instance, nullptr);
    editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editHook)));
    focus = editWindow;
    quietKeys = !(argc > 2 && std::strcmp(argv[2], "events") == 0);
    slowCharacters = argc > 3 && std::strcmp(argv[3], "slow") == 0;
  } else if (mode == "mouse") {
    focus = CreateWindowExA(0, "InputPad", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, mainWindow, nullptr, instance,
                            nullptr);
    CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 320, 10, 150, 30, mainWindow, nullptr, instance,
                    nullptr);
    if (argc > 2 && std::strcmp(argv[2], "swap") == 0) setSwap(true);
  }
  HWND foreground = mainWindow;
  if (mode == "notepad") {
    ShowWindow(mainWindow, SW_MINIMIZE);
    foreground = startNotepad();
    if (foreground == nullptr) {
      std::printf("notepad did not start\n");
      return 1;
    }
    notepadEdit = FindWindowExA(foreground, nullptr, "Edit", nullptr);
  }
  UpdateWindow(mainWindow);
  const bool forward = bringForward(foreground);
  if (mode == "mouse" || mode == "colours") settlePointer(mainWindow);
  if (focus != nullptr) SetFocus(focus);
  if (!forward) std::printf("not in the foreground\n");
  if (piped) {
    if (forward) std::printf("ready\n");
    CloseHandle(CreateThread(nullptr, 0, watchInput, nullptr, 0, nullptr));
  }
  std::fflush(stdout);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  setSwap(false);
  if (notepad.hProcess != nullptr) {
    TerminateProcess(notepad.hProcess, 0);
    CloseHandle(notepad.hProcess);
    CloseHandle(notepad.hThread);
  }
  return 0;
}
