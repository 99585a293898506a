// FileStream's buffering and line splitting. The system calls are in
// file_stream_win32.cpp and file_stream_native.cpp.
#include "system/file_stream.h"

#include <algorithm>
#include <cstring>

namespace zarnik {

// Line reads, block reads and writes share one buffer and one position, so a stream has to be used
// in one direction only, the one its mode sets. Reads call the system when the buffer is used up;
// writes gather until flush sends them on and empties it.
std::unique_ptr<FileStream> FileStream::open(const std::string& path, FileMode mode) {
  const intptr_t handle = file_platform::openFile(path, mode);
  if (handle == file_platform::NoFile) return nullptr;
  return std::unique_ptr<FileStream>(new FileStream(handle, mode));
}

FileStream::FileStream(intptr_t handle, FileMode mode)
    : handle_(handle), mode_(mode), buffer_(new char[BufferSize]) {}

FileStream::~FileStream() { close(); }

bool FileStream::close() {
  if (!open_) return !failed_;
  // In Read mode position_ counts consumed input, which flush would take for waiting output, so
  // flush is skipped. The handle is closed even when flushing fails.
  const bool written = mode_ == FileMode::Read || flush();
  file_platform::closeFile(handle_);
  open_ = false;
  return written;
}

bool FileStream::fill() {
  position_ = 0;
  end_ = 0;
  const int64_t got = file_platform::readFile(handle_, buffer_.get(), BufferSize);
  if (got <= 0) return false;  // a read error ends the file as its end does
  end_ = static_cast<size_t>(got);
  return true;
}

bool FileStream::readLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    // The end of the file also ends a line: a final "ab" without a line end is returned, and the
    // next call gives false.
    if (position_ == end_ && !fill()) return any;
    const char* start = buffer_.get() + position_;
    const size_t available = std::min(end_ - position_, MaxFileLineLength - line.size());
    // The first LF bounds the search for a CR, so each byte is looked at about once.
    const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t span = lineFeed ? static_cast<size_t>(lineFeed - start) : available;
    const char* carriageReturn = static_cast<const char*>(std::memchr(start, '\r', span));
    const char* stop = carriageReturn ? carriageReturn : lineFeed;
    if (stop) {
      line.append(start, static_cast<size_t>(stop - start));
      position_ += static_cast<size_t>(stop - start) + 1;
      // The CR may be the last byte in the buffer, so a refill comes before the test for LF;
      // otherwise that LF would later read as an empty line.
      if (*stop == '\r' && (position_ < end_ || fill()) && buffer_[position_] == '\n') ++position_;
      return true;
    }
    line.append(start, available);
    position_ += available;
    any = true;
    // 65534 characters and a CR LF give one line, with no empty one after it. Of 65535 characters,
    // the last comes back alone in the next call.
    if (line.size() == MaxFileLineLength) {
      // A line end right after a full line belongs to it; anything else starts the
      // next piece.
      if (position_ == end_ && !fill()) return true;
      const char next = buffer_[position_];
      if (next == '\n') {
        ++position_;
      } else if (next == '\r') {
        ++position_;
        if ((position_ < end_ || fill()) && buffer_[position_] == '\n') ++position_;
      }
      return true;
    }
  }
}

size_t FileStream::read(std::string& out, size_t count) {
  size_t total = 0;
  while (total < count) {
    if (position_ == end_) {
      // Large reads past the buffer go straight into the result.
      if (count - total >= BufferSize) {
        // The cap of 16 MiB keeps a huge count on a small file from growing out by the whole count
        // at once.
        const size_t chunk = std::min<size_t>(count - total, 16u << 20);
        const size_t before = out.size();
        out.resize(before + chunk);
        const int64_t got = file_platform::readFile(handle_, out.data() + before, chunk);
        out.resize(before + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got <= 0) break;
        total += static_cast<size_t>(got);
        continue;
      }
      if (!fill()) break;
    }
    const size_t take = std::min(end_ - position_, count - total);
    out.append(buffer_.get() + position_, take);
    position_ += take;
    total += take;
  }
  return total;
}

bool FileStream::rewind() {
  position_ = 0;
  end_ = 0;
  return file_platform::seekToStart(handle_);
}

bool FileStream::writeThrough(std::string_view first, std::string_view second) {
  const int64_t before = file_platform::fileLength(handle_);
  if (file_platform::writeFile(handle_, mode_, first.data(), first.size()) &&
      file_platform::writeFile(handle_, mode_, second.data(), second.size())) {
    return true;
  }
  // The system may have taken part of the data before it ran out of room.
  if (before >= 0) file_platform::cutTo(handle_, before);
  failed_ = true;
  return false;
}

bool FileStream::flush() {
  if (failed_) return false;
  if (position_ == 0) return true;
  const size_t waiting = position_;
  position_ = 0;
  return writeThrough(std::string_view(buffer_.get(), waiting), {});
}

bool FileStream::write(std::string_view text, std::string_view lineEnd) {
  if (failed_) return false;
  const size_t size = text.size() + lineEnd.size();
  if (size > BufferSize - position_) {
    if (!flush()) return false;
    if (size >= BufferSize) return writeThrough(text, lineEnd);
  }
  if (!text.empty()) std::memcpy(buffer_.get() + position_, text.data(), text.size());
  if (!lineEnd.empty()) std::memcpy(buffer_.get() + position_ + text.size(), lineEnd.data(), lineEnd.size());
  position_ += size;
  return true;
}

}  // namespace zarnik
