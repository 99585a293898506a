// The script loader's line processing: turns the stored script text into trimmed,
// joined ScriptLines, handling continuation lines, comment blocks and directives.
// Opening the archive itself is the caller's (engine/startup). The same reading of
// the text serves the tools that prepare a script before it is packed, so that they
// see exactly the lines the run-time will see.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/script_lines.h"
#include "core/source_map.h"

namespace zarnik {

struct LoaderDirectives {
  bool noTrayIcon = false;  // "#notrayicon" was seen
};

// One line of the text as the loader reads it, after trimming and after a final "_"
// was taken off. Comment blocks never appear: they are skipped whole.
struct ScannedLine {
  enum class Kind { Statement, Continuation, Directive };
  Kind kind = Kind::Statement;
  std::string text;
  size_t start = 0;      // offset of the physical line in the text
  size_t textStart = 0;  // offset of the first character kept
  size_t end = 0;        // offset after the line and the line ends that follow it
};

class ScriptTextScanner {
 public:
  explicit ScriptTextScanner(std::string_view text) : text_(text) {}
  // False at the end of the text.
  bool next(ScannedLine& line);
  // After the last line: the last line asked to be continued.
  bool continuationPending() const { return continues_; }
  // After the last line: the depth of a comment block the text ended in, -1 for none
  // (a block needs depth + 1 end lines to close).
  int openCommentDepth() const { return commentDepth_; }

 private:
  bool readLine(std::string& line);
  void skipCommentBlock();

  std::string_view text_;
  size_t position_ = 0;
  bool continues_ = false;
  int commentDepth_ = -1;
};

// Where the pieces of a stored line came from: for each physical line joined into it,
// the column of the stored line where that piece begins and the offset in the text
// of its first character.
struct StoredLinePiece {
  size_t storedColumn = 0;
  size_t textOffset = 0;
};
using StoredLineOrigin = std::vector<StoredLinePiece>;

// Adds every line of the script text to the store. Without a source map every line
// gets source line 0 and fileIndex; with one, its files are registered and each line
// gets the file and line it came from. With origins, one entry per stored line.
LoaderDirectives loadScriptText(ScriptLines& lines, std::string_view text, int fileIndex,
                                const SourceMap* sources = nullptr, std::vector<StoredLineOrigin>* origins = nullptr);

}  // namespace zarnik
