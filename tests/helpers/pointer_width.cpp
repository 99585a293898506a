// Test helper: prints the width of its own pointers (32 or 64). Built for both widths,
// it tells whether this machine really runs programs of a width under Wine: only a
// program that ran can print the number.
#include <cstdio>

int main() {
  std::printf("%u\n", static_cast<unsigned>(sizeof(void*) * 8));
  return 0;
}
