// SourceMap: where the text of a stored script came from. A script split over files
// is stored as one text, assembled from its main file and the files it includes; the
// map names those files and, for every stretch of the text copied from one file,
// gives the offset where the stretch starts and the file's line it starts with.
//
// Inside a stretch, lines are counted the way editors count them: CR LF, a lone CR
// and a lone LF each end one line. A stretch is a verbatim copy of a run of whole
// lines, so that count gives the line an author sees in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarnik {

struct SourceMap {
  struct Segment {
    uint32_t offset = 0;    // where the stretch starts in the stored text
    int32_t file = 0;       // index into files
    int32_t firstLine = 1;  // the file's line at that offset (1-based)
  };
  std::vector<std::string> files;  // full paths, as the packer saw them
  std::vector<Segment> segments;   // ascending offsets (equal ones: the last wins)

  bool empty() const { return segments.empty(); }
};

// A file and line of the map, and where that line starts in the stored text.
struct SourceLocation {
  int file = -1;  // -1: the position lies before every stretch
  int line = 0;
  size_t lineStart = 0;
};

// The number of line ends in text[from, to), counted as editors count them.
int countLineEnds(std::string_view text, size_t from, size_t to);

// Answers where positions of the stored text come from. Positions asked of one
// locator in ascending order cost only the bytes between them; a position before the
// previous one starts again from its stretch.
class SourceLocator {
 public:
  SourceLocator(const SourceMap& map, std::string_view text) : map_(map), text_(text) {}
  SourceLocation locate(size_t position);

 private:
  void enterSegment(size_t index);

  const SourceMap& map_;
  std::string_view text_;
  size_t segment_ = SIZE_MAX;  // none entered yet
  size_t scanned_ = 0;         // counted up to here
  SourceLocation current_;
};

// The map as bytes, the form the packer stores beside the script: little-endian 32-bit words, a version (1), the file
// count, each file as its length and bytes, the segment count, each segment as
// offset, file and first line. Decoding refuses anything inconsistent.
std::string encodeSourceMap(const SourceMap& map);
bool decodeSourceMap(std::string_view bytes, SourceMap& map);

}  // namespace zarnik
