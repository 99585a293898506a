// FileFindFirstFile and FileFindNextFile: directory searches that live in the slots
// of the FileHandleTable beside open files. The first name is found when the search
// starts and handed out by the first FileFindNextFile.
#include <windows.h>

#include "engine/engine.h"
#include "system/file_handle_table.h"
#include "system/file_management.h"

namespace zarnik {

// A search outlives the call that starts it by parking its handle and first name in a table slot,
// whose index the caller gets back. Later calls check that index, use up the stored name, then ask
// the system for more. Running out of names leaves the slot taken.
void closeDirectorySearch(uintptr_t search) { FindClose(reinterpret_cast<HANDLE>(search)); }

int builtinFileFindFirstFile(Engine& engine, VariantList& args, Variant& result) {
  const std::string& pattern = args[0].toText();
  WIN32_FIND_DATAA data;
  // A pattern of MAX_PATH characters or more never reaches the system and counts as nothing found.
  HANDLE search = pattern.size() < MAX_PATH ? FindFirstFileA(pattern.c_str(), &data) : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) {
    result.setInt32(-1);
    return 0;
  }
  FileHandleTable& table = fileHandleTable(engine);
  const int index = table.firstFree();
  // No slot owns the handle yet, so it would leak unless closed here.
  if (index < 0) {
    FindClose(search);
    reportError(engine, MessageId::TooManyOpenFiles, -1);
    return 1;
  }
  FileSlot& slot = table.slots[static_cast<size_t>(index)];
  slot.kind = FileSlotKind::Search;
  slot.search = reinterpret_cast<uintptr_t>(search);
  slot.firstName = data.cFileName;
  slot.firstNamePending = true;
  ++table.used;
  result.setInt32(index);
  return 0;
}

int builtinFileFindNextFile(Engine& engine, VariantList& args, Variant& result) {
  const int32_t handle = args[0].toInt32();
  FileHandleTable& table = fileHandleTable(engine);
  // The range test must come before the index is used; the kind test then turns away slots that
  // hold no search.
  if (handle < 0 || handle >= FileSlots || table.slots[static_cast<size_t>(handle)].kind != FileSlotKind::Search) {
    reportError(engine, MessageId::InvalidFileHandle, -1);
    return 1;
  }
  FileSlot& slot = table.slots[static_cast<size_t>(handle)];
  if (slot.firstNamePending) {
    slot.firstNamePending = false;
    result.setString(std::move(slot.firstName));
    slot.firstName.clear();
    return 0;
  }
  WIN32_FIND_DATAA data;
  // The end of the names and any other failure give the same answer.
  if (!FindNextFileA(reinterpret_cast<HANDLE>(slot.search), &data)) {
    result.setString(std::string_view());
    setError(engine, 1);
    return 0;
  }
  result.setString(data.cFileName);
  return 0;
}

}  // namespace zarnik
