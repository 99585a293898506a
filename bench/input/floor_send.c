/* The floor of the Send row: the same keystrokes made directly with keybd_event, the
 * key of each character from VkKeyScanA and Shift around the characters that need it,
 * no pauses.
 *   floor_send COUNT     types COUNT characters of the benchmark's text and prints the
 *                        milliseconds it took */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char line[] = "Zarnik types quickly, and every key arrives. ";

int main(int argc, char** argv) {
  int count = argc > 1 ? atoi(argv[1]) : 2000;
  BYTE shiftScan = (BYTE)MapVirtualKeyA(VK_SHIFT, 0);
  LARGE_INTEGER frequency, start, end;
  int i;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (i = 0; i < count; ++i) {
    SHORT key = VkKeyScanA(line[i % (sizeof line - 1)]);
    BYTE vk = (BYTE)(key & 0xFF);
    BYTE scan = (BYTE)MapVirtualKeyA(vk, 0);
    int shift = (key >> 8) & 1;
    if (shift) keybd_event(VK_SHIFT, shiftScan, 0, 0);
    keybd_event(vk, scan, 0, 0);
    keybd_event(vk, scan, KEYEVENTF_KEYUP, 0);
    if (shift) keybd_event(VK_SHIFT, shiftScan, KEYEVENTF_KEYUP, 0);
  }
  QueryPerformanceCounter(&end);
  printf("%.2f\n", (double)(end.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart);
  return 0;
}
