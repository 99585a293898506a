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

}  // namespace

uint32_t ReadPacer::readSize(uint32_t available) const {
  const auto toBoundary = static_cast<uint32_t>(BlockSize - total_ % BlockSize);
  if (wholeBlocks_ || available == 0) return toBoundary;
  return std::min(available, toBoundary);
}

void ReadPacer::received(uint32_t bytes, Clock::time_point now) {
  // The bytes of this read arrived since the one before.
  const Clock::time_point previous = lastRead_;
  lastRead_ = now;
  total_ += bytes;
  if (wholeBlocks_) {
    if (now - previous > SlowBlockTime) {
      wholeBlocks_ = false;
      windowStart_ = now;
      windowBytes_ = 0;
    }
    return;
  }
  if (now - windowStart_ > BlockTime) {
    windowStart_ = previous;
    windowBytes_ = 0;
  }
  windowBytes_ += bytes;
  wholeBlocks_ = windowBytes_ >= BlockSize && now - windowStart_ <= BlockTime;
  if (wholeBlocks_) windowBytes_ = 0;
}

}  // namespace zarnik
