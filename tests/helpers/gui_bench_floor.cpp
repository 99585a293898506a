// Benchmark floor: what the GUI benchmarks cost when a C++ program makes the same
// system calls the run-time makes for them, with nothing of the script language in
// between. Prints the milliseconds of the timed part.
//   gui_bench_floor controls N          one window, N push buttons
//   gui_bench_floor windows W N         W windows of N push buttons each
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(window, message, wParam, lParam);
}

void registerClass() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = "Floor GUI";
  RegisterClassExA(&windowClass);
}

// As GUICreate: the outer size from the client size, the window, the class
// background, the font, the user data that finds the window's record.
HWND createWindow(int index) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
  RECT outer{0, 0, 400, 400};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  HWND window = CreateWindowExA(0, "Floor GUI", "floor", style, (desktop.right - 400) / 2, (desktop.bottom - 400) / 2,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(window, GWLP_USERDATA, index + 1);
  SetClassLongPtrA(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return window;
}

// As GUICtrlCreateButton with a position and a size: the window, the default font,
// the base layout read back.
void createButton(HWND parent, int id, int x, int y) {
  HWND button = CreateWindowExA(WS_EX_WINDOWEDGE, "button", "Button",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | (id == 3 ? WS_GROUP : 0), x, y, 60,
                                20, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(nullptr), nullptr);
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  RECT area{};
  GetWindowRect(button, &area);
}

double milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  registerClass();
  LARGE_INTEGER start{}, end{};
  if (std::strcmp(argv[1], "controls") == 0) {
    const int count = std::atoi(argv[2]);
    QueryPerformanceCounter(&start);
    HWND window = createWindow(0);
    for (int i = 0; i < count; ++i) createButton(window, 3 + i, (i % 40) * 10, (i / 40) * 4);
    QueryPerformanceCounter(&end);
  } else if (argc == 4 && std::strcmp(argv[1], "windows") == 0) {
    const int windows = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    QueryPerformanceCounter(&start);
    for (int w = 0; w < windows; ++w) {
      HWND window = createWindow(w);
      for (int i = 0; i < count; ++i) createButton(window, w * 4099 + 3 + i, (i % 5) * 70, (i / 5) * 25);
    }
    QueryPerformanceCounter(&end);
  } else {
    return 2;
  }
  std::printf("%.1f\n", milliseconds(start, end));
  return 0;
}
