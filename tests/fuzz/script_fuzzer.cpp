// libFuzzer target for whole scripts through the native engine: generated scripts
// (ByRef elements, ReDim, Assign, adlib, nested blocks) and raw script text written
// with the help of tests/fuzz/script.dict. Every run must end, within its deadline,
// without the sanitizers finding anything.
//
//   build/fuzz/script_fuzzer -dict=tests/fuzz/script.dict -timeout=10 -rss_limit_mb=3072 \
//       build/fuzz/script-corpus tests/fuzz/corpus/script
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/fuzz_artifacts.h"
#include "tests/unit/script_fuzz_entry.h"

namespace {

int scratchFolder = -1;
std::string scratchPath;

void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchPath, ignored);
}

}  // namespace

// Scripts may open and write files: they run in a scratch folder of their own, never
// beside the fuzzer or its corpus. The fuzzer itself keeps its working folder, where
// relative corpus and dictionary paths lead and where its findings are written.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zarnik::testing::keepArtifactsInStartFolder(argc, argv);
  char scratch[] = "/tmp/zarnik-fuzz-XXXXXX";
  if (mkdtemp(scratch) == nullptr || (scratchFolder = open(scratch, O_RDONLY | O_DIRECTORY)) < 0) {
    std::perror("script_fuzzer: scratch folder");
    std::exit(1);
  }
  scratchPath = scratch;
  std::atexit(removeScratchFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || fchdir(scratchFolder) != 0) std::abort();
  zarnik::testing::scriptFuzzOne(data, size);
  if (fchdir(home) != 0) std::abort();
  close(home);
  return 0;
}
