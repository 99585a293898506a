/* The floor of the ControlListView row: every cell of another process's list view
 * read directly against Win32, with one item record and one text block lent in that
 * process for the whole run.
 *   floor_list_view ROWS COLUMNS    prints the milliseconds for all cells */
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  int rows = argc > 1 ? atoi(argv[1]) : 1000, columns = argc > 2 ? atoi(argv[2]) : 4, row, column;
  HWND window, listView;
  DWORD processId;
  HANDLE process;
  char *record, *text, buffer[1024];
  LVITEMA item;
  LARGE_INTEGER frequency, start, end;
  long long characters = 0;
  while (!(window = FindWindowA("ZarnikTarget", NULL))) Sleep(20);
  while (!(listView = FindWindowExA(window, NULL, "SysListView32", NULL))) Sleep(20);
  while (SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0) < rows) Sleep(20);
  GetWindowThreadProcessId(listView, &processId);
  process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                        FALSE, processId);
  record = VirtualAllocEx(process, NULL, sizeof item, MEM_COMMIT, PAGE_READWRITE);
  text = VirtualAllocEx(process, NULL, sizeof buffer, MEM_COMMIT, PAGE_READWRITE);
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (row = 0; row < rows; ++row) {
    for (column = 0; column < columns; ++column) {
      ZeroMemory(&item, sizeof item);
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof buffer;
      WriteProcessMemory(process, record, &item, sizeof item, NULL);
      if (SendMessageA(listView, LVM_GETITEMTEXTA, row, (LPARAM)record) > 0) {
        ReadProcessMemory(process, text, buffer, sizeof buffer, NULL);
        buffer[sizeof buffer - 1] = 0;
        characters += lstrlenA(buffer);
      }
    }
  }
  QueryPerformanceCounter(&end);
  VirtualFreeEx(process, record, 0, MEM_RELEASE);
  VirtualFreeEx(process, text, 0, MEM_RELEASE);
  CloseHandle(process);
  printf("%.1f\n", (double)(end.QuadPart - start.QuadPart) * 1e3 / (double)frequency.QuadPart);
  return characters > 0 ? 0 : 1;
}
