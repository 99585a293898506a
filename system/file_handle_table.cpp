// The slots of open files and directory searches, and the engine's hold on them.
#include "system/file_handle_table.h"

#include "engine/engine.h"

namespace zarnik {

// Creates the engine's slot table on first request, finds free slots from the lowest index up and
// empties them through release, which the destructor runs on every slot.
void FileHandleTableDeleter::operator()(FileHandleTable* table) const { delete table; }

FileHandleTable& fileHandleTable(Engine& engine) {
  if (!engine.files) engine.files.reset(new FileHandleTable);
  return *engine.files;
}

FileHandleTable::~FileHandleTable() {
  for (int i = 0; i < FileSlots; ++i) release(i);
}

int FileHandleTable::firstFree() const {
  for (int i = 0; i < FileSlots; ++i) {
    if (slots[static_cast<size_t>(i)].kind == FileSlotKind::Empty) return i;
  }
  return -1;
}

void FileHandleTable::release(int index) {
  FileSlot& slot = slots[static_cast<size_t>(index)];
  if (slot.kind == FileSlotKind::Empty) return;
  if (slot.kind == FileSlotKind::Search) closeDirectorySearch(slot.search);
  // Assigning a fresh slot destroys the stream; a search handle is a bare number and had to be
  // closed first.
  slot = FileSlot();
  --used;
}

}  // namespace zarnik
