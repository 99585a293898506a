// RegexStateMemo: the matcher's remembered states, as tables of 64-bit values indexed
// by text position. A table stands for one kind of state of one pattern element in one
// context. The first tables made get a directory of pages covering the whole text;
// when a pattern's counted repetitions multiply the contexts into thousands of tables,
// the rest spill into one hash of single values (such tables are used sparsely). States
// before the current start position are released as the search moves on, and the
// memory in use is counted against a limit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zarnik {

struct RegexTableKey {
  uint64_t high;
  uint64_t low;
  bool operator==(const RegexTableKey&) const = default;
};

class RegexStateMemo {
 public:
  RegexStateMemo(int32_t textLength, size_t byteLimit);

  // The table of a key, or -1 when there is none yet.
  int32_t findTable(const RegexTableKey& key);
  // The table of a key, created when missing.
  int32_t table(const RegexTableKey& key);

  // 0 when nothing is remembered for the position.
  int64_t get(int32_t table, int32_t position);
  // False when remembering it would pass the memory limit.
  bool set(int32_t table, int32_t position, int64_t value);

  // States before `position` will not be asked for again.
  void forgetBefore(int32_t position);

 private:
  static constexpr int PageBits = 6;
  static constexpr int32_t PageSize = 1 << PageBits;
  using Page = std::array<int64_t, PageSize>;

  struct KeyHash {
    size_t operator()(const RegexTableKey& key) const {
      const uint64_t mixed = (key.high * 0x9E3779B97F4A7C15ull) ^ (key.low * 0xC2B2AE3D27D4EB4Full);
      return static_cast<size_t>(mixed ^ (mixed >> 31));
    }
  };
  struct Directory {
    std::vector<std::unique_ptr<Page>> pages;
    size_t firstLivePage = 0;
  };
  struct CachedKey {
    RegexTableKey key{};
    int32_t id = -1;
  };

  static uint64_t spilledKey(int32_t table, int32_t position) {
    return (static_cast<uint64_t>(table) << 32) | static_cast<uint32_t>(position);
  }

  size_t pagesPerTable_;
  size_t byteLimit_;
  size_t bytes_ = 0;
  std::unordered_map<RegexTableKey, int32_t, KeyHash> ids_;
  std::array<CachedKey, 4096> recentKeys_{};
  std::vector<Directory> directories_;  // the first tables; the others are spilled
  std::unordered_map<uint64_t, int64_t> spilled_;
  size_t spilledAtLastSweep_ = 0;
  int32_t forgottenBefore_ = 0;
};

}  // namespace zarnik
