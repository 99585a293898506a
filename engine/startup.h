// Start-up and the end of the run: reads the command line, declares $CmdLine and
// $CmdLineRaw, loads the script (the /c line or what the loader callback supplies),
// prepares it, runs it from line 1 and returns the process exit code.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zarnik {

struct Engine;

// Fills engine.lines with the script; false after the loader has shown its message.
using ScriptLoader = std::function<bool(Engine& engine)>;

// The whole run, from the command line (without the program name) to the exit code.
int runScriptProcess(Engine& engine, std::string_view commandLine, const std::string& executablePath,
                     const ScriptLoader& loadScript);

// Loads the member ">ZARNIK SCRIPT<" of the archive appended to a packed executable,
// with the executable's normalised full path as the lines' source file. Shows "Unable
// to open the script file." and returns false when the archive cannot be read.
bool loadScriptFromArchive(Engine& engine, const std::string& executablePath);

}  // namespace zarnik
