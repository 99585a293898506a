// RegexStateMemo: the matcher's remembered states, as tables of 64-bit values indexed
// by text position. A table stands for one kind of state of one pattern element in one
// context.
//
// Tables start sparse: their values live in one open-addressing hash shared by all
// tables, which costs a few words per state wherever in the text it lies. A table whose
// states turn out to be packed closely enough becomes dense: pages of consecutive
// positions, reached through a directory that covers only the stretch of text the
// table has used, so a long text costs nothing for the parts a table never touches.
// Patterns whose counted repetitions multiply the contexts make thousands of tables
// with a few states each; they stay in the hash. States before the current start
// position are released as the search moves on, and the memory in use is counted
// against a limit.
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
  // keyCacheSize: entries of the cache of recently used table keys, a power of two.
  RegexStateMemo(size_t byteLimit, size_t keyCacheSize);

  // The table of a key, or -1 when there is none yet.
  int32_t findTable(const RegexTableKey& key);
  // The table of a key, created when missing.
  int32_t table(const RegexTableKey& key);

  // 0 when nothing is remembered for the position.
  int64_t get(int32_t table, int32_t position) const;
  // False when remembering it would pass the memory limit.
  bool set(int32_t table, int32_t position, int64_t value);

  // States before `position` will not be asked for again.
  void forgetBefore(int32_t position);

  size_t bytesInUse() const { return bytes_; }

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
  struct CachedKey {
    RegexTableKey key{};
    int32_t id = -1;
  };
  struct Table {
    bool dense = false;
    std::vector<int32_t> positions;  // while sparse: where it has states, to move them
    size_t nextDensityCheck = 32;
    size_t basePage = 0;             // dense: the page pages[0] stands for
    size_t firstLive = 0;            // dense: pages below this index were released
    std::vector<std::unique_ptr<Page>> pages;
  };
  // The sparse states: key (table << 32 | position), open addressing, linear probing.
  struct Slot {
    uint64_t key;
    int64_t value;
  };
  static constexpr uint64_t EmptyKey = ~uint64_t{0};

  static uint64_t sparseKey(int32_t table, int32_t position) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) | static_cast<uint32_t>(position);
  }
  size_t slotOf(uint64_t key) const;
  bool growSparse();
  bool setSparse(Table& table, int32_t id, int32_t position, int64_t value);
  bool setDense(Table& table, int32_t position, int64_t value);
  bool makeDense(Table& table, int32_t id);
  void sweepSparse(int32_t position);

  size_t byteLimit_;
  size_t bytes_ = 0;
  std::unordered_map<RegexTableKey, int32_t, KeyHash> ids_;
  std::vector<CachedKey> recentKeys_;
  std::vector<Table> tables_;
  std::vector<int32_t> denseTables_;
  std::vector<Slot> slots_;
  size_t sparseCount_ = 0;
  size_t sparseAtLastSweep_ = 0;
  int32_t forgottenBefore_ = 0;
};

}  // namespace zarnik
