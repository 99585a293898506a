// FileOpen, FileClose, FileReadLine, FileRead, FileWrite and FileWriteLine. A file
// argument that is a string names a file, which is opened for this one call; any other
// value is a handle from FileOpen. Handles are checked before use: reading functions
// answer a negative handle with @error 1, everything else that names no open file is
// the fatal invalid-handle error.
#include "system/file_io.h"

#include <cstdint>

#include "engine/engine.h"
#include "system/file_handle_table.h"

namespace zarnik {
namespace {

// The stream a call works on: a handle's, or one opened by name for this call alone.
struct CallStream {
  FileStream* stream = nullptr;
  std::unique_ptr<FileStream> owned;
};

enum class Access { Read, Write };

// 0: stream ready; 1: fatal error reported; -1: no stream (the caller sets its
// failure result).
int streamFor(Engine& engine, const Variant& file, Access access, CallStream& call) {
  if (file.isString()) {
    call.owned = FileStream::open(file.toText(), access == Access::Read ? FileMode::Read : FileMode::Append);
    call.stream = call.owned.get();
    return call.stream ? 0 : -1;
  }
  const int32_t handle = file.toInt32();
  if (handle < 0 && access == Access::Read) return -1;
  FileHandleTable& table = fileHandleTable(engine);
  if (handle < 0 || handle >= FileSlots || table.slots[static_cast<size_t>(handle)].kind != FileSlotKind::File) {
    reportError(engine, MessageId::InvalidFileHandle, -1);
    return 1;
  }
  FileStream* stream = table.slots[static_cast<size_t>(handle)].stream.get();
  const bool readable = stream->mode() == FileMode::Read;
  if (readable != (access == Access::Read)) return -1;
  call.stream = stream;
  return 0;
}

int writeText(Engine& engine, VariantList& args, Variant& result, bool addLineEnd) {
  CallStream call;
  const int status = streamFor(engine, args[0], Access::Write, call);
  if (status > 0) return status;
  if (status < 0) {
    result.setInt32(0);
    return 0;
  }
  const std::string& text = args[1].toText();
  const bool lineEnd = addLineEnd && (text.empty() || (text.back() != '\r' && text.back() != '\n'));
  // The text and its line end are one write: a file never keeps a line without its end
  // from a call that failed.
  bool written = call.stream->write(text, lineEnd ? "\r\n" : "");
  // By name, the data has reached the system only once the file is closed.
  if (call.owned) written = call.owned->close() && written;
  result.setInt32(written ? 1 : 0);
  return 0;
}

}  // namespace

int builtinFileOpen(Engine& engine, VariantList& args, Variant& result) {
  FileHandleTable& table = fileHandleTable(engine);
  const int slot = table.firstFree();
  if (slot < 0) {
    reportError(engine, MessageId::TooManyOpenFiles, -1);
    return 1;
  }
  const int32_t mode = args[1].toInt32();
  if (mode < 0 || mode > 2) {
    result.setInt32(-1);
    return 0;
  }
  std::unique_ptr<FileStream> stream = FileStream::open(args[0].toText(), static_cast<FileMode>(mode));
  if (!stream) {
    result.setInt32(-1);
    return 0;
  }
  FileSlot& entry = table.slots[static_cast<size_t>(slot)];
  entry.kind = FileSlotKind::File;
  entry.stream = std::move(stream);
  ++table.used;
  result.setInt32(slot);
  return 0;
}

int builtinFileClose(Engine& engine, VariantList& args, Variant& result) {
  const int32_t handle = args[0].toInt32();
  if (handle < 0) return 0;
  FileHandleTable& table = fileHandleTable(engine);
  if (handle >= FileSlots || table.slots[static_cast<size_t>(handle)].kind == FileSlotKind::Empty) {
    reportError(engine, MessageId::InvalidFileHandle, -1);
    return 1;
  }
  FileSlot& slot = table.slots[static_cast<size_t>(handle)];
  // Buffered data that cannot be written is a failed write, reported here rather
  // than lost behind a result of 1.
  if (slot.kind == FileSlotKind::File && !slot.stream->close()) result.setInt32(0);
  table.release(handle);
  return 0;
}

int builtinFileReadLine(Engine& engine, VariantList& args, Variant& result) {
  result.setString(std::string_view());
  CallStream call;
  const int status = streamFor(engine, args[0], Access::Read, call);
  if (status > 0) return status;
  if (status < 0) {
    setError(engine, 1);
    return 0;
  }
  std::string line;
  bool found = true;
  if (args.count() < 2) {
    found = call.stream->readLine(line);
  } else {
    const int32_t number = args[1].toInt32();
    call.stream->rewind();
    for (int32_t i = 0; i < number && found; ++i) found = call.stream->readLine(line);
    if (number <= 0) return 0;
  }
  if (!found) {
    setError(engine, -1);
    return 0;
  }
  result.setString(std::move(line));
  return 0;
}

int builtinFileRead(Engine& engine, VariantList& args, Variant& result) {
  result.setString(std::string_view());
  CallStream call;
  const int status = streamFor(engine, args[0], Access::Read, call);
  if (status > 0) return status;
  const double count = args[1].toDouble();
  // A count below 0, or one that is no number at all, is as wrong as a handle below 0.
  if (status < 0 || !(count >= 0)) {
    setError(engine, 1);
    return 0;
  }
  std::string text;
  const size_t wanted = count >= static_cast<double>(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(count);
  if (call.stream->read(text, wanted) == 0) {
    setError(engine, -1);
    return 0;
  }
  result.setString(std::move(text));
  return 0;
}

int builtinFileWriteLine(Engine& engine, VariantList& args, Variant& result) {
  return writeText(engine, args, result, true);
}

int builtinFileWrite(Engine& engine, VariantList& args, Variant& result) {
  return writeText(engine, args, result, false);
}

}  // namespace zarnik
