// ForeignMemory: blocks of memory lent inside another program's process, for the
// control messages whose data the control reads or writes through a pointer in its
// own address space (list-view items, status-bar texts). A block is lent for one
// built-in call; ForeignBlock gives it back when the call's scope ends.
//
// Reserving and releasing memory in another process is far dearer than the message
// it serves (the other process must do it), and scripts read list views cell by cell.
// So a block given back is kept, with its process handle, for the next call that
// wants one in the same process; a few are kept at most, the oldest released first,
// and all are released when the run-time ends. The handle also keeps the process's
// identifier from being reused, so a kept block is never lent for another process.
//
// Records written into such a block are laid out for the width of the process that
// owns it, which need not be the run-time's: a 32-bit run-time reads 64-bit programs
// and the other way round. When that width cannot be told, nothing is lent.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace zarnik {

enum class ProcessWidth { Bits32, Bits64, Unknown };

// The width of a process, from IsWow64Process on it and on this process.
ProcessWidth processWidth(HANDLE process);

class ForeignMemory {
 public:
  static constexpr int Slots = 16;
  static constexpr int KeptBlocks = 4;

  ForeignMemory();
  ~ForeignMemory();  // gives back every block still lent
  ForeignMemory(const ForeignMemory&) = delete;
  ForeignMemory& operator=(const ForeignMemory&) = delete;

  // A block of size bytes in the process that owns the window, or 0 when none can be
  // lent (no free slot, the process cannot be opened or its width read).
  uintptr_t lend(HWND window, size_t size);
  // Copies into or out of a lent block; false for an address in no slot or a range
  // that leaves the block.
  bool write(uintptr_t address, const void* bytes, size_t size, size_t offset = 0);
  bool read(uintptr_t address, void* buffer, size_t size, size_t offset = 0);
  void giveBack(uintptr_t address);
  ProcessWidth width(uintptr_t address) const;

 private:
  struct Slot {
    HANDLE handle = nullptr;  // the process, or the file mapping on Windows 95/98/ME
    uintptr_t address = 0;
    size_t size = 0;          // what the caller asked for: copies stay within it
    size_t capacity = 0;      // what was reserved
    DWORD processId = 0;
    ProcessWidth width = ProcessWidth::Unknown;
  };
  Slot* slotOf(uintptr_t address);
  const Slot* slotOf(uintptr_t address) const;
  void release(Slot& slot);

  Slot slots_[Slots];
  Slot kept_[KeptBlocks];  // given back, oldest first
  bool ntFamily_ = true;
  using VirtualAllocExFunction = LPVOID(WINAPI*)(HANDLE, LPVOID, SIZE_T, DWORD, DWORD);
  using VirtualFreeExFunction = BOOL(WINAPI*)(HANDLE, LPVOID, SIZE_T, DWORD);
  VirtualAllocExFunction virtualAllocEx_ = nullptr;
  VirtualFreeExFunction virtualFreeEx_ = nullptr;
};

ForeignMemory& foreignMemory();

// One lent block for the scope of a built-in call.
class ForeignBlock {
 public:
  ForeignBlock(HWND window, size_t size) : address_(foreignMemory().lend(window, size)) {}
  ~ForeignBlock() { foreignMemory().giveBack(address_); }
  ForeignBlock(const ForeignBlock&) = delete;
  ForeignBlock& operator=(const ForeignBlock&) = delete;

  explicit operator bool() const { return address_ != 0; }
  uintptr_t address() const { return address_; }
  ProcessWidth width() const { return foreignMemory().width(address_); }
  bool write(const void* bytes, size_t size, size_t offset = 0) {
    return foreignMemory().write(address_, bytes, size, offset);
  }
  bool read(void* buffer, size_t size, size_t offset = 0) {
    return foreignMemory().read(address_, buffer, size, offset);
  }

 private:
  uintptr_t address_;
};

// The list-view item record (mask, item, sub-item, state, state mask, text pointer,
// text capacity, image, parameter, indent and, in the newer layout, the group
// fields) in the layout of a 32-bit or a 64-bit process.
struct ListViewItemRecord {
  unsigned char bytes[88] = {};
  size_t size = 0;
};
ListViewItemRecord listViewItemRecord(ProcessWidth width, int32_t subItem, uint64_t text, int32_t capacity,
                                      uint32_t state, uint32_t stateMask);

}  // namespace zarnik
