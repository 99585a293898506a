// libFuzzer target for whole scripts through the native engine: generated scripts
// (ByRef elements, ReDim, Assign, adlib, nested blocks) and raw script text written
// with the help of tests/fuzz/script.dict. Every run must end, within its deadline,
// without the sanitizers finding anything.
//
//   build/fuzz/script_fuzzer -dict=tests/fuzz/script.dict -timeout=10 -rss_limit_mb=3072 \
//       build/fuzz/script-corpus tests/fuzz/corpus/script
#include "tests/unit/script_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zarnik::testing::scriptFuzzOne(data, size);
  return 0;
}
