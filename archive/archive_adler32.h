// Adler-32, the checksum of the archive trailer, computed incrementally so that the
// reader can check a whole executable in 64 KiB blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarnik {

class Adler32 {
 public:
  void update(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
      // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the
      // reduction, so the expensive modulo runs once per run instead of per byte.
      size_t run = size < SafeBytes ? size : SafeBytes;
      size -= run;
      while (run-- > 0) {
        low_ += *bytes++;
        high_ += low_;
      }
      low_ %= Modulus;
      high_ %= Modulus;
    }
  }

  // The same as update() with count copies of one byte, in constant time (a screen
  // checksum feeds long runs of the value that pixels off the screen read as).
  void updateRepeated(uint8_t byte, uint64_t count) {
    // After n equal bytes v: low += n*v, high += n*low + v*n*(n+1)/2. Only n modulo
    // 2*Modulus matters, which keeps the products within 64 bits.
    const uint64_t n = count % (2 * uint64_t{Modulus});
    const uint64_t triangle = n * (n + 1) / 2 % Modulus;
    const uint64_t newHigh = (high_ + n % Modulus * low_ + byte * triangle) % Modulus;
    low_ = static_cast<uint32_t>((low_ + n % Modulus * byte) % Modulus);
    high_ = static_cast<uint32_t>(newHigh);
  }

  // The sums of a run of bytes on its own (both starting at 0): the sum of the bytes
  // and the sum of the running byte sums after each byte. Adding bytes one at a time
  // stays within 32 bits for SafeBytes bytes after a reduce().
  struct Sums {
    uint32_t bytes = 0;
    uint32_t running = 0;
    void reduce() {
      bytes %= Modulus;
      running %= Modulus;
    }
  };
  static constexpr size_t SafeBytes = 5552;

  // The same as update() with the run of length bytes whose sums (reduced) are given:
  // the run's bytes each add the checksum's low sum as it stood before the run to the
  // high sum, besides their own running sums.
  void append(const Sums& run, uint64_t length) {
    const uint64_t before = low_;
    low_ = static_cast<uint32_t>((before + run.bytes) % Modulus);
    high_ = static_cast<uint32_t>((high_ + length % Modulus * before + run.running) % Modulus);
  }

  uint32_t value() const { return high_ << 16 | low_; }

 private:
  static constexpr uint32_t Modulus = 65521;
  uint32_t low_ = 1;
  uint32_t high_ = 0;
};

}  // namespace zarnik
