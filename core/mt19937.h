// Mt19937: the standard Mersenne Twister generator (32-bit, period 2^19937 - 1) with
// the usual one-word seeding and tempering. The archive scrambler and Random both use
// it; the archive format depends on its exact output, so the whole generator is
// spelled out here where a reader can check it against the published algorithm.
#pragma once

#include <array>
#include <cstdint>

namespace zarnik {

class Mt19937 {
 public:
  explicit Mt19937(uint32_t seedValue = 5489u) { seed(seedValue); }

  void seed(uint32_t seedValue) {
    state_[0] = seedValue;
    for (uint32_t i = 1; i < StateSize; ++i) {
      state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    }
    index_ = StateSize;
  }

  // The tempered 32-bit output.
  uint32_t next32() {
    if (index_ >= StateSize) twist();
    uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

  // The generator's 31-bit output: the tempered value without its lowest bit.
  uint32_t next31() { return next32() >> 1; }

 private:
  static constexpr uint32_t StateSize = 624;
  static constexpr uint32_t ShiftSize = 397;

  void twist() {
    for (uint32_t i = 0; i < StateSize; ++i) {
      uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % StateSize] & 0x7fffffffu);
      uint32_t next = state_[(i + ShiftSize) % StateSize] ^ (y >> 1);
      if (y & 1u) next ^= 0x9908b0dfu;
      state_[i] = next;
    }
    index_ = 0;
  }

  std::array<uint32_t, StateSize> state_{};
  uint32_t index_ = StateSize;
};

}  // namespace zarnik
