#include "system/read_pacer.h"

#include <algorithm>

namespace zarnik {
namespace {

using namespace std::chrono_literals;

// Whole blocks pay once the transfer brings a block within this time.
constexpr auto BlockTime = 10ms;
// ... and stop when a block took more than this (a little slack, so that one late
// wake-up of a loaded machine does not switch back and forth).
constexpr auto SlowBlockTime = 2 * BlockTime;
// The rate of the transfer is judged over at least this long.
constexpr auto Window = 50ms;

}  // namespace

uint32_t ReadPacer::readSize(uint32_t available) const {
  if (wholeBlocks_ || available == 0) return BlockSize;
  return std::min(available, BlockSize);
}

void ReadPacer::received(uint32_t bytes, Clock::time_point now) {
  const auto sinceLast = now - lastRead_;
  lastRead_ = now;
  if (wholeBlocks_) {
    if (sinceLast > SlowBlockTime) {
      wholeBlocks_ = false;
      windowStart_ = now;
      windowBytes_ = 0;
    }
    return;
  }
  windowBytes_ += bytes;
  const auto elapsed = now - windowStart_;
  if (elapsed < Window) return;
  // The window brought a block per BlockTime or more (compared without dividing).
  using std::chrono::microseconds;
  const auto windowMicros = static_cast<uint64_t>(std::chrono::duration_cast<microseconds>(elapsed).count());
  const auto blockMicros = static_cast<uint64_t>(microseconds(BlockTime).count());
  wholeBlocks_ = windowBytes_ * blockMicros >= uint64_t{BlockSize} * windowMicros;
  windowStart_ = now;
  windowBytes_ = 0;
}

}  // namespace zarnik
