// zarnik-names: prints the names the run-time knows, for the manual's tests.
//
//   zarnik-names
//
// One line per built-in function, "function NAME MIN MAX" (NAME in upper case, as
// the table holds it; MAX 255 means "any number"), then one per option,
// "option NAME".
#include <cstdio>

#include "core/builtin_handler.h"
#include "engine/options.h"

int main() {
  for (int i = 0; i < zarnik::builtinCount(); ++i) {
    const zarnik::BuiltinEntry& entry = zarnik::builtinEntry(i);
    std::printf("function %s %d %d\n", entry.name, entry.minArgs, entry.maxArgs);
  }
  for (int i = 0; i < zarnik::optionCount(); ++i) std::printf("option %s\n", zarnik::optionName(i));
  return 0;
}
