// FileHandleTable: the 64 slots that open files (FileOpen) and directory searches
// (FileFindFirstFile) share. The handle a script holds is the slot's index. The
// engine holds the table (engine.files) and destroying it closes every slot in use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/limits.h"
#include "system/file_stream.h"

namespace zarnik {

struct Engine;

enum class FileSlotKind { Empty, File, Search };

struct FileSlot {
  FileSlotKind kind = FileSlotKind::Empty;
  std::unique_ptr<FileStream> stream;  // a file
  uintptr_t search = 0;                // a search: the system's search handle
  std::string firstName;               // a search: the name found first, until the first FileFindNextFile
  bool firstNamePending = false;
};

struct FileHandleTable {
  std::array<FileSlot, FileSlots> slots;
  int used = 0;

  FileHandleTable() = default;
  ~FileHandleTable();
  FileHandleTable(const FileHandleTable&) = delete;
  FileHandleTable& operator=(const FileHandleTable&) = delete;

  // The first empty slot, or -1 when all are in use.
  int firstFree() const;
  // Closes what the slot holds and empties it.
  void release(int index);
};

// The engine's table, made on first use.
FileHandleTable& fileHandleTable(Engine& engine);

// Ends a directory search (FindClose on Windows).
void closeDirectorySearch(uintptr_t search);

}  // namespace zarnik
