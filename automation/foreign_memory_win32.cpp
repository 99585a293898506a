// ForeignMemory on the NT family lends committed pages in the other process
// (VirtualAllocEx, looked up at start because old systems lack it) and copies with
// Read/WriteProcessMemory; on Windows 95/98/ME a page-file mapping is visible to
// every process, so a block there is a mapped view copied in place.
#include "automation/foreign_memory.h"

#include <commctrl.h>

#include <cstddef>
#include <cstring>

namespace zarnik {
namespace {

// Field offsets of the list-view item record in each width.
struct ItemLayout {
  // Byte offsets from the start of the record, and the length of the whole record;
  // listViewItemRecord picks one table by the width of the process that will read it.
  size_t subItem, state, stateMask, text, capacity, size;
};
// Five 4-byte fields end at 20 in both layouts. A 4-byte pointer fits there, while an 8-byte one
// must be aligned and moves to 24, which pushes the capacity from 24 to 32. The 32-bit length of
// 40 ends after the indent field; the 64-bit length of 88 takes in the group fields.
constexpr ItemLayout Layout32{8, 12, 16, 20, 24, 40};
constexpr ItemLayout Layout64{8, 12, 16, 24, 32, 88};

// The run-time's own width checks its layout against the system's declaration; the
// other width is the same code with the other table.
constexpr const ItemLayout& NativeLayout = sizeof(void*) == 8 ? Layout64 : Layout32;
static_assert(offsetof(LVITEMA, iSubItem) == NativeLayout.subItem);
static_assert(offsetof(LVITEMA, state) == NativeLayout.state);
static_assert(offsetof(LVITEMA, stateMask) == NativeLayout.stateMask);
static_assert(offsetof(LVITEMA, pszText) == NativeLayout.text);
static_assert(offsetof(LVITEMA, cchTextMax) == NativeLayout.capacity);
// Only a 64-bit build compares the length, because the 40 bytes of Layout32 leave out the group
// fields that the system's declaration may include.
static_assert(sizeof(void*) == 4 || sizeof(LVITEMA) == Layout64.size);

// The type of value decides how many bytes are written, so callers must pass exactly the field's
// width. The copy goes through memcpy because a byte array promises no alignment for T; nothing
// here checks the offset against the array.
template <typename T>
void put(unsigned char* bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

using IsWow64Function = BOOL(WINAPI*)(HANDLE, PBOOL);

IsWow64Function isWow64Function() {
  // Looked up once, on the first call; a null result is kept too and means the system lacks the
  // function.
  static const auto function = reinterpret_cast<IsWow64Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
  return function;
}

}  // namespace

ProcessWidth processWidth(HANDLE process) {
  const IsWow64Function isWow64 = isWow64Function();
  // A 64-bit run-time implies a 64-bit system, so the target's own answer settles it: emulated
  // means 32-bit.
  if constexpr (sizeof(void*) == 8) {
    BOOL emulated = FALSE;
    if (!isWow64 || !isWow64(process, &emulated)) return ProcessWidth::Unknown;
    return emulated ? ProcessWidth::Bits32 : ProcessWidth::Bits64;
  } else {
    // A system without the function runs 32-bit programs only; so does a 32-bit
    // system, where this process is not emulated.
    if (!isWow64) return ProcessWidth::Bits32;
    BOOL selfEmulated = FALSE;
    if (!isWow64(GetCurrentProcess(), &selfEmulated)) return ProcessWidth::Unknown;
    if (!selfEmulated) return ProcessWidth::Bits32;
    BOOL emulated = FALSE;
    if (!isWow64(process, &emulated)) return ProcessWidth::Unknown;
    // Here this process is itself emulated, so the system is 64-bit and a target that is not
    // emulated is a 64-bit program.
    return emulated ? ProcessWidth::Bits32 : ProcessWidth::Bits64;
  }
}

// Fields without a parameter, such as the mask and the item, stay zero. The text argument is an
// address in the receiving process, not in this one. Unknown gets the 32-bit layout, so callers
// should settle the width first.
ListViewItemRecord listViewItemRecord(ProcessWidth width, int32_t subItem, uint64_t text, int32_t capacity,
                                      uint32_t state, uint32_t stateMask) {
  const ItemLayout& layout = width == ProcessWidth::Bits64 ? Layout64 : Layout32;
  ListViewItemRecord record;
  record.size = layout.size;
  put(record.bytes, layout.subItem, subItem);
  put(record.bytes, layout.state, state);
  put(record.bytes, layout.stateMask, stateMask);
  if (width == ProcessWidth::Bits64) {
    put(record.bytes, layout.text, text);
  } else {
    // The field has four bytes here. A block from lend starts below 4 GB in a 32-bit process, so
    // the cast loses nothing of its address.
    put(record.bytes, layout.text, static_cast<uint32_t>(text));
  }
  put(record.bytes, layout.capacity, capacity);
  return record;
}

ForeignMemory::ForeignMemory() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A failed version query counts as the NT family.
  ntFamily_ = !GetVersionExA(&version) || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  if (ntFamily_) {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // Either pointer may stay null, and lend then refuses every request on this branch.
    virtualAllocEx_ =
        reinterpret_cast<VirtualAllocExFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "VirtualAllocEx")));
    virtualFreeEx_ =
        reinterpret_cast<VirtualFreeExFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "VirtualFreeEx")));
  }
}

ForeignMemory::~ForeignMemory() {
  for (Slot& slot : slots_) release(slot);
  for (Slot& slot : kept_) release(slot);
}

// Needs no null check on virtualFreeEx_: on the NT family a slot gets an address only after lend
// has found both functions.
void ForeignMemory::release(Slot& slot) {
  if (slot.address == 0) return;
  if (ntFamily_) {
    // MEM_RELEASE demands a size of 0 and frees the whole reservation. The process handle is
    // needed for this, so it is closed afterwards.
    virtualFreeEx_(slot.handle, reinterpret_cast<void*>(slot.address), 0, MEM_RELEASE);
  } else {
    UnmapViewOfFile(reinterpret_cast<void*>(slot.address));
  }
  CloseHandle(slot.handle);
  slot = Slot{};
}

ForeignMemory::Slot* ForeignMemory::slotOf(uintptr_t address) {
  // Address 0 marks an empty slot, so without this test a failed lend would match the first free
  // one.
  if (address == 0) return nullptr;
  // Only the exact start of a block matches, and kept_ is not searched: a block given back can no
  // longer be read or written.
  for (Slot& slot : slots_) {
    if (slot.address == address) return &slot;
  }
  return nullptr;
}

const ForeignMemory::Slot* ForeignMemory::slotOf(uintptr_t address) const {
  return const_cast<ForeignMemory*>(this)->slotOf(address);
}

uintptr_t ForeignMemory::lend(HWND window, size_t size) {
  Slot* slot = nullptr;
  for (Slot& candidate : slots_) {
    if (candidate.address == 0) {
      slot = &candidate;
      break;
    }
  }
  // The slot is secured before anything is reserved, so a full table costs no work in the other
  // process.
  if (!slot || size == 0) return 0;

  if (!ntFamily_) {
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(size), nullptr);
    if (!mapping) return 0;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
      CloseHandle(mapping);
      return 0;
    }
    *slot = {mapping, reinterpret_cast<uintptr_t>(view), size, size, 0, ProcessWidth::Bits32};
    return slot->address;
  }

  if (!virtualAllocEx_ || !virtualFreeEx_) return 0;
  DWORD processId = 0;
  if (!GetWindowThreadProcessId(window, &processId) || processId == 0) return 0;
  for (Slot& kept : kept_) {
    // A kept block of 4096 bytes can serve a request for 100: size becomes 100 and limits the
    // copies, capacity stays 4096 for later calls. Its old contents are not cleared.
    if (kept.address && kept.processId == processId && kept.capacity >= size) {
      *slot = kept;
      slot->size = size;
      // Ownership of the handle and the block has moved to the slot, so the place is emptied
      // without release. This can leave a gap that giveBack closes.
      kept = Slot{};
      return slot->address;
    }
  }
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_WRITE | PROCESS_VM_READ |
                                   PROCESS_VM_OPERATION, FALSE, processId);
  if (!process) return 0;
  // Read before reserving, so a process of unknown width never has memory taken in it.
  const ProcessWidth width = processWidth(process);
  void* block = width == ProcessWidth::Unknown
                    ? nullptr
                    : virtualAllocEx_(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  // A 32-bit program can only be handed an address it can hold.
  if (block && width == ProcessWidth::Bits32 && reinterpret_cast<uintptr_t>(block) > 0xFFFFFFFFu) {
    virtualFreeEx_(process, block, 0, MEM_RELEASE);
    block = nullptr;
  }
  if (!block) {
    CloseHandle(process);
    return 0;
  }
  *slot = {process, reinterpret_cast<uintptr_t>(block), size, size, processId, width};
  return slot->address;
}

bool ForeignMemory::write(uintptr_t address, const void* bytes, size_t size, size_t offset) {
  Slot* slot = slotOf(address);
  // Testing the offset first keeps the subtraction from wrapping. In a block of 100 bytes, offset
  // 90 allows a size of at most 10.
  if (!slot || offset > slot->size || size > slot->size - offset) return false;
  void* target = reinterpret_cast<void*>(address + offset);
  if (!ntFamily_) {
    std::memcpy(target, bytes, size);
    return true;
  }
  SIZE_T written = 0;
  // A partial copy counts as failure.
  return WriteProcessMemory(slot->handle, target, bytes, size, &written) && written == size;
}

bool ForeignMemory::read(uintptr_t address, void* buffer, size_t size, size_t offset) {
  Slot* slot = slotOf(address);
  if (!slot || offset > slot->size || size > slot->size - offset) return false;
  const void* source = reinterpret_cast<const void*>(address + offset);
  if (!ntFamily_) {
    std::memcpy(buffer, source, size);
    return true;
  }
  SIZE_T read = 0;
  return ReadProcessMemory(slot->handle, source, buffer, size, &read) && read == size;
}

void ForeignMemory::giveBack(uintptr_t address) {
  Slot* slot = slotOf(address);
  // Address 0 ends here too, so ForeignBlock can call this even when nothing was lent.
  if (!slot) return;
  if (!ntFamily_) {
    release(*slot);
    return;
  }
  // Kept for the next call, as the newest; an empty place makes room, else the
  // oldest kept block is released.
  int free = 0;
  while (free < KeptBlocks && kept_[free].address != 0) ++free;
  if (free == KeptBlocks) {
    free = 0;
    release(kept_[0]);
  }
  // Closes the gap at free and leaves the last place for the newest. With A, empty, B, C and a
  // returned D, the result is A, B, C, D; with A, B, C, D and a returned E, A is released and B,
  // C, D, E remain.
  for (int i = free + 1; i < KeptBlocks; ++i) kept_[i - 1] = kept_[i];
  kept_[KeptBlocks - 1] = *slot;
  *slot = Slot{};
}

ProcessWidth ForeignMemory::width(uintptr_t address) const {
  const Slot* slot = slotOf(address);
  return slot ? slot->width : ProcessWidth::Unknown;
}

ForeignMemory& foreignMemory() {
  // Built on first use, so the version query and function lookups run then; its destructor runs at
  // normal program exit.
  static ForeignMemory memory;
  return memory;
}

}  // namespace zarnik
