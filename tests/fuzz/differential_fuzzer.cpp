// libFuzzer target holding the compiled path to itself: every input script runs with
// its lines' tokens held by the compiled code and with every instruction fetching
// them through the token cache (see differential_fuzz_entry.h), and a difference in
// standard output, standard error or exit code that each way repeats stops the
// fuzzer with the script and both runs printed.
//
//   tests/differential/run_differential.py --native build/native/zarnik-native --work /tmp/diff \
//       --scripts tests/scripts --bench bench --generated 200 --seed-corpus build/fuzz/differential-seeds
//   build/fuzz/differential_fuzzer -dict=tests/fuzz/script.dict -timeout=20 -rss_limit_mb=3072 \
//       build/fuzz/differential-corpus tests/fuzz/corpus/differential build/fuzz/differential-seeds
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/fuzz_artifacts.h"
#include "tests/unit/differential_fuzz_entry.h"

namespace {

std::filesystem::path scratchFolder;
std::filesystem::path runFolder;

void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder, ignored);
}

void show(const char* title, const std::string& text) {
  constexpr size_t Shown = 8000;
  std::fprintf(stderr, "---- %s (%zu bytes)\n%s%s\n", title, text.size(), text.substr(0, Shown).c_str(),
               text.size() > Shown ? "\n..." : "");
}

}  // namespace

// Scripts may write files: each run gets an empty folder of its own, never the
// fuzzer's working folder, where relative corpus and dictionary paths lead and where
// its findings are written.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zarnik::testing::keepArtifactsInStartFolder(argc, argv);
  char scratch[] = "/tmp/zarnik-differential-XXXXXX";
  if (mkdtemp(scratch) == nullptr) {
    std::perror("differential_fuzzer: scratch folder");
    std::exit(1);
  }
  scratchFolder = scratch;
  runFolder = scratchFolder / "run";
  std::atexit(removeScratchFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarnik::testing;
  const DifferentialResult result = differentialFuzzOne(data, size, runFolder);
  if (result.verdict != Verdict::Different) return 0;
  std::fprintf(stderr, "\nthe runs with tokens held and fetched differ\n");
  show("script", result.script);
  show("held: standard output", result.held.out);
  show("held: standard error", result.held.err);
  show("fetched: standard output", result.fetched.out);
  show("fetched: standard error", result.fetched.err);
  std::fprintf(stderr, "---- exit code: held %d, fetched %d\n", result.held.exitCode, result.fetched.exitCode);
  std::abort();
}
