// How much each read of a download asks for. A read of the internet library waits
// until it has as many bytes as it asked for (or the content ends), so a large read
// on a slow connection would hold the count of bytes read still for as long as the
// block takes to fill. While the transfer is slow, the pacer asks for what has
// already arrived; once a whole block has arrived within a few milliseconds (where
// the per-call cost of the library, not the waiting, limits the transfer), it asks
// for whole blocks, and goes back when a block takes long.
#pragma once

#include <chrono>
#include <cstdint>

namespace zarnik {

class ReadPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr uint32_t BlockSize = 64 * 1024;

  explicit ReadPacer(Clock::time_point start) : windowStart_(start), lastRead_(start) {}

  // True when the next read takes a whole block without asking what has arrived.
  bool wantsWholeBlocks() const { return wholeBlocks_; }

  // The size of the next read when `available` bytes have arrived: all of them, at
  // most a block; a block when nothing is known to have arrived (the library cannot
  // tell, or the content has ended: the read then finds out which). A read never
  // crosses a multiple of the block size: the file is written in aligned blocks,
  // which the file system takes faster than blocks that start inside a page.
  uint32_t readSize(uint32_t available) const;

  // A read brought `bytes` at `now`.
  void received(uint32_t bytes, Clock::time_point now);

 private:
  Clock::time_point windowStart_;
  Clock::time_point lastRead_;
  uint64_t windowBytes_ = 0;
  uint64_t total_ = 0;
  bool wholeBlocks_ = false;
};

}  // namespace zarnik
