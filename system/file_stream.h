// FileStream: a file opened by FileOpen (or by name for one read or write), without
// line-end translation. Reads go through one buffer that line reads scan in place, so
// reading a file line by line costs one pass over it; small writes gather in a buffer
// of the same size and go to the system when it fills or the file is closed. A write
// the system refuses part of is undone: the file is cut back to its length before
// that write, so it never ends in the middle of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarnik {

// The modes FileOpen takes: read ("rb"), append ("a+b": every write goes to the end)
// and write ("w+b": created or truncated at open).
enum class FileMode : int32_t { Read = 0, Append = 1, Write = 2 };

inline constexpr size_t MaxFileLineLength = 65534;  // characters of one line FileReadLine returns

class FileStream {
 public:
  static constexpr size_t BufferSize = 64 * 1024;

  // Null when the file cannot be opened in that mode.
  static std::unique_ptr<FileStream> open(const std::string& path, FileMode mode);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  FileMode mode() const { return mode_; }

  // The next line without its line end (LF, CR or CR LF). False when the file was at
  // its end before the first character. A line longer than MaxFileLineLength comes
  // back in pieces of that length.
  bool readLine(std::string& line);
  // Appends up to count characters to out; the number appended.
  size_t read(std::string& out, size_t count);
  // Back to the first byte, for reads by line number.
  bool rewind();

  // False when the data, or data written before that the system refused, could not be
  // written; once a write has failed every later one fails too. `lineEnd` follows the
  // text as one write: both reach the file or neither does. What reaches the system in
  // one call (the buffer, or a text too long for it) is cut off again when the call
  // fails, so a refused write leaves the file as it was before that call.
  bool write(std::string_view text, std::string_view lineEnd = {});
  // Writes what is buffered and closes the file; false when that data could not be
  // written. The destructor closes a file that was not closed.
  bool close();

 private:
  FileStream(intptr_t handle, FileMode mode);
  bool fill();
  bool flush();
  // Hands data to the system; when that fails, the file is cut back to its length
  // before the call and the stream fails.
  bool writeThrough(std::string_view first, std::string_view second);

  intptr_t handle_;
  FileMode mode_;
  std::unique_ptr<char[]> buffer_;
  size_t position_ = 0;  // reading: next byte; writing: bytes waiting
  size_t end_ = 0;       // reading: bytes in the buffer
  bool failed_ = false;
  bool open_ = true;
};

// The system calls under FileStream: file_stream_win32.cpp (CreateFileA and its
// kin) and file_stream_native.cpp (POSIX) implement them.
namespace file_platform {
inline constexpr intptr_t NoFile = -1;
// A read-only file is never opened for writing or appending, whatever the system
// would grant (Wine grants it to root).
intptr_t openFile(const std::string& path, FileMode mode);
// Bytes read, 0 at the end of the file, -1 on an error.
int64_t readFile(intptr_t file, char* data, size_t size);
// All of the data, at the end of the file in append mode; false when the system took
// only part of it or none.
bool writeFile(intptr_t file, FileMode mode, const char* data, size_t size);
// The file's length, or -1 when the system does not say (a device).
int64_t fileLength(intptr_t file);
// Cuts the file back to `length` bytes; the next write goes to its end.
bool cutTo(intptr_t file, int64_t length);
bool seekToStart(intptr_t file);
void closeFile(intptr_t file);
}  // namespace file_platform

}  // namespace zarnik
