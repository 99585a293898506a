// Placeholder until the archive writer lands.
#include <cstdio>
int main() { std::fputs("zarnik-pack: not built yet\n", stderr); return 2; }
