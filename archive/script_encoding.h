// The text encoding of script files. The language runs on 8-bit text in the ANSI code
// page of the machine, while editors save UTF-8: a file that starts with the UTF-8
// byte-order mark, or that is valid UTF-8 and has bytes above 127, is read as UTF-8 and
// stored in the code page the script will run in; any other file is taken as it is
// (8-bit text of that code page already).
#pragma once

#include <string>
#include <vector>

namespace zarnik {

constexpr int DefaultScriptCodePage = 1252;

// A character the code page has no place for, at its 1-based line and column.
struct EncodingProblem {
  int line = 0;
  int column = 0;
  std::string message;
};

// True when `bytes` are to be read as UTF-8.
bool readsAsUtf8(const std::string& bytes);

// The file's text in `codePage` (1252, or another that the system's converter
// knows). False with every character that has no place there, or with the first
// sequence that is not UTF-8 in a file that starts with the byte-order mark.
bool scriptTextInCodePage(const std::string& bytes, int codePage, std::string& text,
                          std::vector<EncodingProblem>& problems);

// Whether `codePage` can be converted to here.
bool knownScriptCodePage(int codePage);

}  // namespace zarnik
