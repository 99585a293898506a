/* The floor of the WinExists row: the same search written directly against Win32,
 * every top-level window's title compared with a title that none has.
 *   floor_win_exists CALLS     prints the microseconds per search */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char wanted[] = "no window has this title";

static BOOL CALLBACK compareTitle(HWND window, LPARAM found) {
  char title[1024];
  int length = GetWindowTextA(window, title, sizeof title);
  if (length >= (int)(sizeof wanted - 1) && memcmp(title, wanted, sizeof wanted - 1) == 0) {
    *(int*)found = 1;
    return FALSE;
  }
  return TRUE;
}

int main(int argc, char** argv) {
  int calls = argc > 1 ? atoi(argv[1]) : 100;
  LARGE_INTEGER frequency, start, end;
  int i, found = 0;
  while (!FindWindowA("ZarnikTarget", NULL)) Sleep(20);
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (i = 0; i < calls; ++i) EnumWindows(compareTitle, (LPARAM)&found);
  QueryPerformanceCounter(&end);
  printf("%.1f\n", (double)(end.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart / calls);
  return found;
}
