// zarnik-check: finds the errors the run-time would stop a script for before its
// first line runs, every one of them, without running anything.
//
//   zarnik-check [--include-dir DIR ...] [--code-page N] SCRIPT ...
//
// Prints "file:line:column: message" for each error (include problems as
// "file:line: message") and exits with 1 when there was any, 0 when every script
// is ready to run, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/script_assembly.h"
#include "engine/script_check.h"

namespace {

constexpr char Usage[] = "usage: zarnik-check [--include-dir DIR ...] [--code-page N] SCRIPT ...\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> folders;
  std::vector<std::string> scripts;
  int codePage = zarnik::DefaultScriptCodePage;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--include-dir" && i + 1 < argc) {
      folders.push_back(argv[++i]);
    } else if (argument == "--code-page" && i + 1 < argc) {
      codePage = std::atoi(argv[++i]);
      if (!zarnik::knownScriptCodePage(codePage)) {
        std::fprintf(stderr, "zarnik-check: no converter for code page %s\n", argv[i]);
        return 2;
      }
    } else if (argument.rfind("--", 0) == 0) {
      std::fprintf(stderr, "zarnik-check: unknown option %s\n%s", argument.c_str(), Usage);
      return 2;
    } else {
      scripts.push_back(argument);
    }
  }
  if (scripts.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  bool clean = true;
  for (const std::string& path : scripts) {
    zarnik::AssembledScript script;
    std::vector<zarnik::AssemblyError> errors;
    if (!zarnik::assembleScript(path, folders, script, errors, codePage)) {
      for (const zarnik::AssemblyError& error : errors) std::printf("%s\n", zarnik::formatAssemblyError(error).c_str());
      clean = false;
      continue;
    }
    for (const zarnik::CheckFinding& finding : zarnik::checkScript(script)) {
      std::printf("%s\n", zarnik::formatFinding(finding).c_str());
      clean = false;
    }
  }
  return clean ? 0 : 1;
}
