// zarnik-native [--raw] [--include-dir DIR ...] [--trace[=NAME]] [--memory-limit MB]
//               SCRIPT.zrk [ARGS...]: runs a script file (with the files it includes) on
// the portable engine, without the Windows host, within the memory ceiling of the
// Windows run-time (MB MiB, or the default: the smaller of 4 GiB and half of the
// machine's memory).
// Error records go to standard output in the /ErrorStdOut form, naming the file and
// line of the source, so tests can compare them; the process exit code is the
// script's. --raw runs the text as stored, includes and all, the way the run-time
// runs an archive made without a record of source lines. --trace writes every line
// the script runs to standard error (engine/line_trace.h), --trace=NAME those of user
// function NAME and what it calls.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "archive/run_settings.h"
#include "archive/script_assembly.h"
#include "core/memory_ceiling.h"
#include "core/platform.h"
#include "core/script_loader.h"
#include "engine/engine.h"
#include "engine/startup.h"
#include "engine/script_check.h"
#include "engine/startup_platform.h"
#include "engine/uncaught_exception_guard.h"

namespace {

constexpr char Usage[] =
    "usage: zarnik-native [--raw] [--include-dir DIR ...] [--trace[=NAME]] [--memory-limit MB] SCRIPT.zrk "
    "[ARGS...]\n";

// One command-line word as the splitter reads it back: quoted when it holds blanks or
// quotes or is empty, with inner quotes doubled.
std::string quoteWord(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler([] { zarnik::platform::outOfMemory(); });
  // Options come before the script; every word after it is the script's.
  bool raw = false;
  std::string trace;  // the /Trace word, or empty
  std::vector<std::string> folders;
  uint32_t memoryLimit = 0;
  int first = 1;
  for (; first < argc && std::string(argv[first]).rfind("--", 0) == 0; ++first) {
    const std::string option = argv[first];
    if (option == "--raw") {
      raw = true;
    } else if (option == "--trace") {
      trace = "/Trace";
    } else if (option.rfind("--trace=", 0) == 0 && option.size() > 8) {
      trace = "/Trace:" + option.substr(8);
    } else if (option == "--include-dir" && first + 1 < argc) {
      folders.push_back(argv[++first]);
    } else if (option == "--memory-limit" && first + 1 < argc) {
      if (!zarnik::parseMemoryLimit(argv[++first], memoryLimit)) {
        std::fprintf(stderr, "zarnik-native: --memory-limit takes a whole number of MiB from 1 to %u\n",
                     zarnik::MaxMemoryLimitMebibytes);
        return 1;
      }
    } else {
      first = argc;
    }
  }
  if (first >= argc) {
    std::fputs(Usage, stderr);
    return 1;
  }
  namespace ceiling = zarnik::memory_ceiling;
  ceiling::setCeiling(memoryLimit != 0 ? memoryLimit * ceiling::Mebibyte : ceiling::machineDefaultCeiling());
  const std::string scriptPath = argv[first];
  zarnik::AssembledScript script;
  if (raw) {
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "zarnik-native: cannot read %s\n", scriptPath.c_str());
      return 1;
    }
    script.text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } else {
    std::vector<zarnik::AssemblyError> errors;
    if (!zarnik::assembleScript(scriptPath, folders, script, errors)) {
      for (const zarnik::AssemblyError& error : errors) {
        std::fprintf(stderr, "%s\n", zarnik::formatAssemblyError(error).c_str());
      }
      return 1;
    }
  }

  // "/ErrorStdOut" first: error records go to standard output and the word itself is
  // not passed to the script.
  std::string commandLine = "/ErrorStdOut";
  if (!trace.empty()) commandLine += " " + quoteWord(trace);
  for (int i = first + 1; i < argc; ++i) {
    commandLine += ' ';
    commandLine += quoteWord(argv[i]);
  }

  auto engine = std::make_unique<zarnik::Engine>();
  const zarnik::UncaughtExceptionGuard guard(*engine);
  const std::string fullPath = zarnik::fullPathOf(scriptPath);
  auto load = [&](zarnik::Engine& e) {
    // Without a source map (--raw) the lines are those of an archive packed without
    // one: line 0 of the script's own path.
    const int fileIndex = raw ? e.lines.registerFile(zarnik::normalisedScriptPath(scriptPath)) : -1;
    const zarnik::LoaderDirectives directives =
        zarnik::loadScriptText(e.lines, script.text, fileIndex, raw ? nullptr : &script.sources);
    if (directives.noTrayIcon) e.host.showTrayIconAtStart = false;
    return true;
  };
  return zarnik::runScriptProcess(*engine, commandLine, fullPath, load);
}
