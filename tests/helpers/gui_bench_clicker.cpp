// Benchmark helper: clicks a push button of a script's GUI window N times with real
// mouse input and prints, for each click, the performance counter just before the
// button is released (the moment the click happens), then the counter's frequency.
// The clicks fall alternately left and right of the button's middle: two quick clicks
// at one spot are a double click, which a button reports as such and not as a click.
//   gui_bench_clicker TITLE CONTROL-ID N
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

void sendMouse(POINT screen, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
  input.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HWND window = nullptr;
  for (int tries = 0; tries < 500 && !(window = FindWindowA("Zarnik v3 GUI", argv[1])); ++tries) Sleep(20);
  if (!window) return 1;
  Sleep(300);
  HWND button = GetDlgItem(window, std::atoi(argv[2]));
  if (!button) return 1;
  RECT area{};
  GetWindowRect(button, &area);
  const int middleX = (area.left + area.right) / 2;
  const int apart = (area.right - area.left) / 4;  // far beyond the double-click distance
  const POINT spots[] = {{middleX - apart, (area.top + area.bottom) / 2}, {middleX + apart, (area.top + area.bottom) / 2}};
  const int clicks = std::atoi(argv[3]);
  std::srand(7);
  for (int i = 0; i < clicks; ++i) {
    const POINT spot = spots[i % 2];
    sendMouse(spot, MOUSEEVENTF_LEFTDOWN);
    Sleep(20);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    sendMouse(spot, MOUSEEVENTF_LEFTUP);
    std::printf("%lld\n", static_cast<long long>(now.QuadPart));
    // A varying pause, so that clicks fall at every point of the script's waits.
    Sleep(40 + std::rand() % 60);
  }
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::printf("frequency %lld\n", static_cast<long long>(frequency.QuadPart));
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}
