// The line store. Comment-only and empty lines never keep a line number: the next
// added line overwrites them, so only the last stored line can be one.
#include "core/script_lines.h"

#include <strings.h>

namespace zarnik {

void ScriptLines::addLine(const std::string& text, int sourceLine, int fileIndex) {
  if (!records_.empty()) {
    const std::string& last = records_.back().text;
    if (last.empty() || last[0] == ';') {
      records_.back() = LineRecord{text, sourceLine, fileIndex};
      return;
    }
  }
  records_.push_back(LineRecord{text, sourceLine, fileIndex});
}

// Does nothing on an empty store. The limit applies to the joined line, so whatever passes
// MaxLineLength is cut, however many pieces supplied it.
void ScriptLines::appendToLastLine(const std::string& text) {
  if (records_.empty()) return;
  std::string& last = records_.back().text;
  last += text;
  if (last.size() > static_cast<size_t>(MaxLineLength)) last.resize(MaxLineLength);
}

int ScriptLines::registerFile(const std::string& fullPath) {
  if (files_.size() >= static_cast<size_t>(MaxSourceFiles)) return -1;
  // Paths that differ only in letter case share the index of the first one registered.
  for (size_t i = 0; i < files_.size(); ++i) {
    if (strcasecmp(files_[i].c_str(), fullPath.c_str()) == 0) return static_cast<int>(i);
  }
  files_.push_back(fullPath);
  return static_cast<int>(files_.size() - 1);
}

void ScriptLines::finishLoading() { indexed_ = !records_.empty(); }

void ScriptLines::clear() {
  records_.clear();
  files_.clear();
  indexed_ = false;
}

const ScriptLines::LineRecord* ScriptLines::record(int n) const {
  if (!indexed_ || n < 1 || n > count()) return nullptr;
  return &records_[static_cast<size_t>(n - 1)];
}

const std::string* ScriptLines::lineText(int n) const {
  const LineRecord* r = record(n);
  return r ? &r->text : nullptr;
}

int ScriptLines::sourceLineOf(int n) const {
  const LineRecord* r = record(n);
  return r ? r->sourceLine : -1;
}

int ScriptLines::fileIndexOf(int n) const {
  const LineRecord* r = record(n);
  return r ? r->fileIndex : -1;
}

// Indexes count from 0, unlike line numbers, and work before finishLoading too.
const std::string* ScriptLines::fileName(int index) const {
  if (index < 0 || index >= static_cast<int>(files_.size())) return nullptr;
  return &files_[static_cast<size_t>(index)];
}

}  // namespace zarnik
