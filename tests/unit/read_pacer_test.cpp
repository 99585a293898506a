// How much a download's reads ask for: what has arrived while the transfer is slow,
// whole blocks once it is fast, and back when a block comes late; never across a
// block boundary of the file.
#include <doctest/doctest.h>

#include <chrono>

#include "system/read_pacer.h"

using namespace zarnik;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t Block = ReadPacer::BlockSize;

// Feeds the pacer `reads` reads of `bytes` each, `gap` apart, from `at` on.
ReadPacer::Clock::time_point feed(ReadPacer& pacer, ReadPacer::Clock::time_point at, int reads, uint32_t bytes,
                                  ReadPacer::Clock::duration gap) {
  for (int i = 0; i < reads; ++i) {
    at += gap;
    pacer.received(bytes, at);
  }
  return at;
}

}  // namespace

TEST_CASE("a new download reads what has arrived, at most a block") {
  const ReadPacer pacer(ReadPacer::Clock::now());
  CHECK_FALSE(pacer.wantsWholeBlocks());
  CHECK(pacer.readSize(4096) == 4096);
  CHECK(pacer.readSize(Block + 1) == Block);
  // nothing known to have arrived: a whole block, which finds the end or waits
  CHECK(pacer.readSize(0) == Block);
}

TEST_CASE("reads end on block boundaries, so that the file is written in aligned blocks") {
  auto at = ReadPacer::Clock::now();
  ReadPacer pacer(at);
  at = feed(pacer, at, 1, 7956, 100us);
  CHECK(pacer.readSize(8192) == 8192);
  at = feed(pacer, at, 7, 8192, 100us);
  REQUIRE_FALSE(pacer.wantsWholeBlocks());
  CHECK(pacer.readSize(8192) == Block - 7956 - 7 * 8192);
  feed(pacer, at, 1, Block - 7956 - 7 * 8192, 100us);
  REQUIRE(pacer.wantsWholeBlocks());
  CHECK(pacer.readSize(0) == Block);
}

TEST_CASE("the pace of the transfer decides between what has arrived and whole blocks") {
  struct Case {
    const char* what;
    int bursts;
    ReadPacer::Clock::duration pause;  // before each burst
    int reads;                         // of each burst, 100 us apart
    uint32_t bytes;                    // of each read
    bool wholeBlocks;
  };
  const Case cases[] = {
      {"4 KiB every 100 ms stays with what has arrived", 10, 100ms, 1, 4096, false},
      {"so do 32 KiB pieces every 100 ms, read in 8 KiB", 10, 100ms, 4, 8192, false},
      {"8 KiB every 100 us takes whole blocks after a block", 1, 0ms, 8, 8192, true},
      {"seven reads of 8 KiB are not a block yet", 1, 0ms, 7, 8192, false},
      {"a block in one read 10 ms after the one before", 3, 10ms, 1, Block, true},
      {"not 11 ms after", 3, 11ms, 1, Block, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    auto at = ReadPacer::Clock::now();
    ReadPacer pacer(at);
    for (int i = 0; i < c.bursts; ++i) {
      at = feed(pacer, at + c.pause, 1, c.bytes, 0us);
      at = feed(pacer, at, c.reads - 1, c.bytes, 100us);
    }
    CHECK(pacer.wantsWholeBlocks() == c.wholeBlocks);
    CHECK(pacer.readSize(4096) == (c.wholeBlocks ? Block : 4096));
  }
}

TEST_CASE("whole blocks stop when one comes late and start again when the transfer is fast") {
  const auto start = ReadPacer::Clock::now();
  ReadPacer pacer(start);
  auto at = feed(pacer, start, 8, 8192, 100us);
  REQUIRE(pacer.wantsWholeBlocks());
  at = feed(pacer, at, 5, Block, 15ms);
  CHECK_MESSAGE(pacer.wantsWholeBlocks(), "a block within twice the block time is late, not slow");
  at = feed(pacer, at, 1, Block, 1600ms);
  CHECK_FALSE(pacer.wantsWholeBlocks());
  at = feed(pacer, at, 10, 4096, 100ms);
  CHECK_FALSE(pacer.wantsWholeBlocks());
  feed(pacer, at, 8, 8192, 100us);
  CHECK(pacer.wantsWholeBlocks());
}
