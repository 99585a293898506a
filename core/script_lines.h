// ScriptLines: the store of executable lines, addressed by 1-based line number,
// and the small table of source-file names that error reports print.
// Filled once at start-up (from the archive or the /c line), indexed by
// finishLoading, then read-only until clear.
#pragma once

#include <string>
#include <vector>

#include "core/limits.h"

namespace zarnik {

class ScriptLines {
 public:
  struct LineRecord {
    std::string text;      // trimmed and joined; at most MaxLineLength characters
    int sourceLine = 0;    // the line in its source file; 0 when the archive does not say, 1 for /c
    int fileIndex = -1;    // -1: the line belongs to no file
  };

  // Appends a line; an empty or comment-only last line is reused instead of kept.
  void addLine(const std::string& text, int sourceLine, int fileIndex);
  void appendToLastLine(const std::string& text);
  int registerFile(const std::string& fullPath);  // 0..63, or -1 when the table is full
  void finishLoading();
  void clear();

  int count() const { return static_cast<int>(records_.size()); }
  size_t lastLineLength() const { return records_.empty() ? 0 : records_.back().text.size(); }
  // nullptr when n is outside 1..count (or before finishLoading).
  const std::string* lineText(int n) const;
  int sourceLineOf(int n) const;
  int fileIndexOf(int n) const;
  const std::string* fileName(int index) const;

 private:
  const LineRecord* record(int n) const;

  std::vector<LineRecord> records_;
  bool indexed_ = false;
  std::vector<std::string> files_;
};

}  // namespace zarnik
