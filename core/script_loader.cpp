// Physical lines are read into a 4096-byte buffer: a longer line is split, a NUL ends
// a line's text, and one run of CRs followed by one run of LFs ends a line, so that
// CR LF pairs keep empty lines while a run of bare LFs collapses.
#include "core/script_loader.h"

#include <strings.h>

#include "core/limits.h"

namespace zarnik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Trims the line in place; returns how many characters were taken off its front.
size_t trimLine(std::string& line) {
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  size_t end = line.size();
  while (end > start && (isBlank(line[end - 1]) || line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  line = line.substr(start, end - start);
  return start;
}

bool startsWithNoCase(const std::string& line, const char* prefix, size_t length) {
  return line.size() >= length && strncasecmp(line.c_str(), prefix, length) == 0;
}

// Only the prefix is compared, so text may follow the marker: "#CS notes" opens a block. Each
// number is the length of its literal and must change with it.
bool isCommentStart(const std::string& line) {
  return startsWithNoCase(line, "#comments-start", 15) || startsWithNoCase(line, "#cs", 3);
}

bool isCommentEnd(const std::string& line) {
  return startsWithNoCase(line, "#comments-end", 13) || startsWithNoCase(line, "#ce", 3);
}

}  // namespace

// Each call consumes at least one character, so callers can loop until false. "a\r\n\r\nb" reads
// as "a", "" and "b", but "a\n\nb" as just "a" and "b", because the LF run is taken whole. A line
// end at the very end of the text adds no empty line.
bool ScriptTextScanner::readLine(std::string& line) {
  if (position_ >= text_.size()) return false;
  line.clear();
  bool sawNul = false;
  size_t copied = 0;
  while (position_ < text_.size() && copied < static_cast<size_t>(MaxLineLength)) {
    char c = text_[position_];
    if (c == '\r' || c == '\n') break;
    // What follows a NUL is still consumed and counts toward the length limit, but is not stored.
    if (c == '\0') sawNul = true;
    if (!sawNul) line.push_back(c);
    ++position_;
    ++copied;
  }
  while (position_ < text_.size() && text_[position_] == '\r') ++position_;
  while (position_ < text_.size() && text_[position_] == '\n') ++position_;
  return true;
}

void ScriptTextScanner::skipCommentBlock() {
  // The caller has already read the opening line, so 0 stands for one open block. A nested start
  // makes it 1, two end lines then bring it to -1, and that closes the outer block. If the text
  // runs out first, the depth stays at 0 or more for openCommentDepth to report.
  commentDepth_ = 0;
  std::string line;
  while (readLine(line)) {
    trimLine(line);
    if (isCommentStart(line)) {
      ++commentDepth_;
    } else if (isCommentEnd(line)) {
      if (--commentDepth_ < 0) return;
    }
  }
}

bool ScriptTextScanner::next(ScannedLine& line) {
  for (;;) {
    line.start = position_;
    if (!readLine(line.text)) return false;
    line.end = position_;
    // Offsets refer to the untrimmed text: for "  x _" at offset 10, start is 10 and textStart 12.
    line.textStart = line.start + trimLine(line.text);
    const bool previousContinues = continues_;
    // Tested after trimming, so blanks behind the "_" do not matter. Those before it stay: "x _"
    // becomes "x ", which keeps the joined pieces apart.
    continues_ = !line.text.empty() && line.text.back() == '_';
    if (continues_) line.text.pop_back();
    // Must come before the "#" test: a continuation that begins with "#" is text of the joined
    // line, not a directive or comment block.
    if (previousContinues) {
      line.kind = ScannedLine::Kind::Continuation;
      return true;
    }
    if (!line.text.empty() && line.text[0] == '#') {
      if (isCommentStart(line.text)) {
        skipCommentBlock();
        continue;
      }
      line.kind = ScannedLine::Kind::Directive;
      return true;
    }
    line.kind = ScannedLine::Kind::Statement;
    return true;
  }
}

LoaderDirectives loadScriptText(ScriptLines& lines, std::string_view text, int fileIndex, const SourceMap* sources,
                                std::vector<StoredLineOrigin>* origins) {
  LoaderDirectives directives;
  // Translates the map's file numbers into the store's, which can differ: two paths that differ
  // only in case share one store index.
  std::vector<int> fileIndexes;
  if (sources) {
    for (const std::string& file : sources->files) fileIndexes.push_back(lines.registerFile(file));
  }
  // The locator keeps a reference to its map, so the empty stand-by must outlive it.
  static const SourceMap noSources;
  SourceLocator locator(sources ? *sources : noSources, text);
  ScriptTextScanner scanner(text);
  ScannedLine line;
  while (scanner.next(line)) {
    switch (line.kind) {
      case ScannedLine::Kind::Continuation:
        if (origins && lines.count() > 0) {
          // Taken before the append, while the stored length is still the column where this piece
          // will begin.
          origins->back().push_back({lines.lastLineLength(), line.textStart});
        }
        lines.appendToLastLine(line.text);
        break;
      case ScannedLine::Kind::Directive:
        if (startsWithNoCase(line.text, "#notrayicon", 11)) directives.noTrayIcon = true;
        break;  // every other directive, "#include" among them, is dropped
      case ScannedLine::Kind::Statement: {
        int sourceLine = 0;
        int file = fileIndex;
        if (sources) {
          const SourceLocation location = locator.locate(line.start);
          sourceLine = location.line;
          file = location.file < 0 ? fileIndex : fileIndexes[static_cast<size_t>(location.file)];
        }
        // addLine does not say whether it appended or overwrote; an unchanged count means it
        // overwrote. The old origin must then go too, or origins would no longer match the stored
        // lines one to one.
        const int before = lines.count();
        lines.addLine(line.text, sourceLine, file);
        if (origins) {
          if (lines.count() == before) origins->pop_back();  // the last line was reused
          origins->push_back({{0, line.textStart}});
        }
        break;
      }
    }
  }
  return directives;
}

}  // namespace zarnik
