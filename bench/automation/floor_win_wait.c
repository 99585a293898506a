/* The floor of the WinWait row: a wait written directly against Win32 that, like the
 * run-time's, looks every 10 ms with a full search of the top-level windows.
 *   floor_win_wait TITLE COUNT    prints "TITLE COUNTER" for each window seen */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Search {
  const char* prefix;
  size_t length;
  char title[1024];
  int found;
};

static BOOL CALLBACK matchTitle(HWND window, LPARAM parameter) {
  struct Search* search = (struct Search*)parameter;
  int length = GetWindowTextA(window, search->title, sizeof search->title);
  if (length >= (int)search->length && memcmp(search->title, search->prefix, search->length) == 0) {
    search->found = 1;
    return FALSE;
  }
  return TRUE;
}

static int present(struct Search* search) {
  search->found = 0;
  EnumWindows(matchTitle, (LPARAM)search);
  return search->found;
}

int main(int argc, char** argv) {
  struct Search search;
  int count, i;
  LARGE_INTEGER now;
  if (argc < 3) return 2;
  search.prefix = argv[1];
  search.length = strlen(argv[1]);
  count = atoi(argv[2]);
  for (i = 0; i < count; ++i) {
    do Sleep(10); while (!present(&search));
    QueryPerformanceCounter(&now);
    printf("%s %lld\n", search.title, (long long)now.QuadPart);
    fflush(stdout);
    do Sleep(10); while (present(&search));
  }
  return 0;
}
