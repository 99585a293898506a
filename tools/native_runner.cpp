// zarnik-native SCRIPT.zrk [ARGS...]: runs a plain script file on the portable engine,
// without the Windows host. Error records go to standard output in the /ErrorStdOut
// form, so tests can compare them; the process exit code is the script's.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/script_loader.h"
#include "engine/engine.h"
#include "engine/startup.h"
#include "engine/startup_platform.h"

namespace {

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
  if (argc < 2) {
    std::fputs("usage: zarnik-native SCRIPT.zrk [ARGS...]\n", stderr);
    return 1;
  }
  const std::string scriptPath = argv[1];
  std::ifstream file(scriptPath, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "zarnik-native: cannot read %s\n", scriptPath.c_str());
    return 1;
  }
  std::ostringstream content;
  content << file.rdbuf();
  const std::string script = content.str();

  // "/ErrorStdOut" first: error records go to standard output and the word itself is
  // not passed to the script.
  std::string commandLine = "/ErrorStdOut";
  for (int i = 2; i < argc; ++i) {
    commandLine += ' ';
    commandLine += quoteWord(argv[i]);
  }

  auto engine = std::make_unique<zarnik::Engine>();
  const std::string fullPath = zarnik::fullPathOf(scriptPath);
  auto load = [&](zarnik::Engine& e) {
    const int fileIndex = e.lines.registerFile(zarnik::normalisedScriptPath(scriptPath));
    const zarnik::LoaderDirectives directives = zarnik::loadScriptText(e.lines, script, fileIndex);
    if (directives.noTrayIcon) e.host.showTrayIconAtStart = false;
    return true;
  };
  return zarnik::runScriptProcess(*engine, commandLine, fullPath, load);
}
