#include "core/memory_ceiling.h"

#include <algorithm>

#include "core/platform.h"

namespace zarnik::memory_ceiling {

uint64_t defaultCeiling(uint64_t physicalMemoryBytes, uint64_t addressSpaceBytes) {
  uint64_t ceiling = DefaultMaximum;
  if (physicalMemoryBytes != 0) ceiling = std::min(ceiling, physicalMemoryBytes / 2);
  if (addressSpaceBytes != 0) ceiling = std::min(ceiling, addressSpaceBytes / 4 * 3);
  return ceiling;
}

uint64_t machineDefaultCeiling() {
  return defaultCeiling(platform::physicalMemoryBytes(), platform::addressSpaceBytes());
}

}  // namespace zarnik::memory_ceiling
