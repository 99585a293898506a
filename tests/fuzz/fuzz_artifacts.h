// libFuzzer writes the input of a crash or a time-out into the working folder it has at
// that moment ("./" unless -artifact_prefix says otherwise), and the fuzz targets run
// each script in a scratch folder of their own, which is removed. Called from
// LLVMFuzzerInitialize, before libFuzzer reads its flags: unless a prefix was given,
// the folder the fuzzer started in becomes the prefix, so the inputs land where the
// fuzzer was run.
#pragma once

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace zarnik::testing {

inline void keepArtifactsInStartFolder(int* argc, char*** argv) {
  static constexpr char Flag[] = "-artifact_prefix=";
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], Flag, sizeof Flag - 1) == 0) return;
  }
  char folder[4096];
  if (getcwd(folder, sizeof folder) == nullptr) return;
  static std::string prefix;
  static std::vector<char*> arguments;
  prefix = std::string(Flag) + folder + "/";
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(prefix.data());
  arguments.push_back(nullptr);
  *argv = arguments.data();
  ++*argc;
}

}  // namespace zarnik::testing
