// The library the DllCall tests call, built for both widths: a function for every
// argument and return type, the same work done by a callee that removes its own
// arguments (WINAPI) and by one that leaves them to the caller (cdecl; on x86-64 the
// two are one convention), functions that write into text buffers and cells, and
// one exported only with an "A" suffix. Exported without decoration (--kill-at).
#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>

#define EXPORT extern "C" __declspec(dllexport)

namespace {
int intCell = 1234;
short shortCell = -5;
}  // namespace

// Positional weights show the order the arguments arrived in: (1, 2, 3, 4) gives 4321.
EXPORT int WINAPI WeighStd(int a, int b, int c, int d) { return a + 10 * b + 100 * c + 1000 * d; }
EXPORT int __cdecl WeighCdecl(int a, int b, int c, int d) { return a + 10 * b + 100 * c + 1000 * d; }

// Ten arguments: six of them on the stack even on x86-64.
EXPORT int WINAPI Weigh10Std(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j) {
  return a - b + c - d + e - f + g - h + i - j + 10 * j;
}
EXPORT int __cdecl Weigh10Cdecl(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j) {
  return a - b + c - d + e - f + g - h + i - j + 10 * j;
}

// count, then count more ints: the sum of (position * value), positions from 1.
EXPORT int __cdecl WeighedSum(int count, ...) {
  va_list values;
  va_start(values, count);
  int sum = 0;
  for (int i = 1; i <= count; ++i) sum += i * va_arg(values, int);
  va_end(values);
  return sum;
}

EXPORT short WINAPI NegateShort(short value) { return static_cast<short>(-value); }
EXPORT short WINAPI ShortMinusOne() { return -1; }

EXPORT int WINAPI AddInto(int* cell, int amount) {
  *cell += amount;
  return *cell * 2;
}
EXPORT void WINAPI SetShort(short* cell, short value) { *cell = value; }
EXPORT int* WINAPI IntCellAddress() { return &intCell; }
EXPORT short* WINAPI ShortCellAddress() { return &shortCell; }

// Writes count copies of fill; with terminate 0 not even a terminating zero.
EXPORT int WINAPI FillText(char* buffer, int count, int fill, int terminate) {
  std::memset(buffer, fill, static_cast<size_t>(count));
  if (terminate) buffer[count] = '\0';
  return count;
}
EXPORT int WINAPI TextLength(const char* text) { return static_cast<int>(std::strlen(text)); }
EXPORT int WINAPI WideUpper(wchar_t* text) {
  int n = 0;
  for (; text[n]; ++n) {
    if (text[n] >= L'a' && text[n] <= L'z') text[n] = static_cast<wchar_t>(text[n] - L'a' + L'A');
  }
  return n;
}
EXPORT int WINAPI WideFill(wchar_t* buffer, int count, int fill) {
  for (int i = 0; i < count; ++i) buffer[i] = static_cast<wchar_t>(fill);
  buffer[count] = L'\0';
  return count;
}

EXPORT const char* WINAPI Greeting() { return "hello from the library"; }
EXPORT const char* WINAPI NullText() { return nullptr; }
EXPORT const wchar_t* WINAPI WideGreeting() { return L"wide hello"; }

EXPORT void* WINAPI SamePointer(void* pointer) { return pointer; }
EXPORT HWND WINAPI SameWindow(HWND window) { return window; }
EXPORT int WINAPI PointerWidth() { return static_cast<int>(sizeof(void*)); }

EXPORT void WINAPI DoNothing() {}

EXPORT int WINAPI OnlyAnsiA(int value) { return value + 1; }
