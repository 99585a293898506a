// The memory blocks of the Windows run-time: the global operator new and delete, with
// small and large blocks kept for reuse.
//
// The C library (the system's msvcrt) passes every block of some hundred kilobytes
// straight to the system's virtual memory and returns it there when it is freed, so
// the next large block is fresh memory again, and the pages of fresh memory are made
// one by one as they are first touched: under Wine that costs about 15 ms per megabyte,
// a hundred times what writing the same megabyte again costs. Scripts hand texts of
// megabytes from built-in to built-in, each result a new large block; so freed large
// blocks are kept, a few and up to a limit, and given out again. Small blocks (the
// texts of array elements and the blocks of elements themselves, most of all) cost the
// system's heap several times what they cost glibc under Wine, and the heap gives
// freed memory back to the system, so that using it again is fresh memory again; they
// come from pools of equal blocks instead, one pool per size class, carved from 64 KB
// chunks that stay with the process. Blocks between the two go to the C library.
// (glibc reuses freed memory well enough: the native runner keeps its allocator.)
//
// Every chunk and every large block has a 64 KB region of address space to itself
// (the system aligns what VirtualAlloc gives to 64 KB), and a map of those regions
// tells operator delete where a block came from.
//
// Everything taken from the system (regions, and the C library's blocks by their
// size) is counted against the memory ceiling (core/memory_ceiling.h): a block that
// would pass it is refused, once the kept blocks have been given back, and the
// refusal takes the out-of-memory path. Blocks that come from the pools' free lists
// and the kept blocks cost nothing more.
#include <windows.h>
#include <malloc.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/memory_ceiling.h"

namespace {

namespace ceiling = zarnik::memory_ceiling;

constexpr size_t LargeMinimum = 256 * 1024;
constexpr size_t LargeHeaderBytes = 64;  // keeps the block as aligned as the C library's
constexpr int RegionBits = 16;
constexpr uintptr_t RegionSize = uintptr_t{1} << RegionBits;
constexpr size_t KeptBytesLimit = 64u << 20;
constexpr int KeptSlots = 16;

// Size classes: multiples of 16 bytes up to 256, then eight steps to each power of two
// up to 32 KB. A block never has more than an eighth of its size to spare: the blocks
// of array elements (64 elements and the count new[] keeps, just over 4 KB) would
// otherwise take 8 KB each and touch two fresh pages instead of one.
constexpr size_t SmallGranule = 16;
constexpr size_t GranuleClasses = 16;
constexpr size_t StepsPerDoubling = 8;
constexpr int GranuleLimitBits = 8;  // 256
constexpr int SmallMaximumBits = 15;
constexpr size_t SmallMaximum = size_t{1} << SmallMaximumBits;
constexpr size_t SizeClasses = GranuleClasses + StepsPerDoubling * (SmallMaximumBits - GranuleLimitBits);

size_t sizeClassOf(size_t size) {
  if (size <= GranuleClasses * SmallGranule) return size == 0 ? 0 : (size - 1) / SmallGranule;
  const int power = std::bit_width(size - 1) - 1;  // 2^power < size <= 2^(power + 1)
  const size_t step = (size_t{1} << power) / StepsPerDoubling;
  const size_t steps = (size - (size_t{1} << power) + step - 1) / step;  // 1 ... 8
  return GranuleClasses + static_cast<size_t>(power - GranuleLimitBits) * StepsPerDoubling + steps - 1;
}

size_t classBytes(size_t index) {
  if (index < GranuleClasses) return (index + 1) * SmallGranule;
  const size_t above = index - GranuleClasses;
  const size_t base = size_t{1} << (GranuleLimitBits + above / StepsPerDoubling);
  return base + base / StepsPerDoubling * (above % StepsPerDoubling + 1);
}

// What a 64 KB region of the address space holds.
constexpr uint8_t Foreign = 0, Large = 1, PoolFirstClass = 2;  // pools: 2 + size class

// The region map: one byte per region of the user address space (47 bits on 64-bit
// Windows), in leaves of 64 K regions (4 GB) made when first needed. Entries are
// written under the lock; a block's entry is written before the block is handed out,
// so whoever frees the block reads it without the lock.
constexpr int AddressBits = sizeof(void*) == 8 ? 47 : 32;
constexpr int LeafBits = 16;
constexpr size_t Leaves = size_t{1} << (AddressBits - RegionBits - LeafBits);
constexpr size_t LeafSize = size_t{1} << LeafBits;
constinit std::atomic<uint8_t*> regionMap[Leaves] = {};

void* newRegion(size_t bytes) {
  if (!ceiling::fits(bytes)) return nullptr;
  void* region = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (region) ceiling::add(bytes);
  return region;
}
void freeRegion(void* region, size_t bytes) {
  VirtualFree(region, 0, MEM_RELEASE);
  ceiling::subtract(bytes);
}

uint8_t regionKind(const void* p) {
  const uintptr_t region = reinterpret_cast<uintptr_t>(p) >> RegionBits;
  if (region / LeafSize >= Leaves) return Foreign;
  uint8_t* leaf = regionMap[region / LeafSize].load(std::memory_order_acquire);
  return leaf ? std::atomic_ref<uint8_t>(leaf[region % LeafSize]).load(std::memory_order_relaxed) : Foreign;
}

// Called under the lock. False when the map cannot hold the region.
bool setRegionKind(const void* p, uint8_t kind) {
  const uintptr_t region = reinterpret_cast<uintptr_t>(p) >> RegionBits;
  if (region / LeafSize >= Leaves) return false;
  uint8_t* leaf = regionMap[region / LeafSize].load(std::memory_order_relaxed);
  if (!leaf) {
    leaf = static_cast<uint8_t*>(newRegion(LeafSize));
    if (!leaf) return false;
    regionMap[region / LeafSize].store(leaf, std::memory_order_release);
  }
  std::atomic_ref<uint8_t>(leaf[region % LeafSize]).store(kind, std::memory_order_relaxed);
  return true;
}

struct LargeHeader {
  size_t capacity;  // bytes usable after the header
};

struct FreeBlock {
  FreeBlock* next;
};

// The kept blocks. Other threads than the script's allocate too, rarely and briefly, so
// a spin lock does; being a plain object, it works before any constructor and after
// every destructor has run.
struct Kept {
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  LargeHeader* large[KeptSlots] = {};
  size_t largeBytes = 0;
  // The pools, per size class: the free blocks, and what is left of the newest chunk.
  FreeBlock* freeBlocks[SizeClasses] = {};
  char* carve[SizeClasses] = {};
  char* carveEnd[SizeClasses] = {};
};
constinit Kept kept;

struct KeptGuard {
  KeptGuard() {
    while (kept.busy.test_and_set(std::memory_order_acquire)) SwitchToThread();
  }
  ~KeptGuard() { kept.busy.clear(std::memory_order_release); }
};

void* smallBlock(size_t size) {
  const size_t index = sizeClassOf(size);
  const size_t bytes = classBytes(index);
  const KeptGuard guard;
  if (FreeBlock* block = kept.freeBlocks[index]) {
    kept.freeBlocks[index] = block->next;
    return block;
  }
  if (static_cast<size_t>(kept.carveEnd[index] - kept.carve[index]) < bytes) {
    char* chunk = static_cast<char*>(newRegion(RegionSize));
    if (!chunk) return nullptr;
    if (!setRegionKind(chunk, static_cast<uint8_t>(PoolFirstClass + index))) {
      freeRegion(chunk, RegionSize);
      return nullptr;
    }
    kept.carve[index] = chunk;
    kept.carveEnd[index] = chunk + RegionSize;
  }
  void* block = kept.carve[index];
  kept.carve[index] += bytes;
  return block;
}

void releaseSmallBlock(void* p, uint8_t kind) {
  const size_t index = kind - PoolFirstClass;
  const KeptGuard guard;
  auto* block = static_cast<FreeBlock*>(p);
  block->next = kept.freeBlocks[index];
  kept.freeBlocks[index] = block;
}

void* largeBlock(size_t size) {
  {
    // The smallest kept block that fits, unless it is more than twice the size.
    const KeptGuard guard;
    int best = -1;
    for (int i = 0; i < KeptSlots; ++i) {
      const LargeHeader* h = kept.large[i];
      if (h && h->capacity >= size && h->capacity / 2 <= size &&
          (best < 0 || h->capacity < kept.large[best]->capacity)) {
        best = i;
      }
    }
    if (best >= 0) {
      LargeHeader* h = kept.large[best];
      kept.large[best] = nullptr;
      kept.largeBytes -= h->capacity;
      return reinterpret_cast<char*>(h) + LargeHeaderBytes;
    }
  }
  if (size > SIZE_MAX - LargeHeaderBytes - RegionSize) return nullptr;
  const size_t total = (size + LargeHeaderBytes + RegionSize - 1) / RegionSize * RegionSize;
  auto* header = static_cast<LargeHeader*>(newRegion(total));
  if (!header) return nullptr;
  {
    const KeptGuard guard;
    if (!setRegionKind(header, Large)) {
      freeRegion(header, total);
      return nullptr;
    }
  }
  header->capacity = total - LargeHeaderBytes;
  return reinterpret_cast<char*>(header) + LargeHeaderBytes;
}

void releaseLargeBlock(void* p) {
  auto* header = reinterpret_cast<LargeHeader*>(static_cast<char*>(p) - LargeHeaderBytes);
  const KeptGuard guard;
  if (kept.largeBytes + header->capacity <= KeptBytesLimit) {
    for (LargeHeader*& slot : kept.large) {
      if (!slot) {
        slot = header;
        kept.largeBytes += header->capacity;
        return;
      }
    }
  }
  setRegionKind(header, Foreign);
  freeRegion(header, header->capacity + LargeHeaderBytes);
}

// Gives every kept large block back to the system; false when none was kept.
bool releaseKeptBlocks() {
  LargeHeader* released[KeptSlots] = {};
  {
    const KeptGuard guard;
    if (kept.largeBytes == 0) return false;
    for (int i = 0; i < KeptSlots; ++i) {
      released[i] = kept.large[i];
      kept.large[i] = nullptr;
      if (released[i]) setRegionKind(released[i], Foreign);
    }
    kept.largeBytes = 0;
  }
  for (LargeHeader* header : released) {
    if (header) freeRegion(header, header->capacity + LargeHeaderBytes);
  }
  return true;
}

// The C library's blocks are counted by the size it reports for them.
void* libraryBlock(size_t size) {
  if (size == 0) size = 1;
  if (!ceiling::fits(size)) return nullptr;
  void* p = std::malloc(size);
  if (p) ceiling::add(_msize(p));
  return p;
}

void releaseLibraryBlock(void* p) {
  ceiling::subtract(_msize(p));
  std::free(p);
}

void* allocate(size_t size) {
  for (;;) {
    // Whatever the pools and the kept blocks cannot give comes from the C library.
    void* p = size <= SmallMaximum ? smallBlock(size) : size >= LargeMinimum ? largeBlock(size) : nullptr;
    if (!p) p = libraryBlock(size);
    if (p) return p;
    if (releaseKeptBlocks()) continue;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void release(void* p) noexcept {
  if (!p) return;
  const uint8_t kind = regionKind(p);
  if (kind >= PoolFirstClass) {
    releaseSmallBlock(p, kind);
  } else if (kind == Large) {
    releaseLargeBlock(p);
  } else {
    releaseLibraryBlock(p);
  }
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
