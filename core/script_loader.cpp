// Physical lines are read into a 4096-byte buffer: a longer line is split, a NUL ends
// a line's text, and one run of CRs followed by one run of LFs ends a line, so that
// CR LF pairs keep empty lines while a run of bare LFs collapses.
#include "core/script_loader.h"

#include <strings.h>

#include <string>

#include "core/limits.h"

namespace zarnik {
namespace {

class PhysicalLineReader {
 public:
  explicit PhysicalLineReader(std::string_view text) : text_(text) {}

  bool readLine(std::string& line) {
    if (position_ >= text_.size()) return false;
    line.clear();
    bool sawNul = false;
    size_t copied = 0;
    while (position_ < text_.size() && copied < static_cast<size_t>(MaxLineLength)) {
      char c = text_[position_];
      if (c == '\r' || c == '\n') break;
      if (c == '\0') sawNul = true;
      if (!sawNul) line.push_back(c);
      ++position_;
      ++copied;
    }
    while (position_ < text_.size() && text_[position_] == '\r') ++position_;
    while (position_ < text_.size() && text_[position_] == '\n') ++position_;
    return true;
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void trimLine(std::string& line) {
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  size_t end = line.size();
  while (end > start && (isBlank(line[end - 1]) || line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  line = line.substr(start, end - start);
}

bool startsWithNoCase(const std::string& line, const char* prefix, size_t length) {
  return line.size() >= length && strncasecmp(line.c_str(), prefix, length) == 0;
}

bool isCommentStart(const std::string& line) {
  return startsWithNoCase(line, "#comments-start", 15) || startsWithNoCase(line, "#cs", 3);
}

bool isCommentEnd(const std::string& line) {
  return startsWithNoCase(line, "#comments-end", 13) || startsWithNoCase(line, "#ce", 3);
}

void skipCommentBlock(PhysicalLineReader& reader) {
  int depth = 0;
  std::string line;
  while (reader.readLine(line)) {
    trimLine(line);
    if (isCommentStart(line)) {
      ++depth;
    } else if (isCommentEnd(line)) {
      if (--depth < 0) return;
    }
  }
}

}  // namespace

LoaderDirectives loadScriptText(ScriptLines& lines, std::string_view text, int fileIndex) {
  LoaderDirectives directives;
  PhysicalLineReader reader(text);
  std::string line;
  bool continues = false;
  while (reader.readLine(line)) {
    trimLine(line);
    bool previousContinues = continues;
    continues = !line.empty() && line.back() == '_';
    if (continues) line.pop_back();
    if (previousContinues) {
      lines.appendToLastLine(line);
      continue;
    }
    if (!line.empty() && line[0] == '#') {
      if (startsWithNoCase(line, "#notrayicon", 11)) {
        directives.noTrayIcon = true;
      } else if (isCommentStart(line)) {
        skipCommentBlock(reader);
      }
      continue;  // every other directive, "#include" among them, is dropped
    }
    lines.addLine(line, 0, fileIndex);
  }
  return directives;
}

}  // namespace zarnik
