// The run from command line to exit code. A load or preparation failure ends the
// process with exit code 1 before anything runs: no host window, no exit function.
#include "engine/startup.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "archive/script_archive.h"
#include "core/memory_ceiling.h"
#include "core/script_loader.h"
#include "engine/command_line.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/host_events.h"
#include "engine/run_loop.h"
#include "engine/startup_platform.h"
#include "engine/user_functions.h"
#include "text/math_functions.h"

namespace zarnik {
namespace {

constexpr char ScriptMemberName[] = ">ZARNIK SCRIPT<";

void declareCommandLine(Engine& engine, const CommandLineWords& words, const CommandLinePlan& plan) {
  engine.variables.declare("CmdLineRaw", Variant::fromString(words.raw), true, Scope::Global);
  Variant commandLine;
  // At most MaxCommandLineWords + 1 elements: always within an array's limit.
  (void)commandLine.setArray1D(static_cast<int32_t>(plan.scriptArguments.size() + 1));
  commandLine.elementAt(0)->setInt32(static_cast<int32_t>(plan.scriptArguments.size()));
  for (size_t i = 0; i < plan.scriptArguments.size(); ++i) {
    commandLine.elementAt(static_cast<int32_t>(i + 1))->setString(plan.scriptArguments[i]);
  }
  engine.variables.declare("CmdLine", commandLine, true, Scope::Global);
}

void setScriptIdentity(Engine& engine) {
  engine.scriptFullPath = fullPathOf(engine.executablePath);
  const size_t separator = engine.scriptFullPath.find_last_of("\\/");
  if (separator == std::string::npos) {
    engine.scriptName = engine.scriptFullPath;
    engine.scriptDir.clear();
  } else {
    engine.scriptName = engine.scriptFullPath.substr(separator + 1);
    engine.scriptDir = engine.scriptFullPath.substr(0, separator);
  }
}

// ZARNIK_HELD_TOKENS caps the tokens compiled code holds (a count; unset, empty or
// not a count keeps the default). With 0 every instruction fetches its line's
// tokens through the token cache: the tests run scripts both ways and compare.
int64_t heldTokenBudget() {
  const char* value = std::getenv("ZARNIK_HELD_TOKENS");
  if (!value || *value == '\0') return MaxHeldTokens;
  char* end = nullptr;
  const long long count = std::strtoll(value, &end, 10);
  if (*end != '\0' || count < 0) return MaxHeldTokens;
  return count;
}

}  // namespace

bool loadScriptFromArchive(Engine& engine, const std::string& executablePath) {
  const std::string path = normalisedScriptPath(executablePath);
  const int fileIndex = engine.lines.registerFile(path);
  ScriptArchive archive;
  std::string script;
  if (openArchive(executablePath, archive) != ArchiveError::None ||
      readMember(archive, ScriptMemberName, script) != ArchiveError::None) {
    closeArchive(archive);
    reportCannotOpenScript();
    return false;
  }
  // An archive packed without the record of source lines still runs; its lines
  // then report line 0 of the executable, as they always did.
  SourceMap sources;
  const bool mapped = readSourceMap(archive, sources) == ArchiveError::None;
  // A ceiling packed with the script replaces the default.
  RunSettings settings;
  if (readRunSettings(archive, settings) == ArchiveError::None && settings.memoryLimitMebibytes != 0) {
    memory_ceiling::setCeiling(settings.memoryLimitMebibytes * memory_ceiling::Mebibyte);
  }
  closeArchive(archive);
  const LoaderDirectives directives =
      loadScriptText(engine.lines, script, fileIndex, mapped ? &sources : nullptr);
  if (directives.noTrayIcon) engine.host.showTrayIconAtStart = false;
  return true;
}

int runScriptProcess(Engine& engine, std::string_view commandLine, const std::string& executablePath,
                     const ScriptLoader& loadScript) {
  engine.host.exitCode = 0;
  engine.host.exitMethod = ExitMethod::EndOfScript;
  engine.executablePath = executablePath;

  const CommandLineWords words = splitCommandLine(commandLine);
  const CommandLinePlan plan = interpretCommandLine(words);
  engine.host.errorsToStdout = plan.errorsToStdout;
  engine.trace.on = plan.trace;
  engine.trace.onlyFunction = upperAscii(plan.traceFunction);
  // Running out of memory ends the run at once; with errors to standard output it
  // leaves a record there too, never a box.
  std::optional<OutOfMemoryRecordGuard> outOfMemoryRecord;
  if (plan.errorsToStdout) outOfMemoryRecord.emplace(engine);
  engine.singleLineMode = plan.runSingleLine;
  declareCommandLine(engine, words, plan);

  if (plan.runSingleLine) {
    if (words.words.size() > 1) engine.lines.addLine(plan.singleLine, 1, -1);
  } else if (!loadScript(engine)) {
    engine.host.exitCode = 1;
    return engine.host.exitCode;
  }
  engine.lines.finishLoading();

  if (!prepareScript(engine)) {
    engine.lines.clear();
    engine.host.exitCode = 1;
    return engine.host.exitCode;
  }

  if (compileScript(engine, heldTokenBudget())) {
    engine.compiled.clear();
    engine.lines.clear();
    engine.host.exitCode = 1;
    return engine.host.exitCode;
  }
  setScriptIdentity(engine);
  seedRandom(randomSeedFromClock());
  const std::string workingDirectory = currentDirectory();
  createHostWindow(engine);
  runLoop(engine, 1);
  engine.compiled.clear();
  engine.lines.clear();
  setCurrentDirectory(workingDirectory);
  return engine.host.exitCode;
}

}  // namespace zarnik
