/* The floor of the pixel rows: the whole 1024 x 768 screen captured once into a
 * 32-bit DIB section and walked column by column, searching for a colour that is not
 * on it and summing Adler-32 over the red, green and blue bytes; and, for comparison,
 * GetPixel one pixel at a time over a band of the screen.
 *   floor_pixels search|checksum CALLS   the best milliseconds of CALLS walks (and the
 *                                       checksum)
 *   floor_pixels getpixel ROWS           milliseconds of GetPixel over the top ROWS
 *                                       rows, and that time scaled to the screen */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { Width = 1024, Height = 768 };

static double now(void) {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

/* Captures the screen; returns the pixels (0x00RRGGBB, top row first) or NULL. */
static const unsigned* capture(HDC* memory, HBITMAP* bitmap) {
  BITMAPINFO info;
  void* bits = NULL;
  HDC screen = GetDC(NULL);
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  *memory = CreateCompatibleDC(screen);
  *bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  SelectObject(*memory, *bitmap);
  BitBlt(*memory, 0, 0, Width, Height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  ReleaseDC(NULL, screen);
  return (const unsigned*)bits;
}

static void release(HDC memory, HBITMAP bitmap) {
  DeleteDC(memory);
  DeleteObject(bitmap);
}

static int search(unsigned wanted) {
  HDC memory;
  HBITMAP bitmap;
  const unsigned* pixels = capture(&memory, &bitmap);
  int x, y, found = 0;
  for (x = 0; x < Width && !found; ++x) {
    for (y = 0; y < Height; ++y) {
      if ((pixels[y * Width + x] & 0xFFFFFF) == wanted) {
        found = 1;
        break;
      }
    }
  }
  release(memory, bitmap);
  return found;
}

static unsigned checksum(void) {
  HDC memory;
  HBITMAP bitmap;
  const unsigned* pixels = capture(&memory, &bitmap);
  unsigned low = 1, high = 0;
  int x, y, run = 0;
  for (x = 0; x < Width; ++x) {
    for (y = 0; y < Height; ++y) {
      unsigned pixel = pixels[y * Width + x];
      low += (pixel >> 16) & 0xFF;
      high += low;
      low += (pixel >> 8) & 0xFF;
      high += low;
      low += pixel & 0xFF;
      high += low;
      if (++run == 1800) { /* 5,400 bytes: the sums stay within 32 bits */
        low %= 65521;
        high %= 65521;
        run = 0;
      }
    }
  }
  release(memory, bitmap);
  return (high % 65521) << 16 | (low % 65521);
}

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "search";
  int count = argc > 2 ? atoi(argv[2]) : 5;
  double best = -1;
  unsigned sum = 0;
  int i;
  if (strcmp(what, "getpixel") == 0) {
    HDC screen = GetDC(NULL);
    double start = now(), elapsed;
    COLORREF any = 0;
    int x, y;
    for (x = 0; x < Width; ++x) {
      for (y = 0; y < count; ++y) any ^= GetPixel(screen, x, y);
    }
    elapsed = now() - start;
    ReleaseDC(NULL, screen);
    printf("%.2f %.0f %lu\n", elapsed, elapsed * Height / count, (unsigned long)(any & 1));
    return 0;
  }
  for (i = 0; i < count; ++i) {
    double start = now(), elapsed;
    if (strcmp(what, "checksum") == 0) {
      sum = checksum();
    } else if (search(0x010203)) {
      return 3; /* the colour is on the screen after all */
    }
    elapsed = now() - start;
    if (best < 0 || elapsed < best) best = elapsed;
  }
  printf("%.2f %u\n", best, sum);
  return 0;
}
