// The native runner's global operator new and delete: the C library's blocks, counted
// against the memory ceiling (core/memory_ceiling.h), so that a script run natively
// stops at the same ceiling as the Windows run-time. Linked into zarnik-native alone
// (not into the unit tests or fuzzers, and not into a sanitizer build, whose own
// operator new checks every block).
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "core/memory_ceiling.h"

namespace {

namespace ceiling = zarnik::memory_ceiling;

void* allocate(size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (ceiling::fits(size)) {
      if (void* p = std::malloc(size)) {
        ceiling::add(malloc_usable_size(p));
        return p;
      }
    }
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void release(void* p) noexcept {
  if (!p) return;
  ceiling::subtract(malloc_usable_size(p));
  std::free(p);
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
