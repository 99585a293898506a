// Placeholder until the native runner lands.
#include <cstdio>
int main() { std::fputs("zarnik-native: not built yet\n", stderr); return 2; }
