// Test helper: waits for a top-level window with the given caption (a message box or
// dialog of the program under test), prints the text of its static controls and
// presses its default button. Exit code 0 when found, 1 after the time-out.
//   dialog_closer CAPTION [TIMEOUT_MS] [BUTTON_ID]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

BOOL CALLBACK collectStaticText(HWND child, LPARAM parameter) {
  char className[64] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0) return TRUE;
  char text[8192] = {};
  if (GetWindowTextA(child, text, sizeof text) > 0) *reinterpret_cast<std::string*>(parameter) += std::string(text) + "\n";
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dialog_closer CAPTION [TIMEOUT_MS] [BUTTON_ID]\n");
    return 2;
  }
  const DWORD timeout = argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 10000;
  const int button = argc > 3 ? std::atoi(argv[3]) : IDOK;
  const DWORD start = GetTickCount();
  HWND dialog = nullptr;
  while ((dialog = FindWindowA(nullptr, argv[1])) == nullptr) {
    if (GetTickCount() - start > timeout) return 1;
    Sleep(20);
  }
  // The box exists before its controls have their texts: wait for them.
  std::string text;
  do {
    Sleep(50);
    text.clear();
    EnumChildWindows(dialog, collectStaticText, reinterpret_cast<LPARAM>(&text));
  } while (text.empty() && GetTickCount() - start <= timeout);
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  HWND buttonWindow = GetDlgItem(dialog, button);
  if (buttonWindow != nullptr) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(buttonWindow));
  } else {
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  }
  return 0;
}
