// libFuzzer target for the regular-expression compiler and matcher: any pattern and
// text must compile or be refused, match within the work limit without crashing, and
// agree with the reference matcher where that one can run.
#include <cstdlib>

#include "tests/unit/regex_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zarnik::testing::regexFuzzOne(data, size)) abort();
  return 0;
}
