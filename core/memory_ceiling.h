// The run-time's memory ceiling: the most its blocks may take from the system. The
// allocators that count (the Windows run-time's host/memory_blocks_win32.cpp and the
// native runner's host/memory_blocks_native.cpp) add what they take and subtract what
// they give back, and refuse a block that would pass the ceiling; a refused block
// takes the out-of-memory path like one the system refused ("Error allocating
// memory.", exit code 1). Where nothing counts (unit tests, fuzzers) it has no effect.
//
// Plain atomics, zero before any constructor runs: allocations made while the
// program starts are counted too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zarnik::memory_ceiling {

inline constexpr uint64_t Mebibyte = uint64_t{1} << 20;
inline constexpr uint64_t DefaultMaximum = uint64_t{4} << 30;

// The ceiling a run gets unless it is packed (or started) with one of its own: the
// smaller of 4 GiB and half of the machine's memory, and at most three quarters of the
// process's address space (a 32-bit process's 2 GiB leave 1.5 GiB, so that the ceiling
// stops a script before the address space runs out under the system's own calls).
// A size given as 0 is unknown and left out.
uint64_t defaultCeiling(uint64_t physicalMemoryBytes, uint64_t addressSpaceBytes);
// That default for this machine and process (what the entry points start with).
uint64_t machineDefaultCeiling();

namespace detail {
inline constinit std::atomic<uint64_t> ceilingBytes{0};
inline constinit std::atomic<uint64_t> usedBytes{0};
inline constinit std::atomic<bool> lifted{false};
}  // namespace detail

// A ceiling of 0 refuses nothing.
inline void setCeiling(uint64_t bytes) { detail::ceilingBytes.store(bytes, std::memory_order_relaxed); }
inline uint64_t ceiling() { return detail::ceilingBytes.load(std::memory_order_relaxed); }

// Whether `bytes` more would stay within the ceiling. Nothing is taken: the allocator
// adds what it got once it has it.
inline bool fits(uint64_t bytes) {
  const uint64_t limit = detail::ceilingBytes.load(std::memory_order_relaxed);
  if (limit == 0 || detail::lifted.load(std::memory_order_relaxed)) return true;
  const uint64_t used = detail::usedBytes.load(std::memory_order_relaxed);
  return used <= limit && bytes <= limit - used;
}
inline void add(uint64_t bytes) { detail::usedBytes.fetch_add(bytes, std::memory_order_relaxed); }
inline void subtract(uint64_t bytes) { detail::usedBytes.fetch_sub(bytes, std::memory_order_relaxed); }
inline uint64_t inUse() { return detail::usedBytes.load(std::memory_order_relaxed); }

// From now on nothing is refused: the out-of-memory path is reporting and ending.
inline void lift() { detail::lifted.store(true, std::memory_order_relaxed); }

}  // namespace zarnik::memory_ceiling
