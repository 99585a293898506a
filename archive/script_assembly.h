// Script assembly: the stored script made from a source file and the files it
// includes. Each `#include "file"` or `#include <file>` line the loader would read as
// a directive is replaced by the included file's text, each file at most once per
// script; the source map records where every stretch of the result came from, so
// the run-time can name the real file and line of an error.
//
// "file" is looked for beside the including file, then in the library folders;
// <file> in the library folders, then beside the including file.
#pragma once

#include <string>
#include <vector>

#include "archive/script_encoding.h"
#include "core/source_map.h"

namespace zarnik {

struct AssembledScript {
  std::string text;
  SourceMap sources;                      // full paths, for the run-time's reports
  std::vector<std::string> displayNames;  // per file of `sources`: the path as the user wrote it
};

// A refusal, reported as "file:line: message" (line 0: the file as a whole).
struct AssemblyError {
  std::string file;
  int line = 0;
  std::string message;
  int column = 0;  // 1-based; 0 when the message is about the line as a whole
};

// Assembles the script at `path`. Every missing, unreadable, malformed or cyclic
// include is reported, and every character of a UTF-8 file that `codePage` has no
// place for (script_encoding.h); false when there was any (the text is then
// incomplete).
bool assembleScript(const std::string& path, const std::vector<std::string>& libraryFolders, AssembledScript& script,
                    std::vector<AssemblyError>& errors, int codePage = DefaultScriptCodePage);

// Names the files of `script.sources` as they mean something on the machine a packed
// script runs on: the main script by its name, a file below its folder by the path
// from there, a file of a library folder by that folder's name and the path inside it
// ("lib\strings.zrk"), any other by its name; with Windows separators.
void nameSourcesForAnotherMachine(AssembledScript& script, const std::vector<std::string>& libraryFolders);

}  // namespace zarnik
