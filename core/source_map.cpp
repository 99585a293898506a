// The source map's line counting and its byte form. Counting is incremental because
// the loader asks for every line of a script in order: one pass over the text in all.
#include "core/source_map.h"

namespace zarnik {
namespace {

// Lowest byte first: 258 is written as the bytes 2, 1, 0, 0.
void appendWord(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

class WordReader {
 public:
  explicit WordReader(std::string_view bytes) : bytes_(bytes) {}
  bool word(uint32_t& value) {
    // position_ never passes the size, so the subtraction cannot wrap. A refused read leaves the
    // position where it was.
    if (bytes_.size() - position_ < 4) return false;
    value = 0;
    // Starts from the highest byte. The cast to uint8_t keeps a byte of 0x80 or more from being
    // sign-extended over the others.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes_[position_ + static_cast<size_t>(i)]);
    position_ += 4;
    return true;
  }
  bool text(uint32_t length, std::string& value) {
    if (bytes_.size() - position_ < length) return false;
    value.assign(bytes_.substr(position_, length));
    position_ += length;
    return true;
  }
  size_t remaining() const { return bytes_.size() - position_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

constexpr uint32_t EncodingVersion = 1;

}  // namespace

int countLineEnds(std::string_view text, size_t from, size_t to) {
  int count = 0;
  if (to > text.size()) to = text.size();
  for (size_t i = from; i < to; ++i) {
    // CR LF is counted at its LF, so "a\r\nb\rc" has two line ends. The look-ahead is bounded by
    // the text, not by `to`: a range that stops between CR and LF leaves the pair to the range
    // that starts at the LF, and adjoining ranges add up correctly.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++count;
  }
  return count;
}

void SourceLocator::enterSegment(size_t index) {
  segment_ = index;
  const SourceMap::Segment& segment = map_.segments[index];
  scanned_ = segment.offset;
  current_ = SourceLocation{segment.file, segment.firstLine, segment.offset};
}

SourceLocation SourceLocator::locate(size_t position) {
  const auto& segments = map_.segments;
  if (segments.empty() || position < segments[0].offset) return SourceLocation{};
  // Counting only runs forward, so an earlier position, even in the same stretch, has to enter its
  // stretch again and recount from there.
  if (segment_ == SIZE_MAX || position < scanned_) {
    size_t index = 0;
    while (index + 1 < segments.size() && segments[index + 1].offset <= position) ++index;
    enterSegment(index);
  }
  while (segment_ + 1 < segments.size() && segments[segment_ + 1].offset <= position) enterSegment(segment_ + 1);
  const size_t end = position < text_.size() ? position : text_.size();
  for (; scanned_ < end; ++scanned_) {
    const char c = text_[scanned_];
    if (c == '\n' || (c == '\r' && (scanned_ + 1 >= text_.size() || text_[scanned_ + 1] != '\n'))) {
      ++current_.line;
      current_.lineStart = scanned_ + 1;
    }
  }
  return current_;
}

// Writes the map unchecked; decodeSourceMap refuses it later if the offsets descend or a file
// index is out of range.
std::string encodeSourceMap(const SourceMap& map) {
  std::string out;
  appendWord(out, EncodingVersion);
  appendWord(out, static_cast<uint32_t>(map.files.size()));
  for (const std::string& file : map.files) {
    appendWord(out, static_cast<uint32_t>(file.size()));
    out += file;
  }
  appendWord(out, static_cast<uint32_t>(map.segments.size()));
  for (const SourceMap::Segment& segment : map.segments) {
    appendWord(out, segment.offset);
    appendWord(out, static_cast<uint32_t>(segment.file));
    appendWord(out, static_cast<uint32_t>(segment.firstLine));
  }
  return out;
}

bool decodeSourceMap(std::string_view bytes, SourceMap& map) {
  // The map is filled while reading, so after a false return it may hold part of the data and must
  // not be used.
  map = SourceMap{};
  WordReader reader(bytes);
  uint32_t version = 0;
  uint32_t fileCount = 0;
  if (!reader.word(version) || version != EncodingVersion || !reader.word(fileCount)) return false;
  // Every file takes at least its length word: a count beyond that is a lie, caught
  // before anything is reserved for it.
  if (fileCount > reader.remaining() / 4) return false;
  map.files.resize(fileCount);
  for (std::string& file : map.files) {
    uint32_t length = 0;
    if (!reader.word(length) || !reader.text(length, file)) return false;
  }
  uint32_t segmentCount = 0;
  // A segment takes three words, 12 bytes, which bounds the count before the resize.
  if (!reader.word(segmentCount) || segmentCount > reader.remaining() / 12) return false;
  map.segments.resize(segmentCount);
  uint32_t previous = 0;
  for (SourceMap::Segment& segment : map.segments) {
    uint32_t file = 0;
    uint32_t firstLine = 0;
    if (!reader.word(segment.offset) || !reader.word(file) || !reader.word(firstLine)) return false;
    // Equal offsets pass, since locate lets the last one win. The file check keeps each index
    // within files, and the line limit makes the cast to int32_t exact.
    if (segment.offset < previous || file >= fileCount || firstLine < 1 || firstLine > INT32_MAX) return false;
    segment.file = static_cast<int32_t>(file);
    segment.firstLine = static_cast<int32_t>(firstLine);
    previous = segment.offset;
  }
  // Left-over bytes mean the counts do not describe the whole input.
  if (reader.remaining() != 0) return false;
  return true;
}

}  // namespace zarnik
