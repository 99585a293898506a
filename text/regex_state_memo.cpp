// The state tables of the regular-expression matcher. The lookups sit on the matcher's
// hot path, so recently used table keys are cached in front of their hash, and the
// sparse states live in a flat hash rather than in nodes of their own.
#include "text/regex_state_memo.h"

#include <algorithm>
#include <iterator>

namespace zarnik {

namespace {
// What a table and its key cost beside their states, for the memory count.
constexpr size_t TableBytes = 48 + sizeof(void*) * 8;
// A sparse table turns dense when at least this share of the page slots it would need
// would hold states.
constexpr size_t DenseShare = 4;  // one state in four slots
}  // namespace

RegexStateMemo::RegexStateMemo(size_t byteLimit, size_t keyCacheSize)
    : byteLimit_(byteLimit), recentKeys_(keyCacheSize) {}

int32_t RegexStateMemo::findTable(const RegexTableKey& key) {
  CachedKey& slot = recentKeys_[KeyHash{}(key) & (recentKeys_.size() - 1)];
  if (slot.id >= 0 && slot.key == key) return slot.id;
  const auto it = ids_.find(key);
  if (it == ids_.end()) return -1;
  slot = {key, it->second};
  return it->second;
}

int32_t RegexStateMemo::table(const RegexTableKey& key) {
  const int32_t found = findTable(key);
  if (found >= 0) return found;
  const auto id = static_cast<int32_t>(tables_.size());
  ids_.emplace(key, id);
  tables_.emplace_back();
  bytes_ += TableBytes;
  return id;
}

size_t RegexStateMemo::slotOf(uint64_t key) const {
  uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
  mixed ^= mixed >> 29;
  return static_cast<size_t>(mixed) & (slots_.size() - 1);
}

int64_t RegexStateMemo::get(int32_t id, int32_t position) const {
  const Table& t = tables_[static_cast<size_t>(id)];
  if (t.dense) {
    const size_t page = static_cast<size_t>(position) >> PageBits;
    if (page < t.basePage || page - t.basePage >= t.pages.size()) return 0;
    const Page* p = t.pages[page - t.basePage].get();
    return p ? (*p)[static_cast<size_t>(position & (PageSize - 1))] : 0;
  }
  if (slots_.empty()) return 0;
  const uint64_t key = sparseKey(id, position);
  for (size_t s = slotOf(key);; s = (s + 1) & (slots_.size() - 1)) {
    if (slots_[s].key == key) return slots_[s].value;
    if (slots_[s].key == EmptyKey) return 0;
  }
}

bool RegexStateMemo::set(int32_t id, int32_t position, int64_t value) {
  Table& t = tables_[static_cast<size_t>(id)];
  return t.dense ? setDense(t, position, value) : setSparse(t, id, position, value);
}

bool RegexStateMemo::growSparse() {
  const size_t capacity = slots_.empty() ? 1024 : slots_.size() * 2;
  const size_t added = (capacity - slots_.size()) * sizeof(Slot);
  if (bytes_ + added > byteLimit_) return false;
  std::vector<Slot> old(capacity, Slot{EmptyKey, 0});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.key == EmptyKey) continue;
    size_t s = slotOf(slot.key);
    while (slots_[s].key != EmptyKey) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = slot;
  }
  bytes_ += added;
  return true;
}

bool RegexStateMemo::setSparse(Table& t, int32_t id, int32_t position, int64_t value) {
  const uint64_t key = sparseKey(id, position);
  if (!slots_.empty()) {
    for (size_t s = slotOf(key);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s].key == key) {
        slots_[s].value = value;
        return true;
      }
      if (slots_[s].key == EmptyKey) break;
    }
  }
  if ((sparseCount_ + 1) * 2 > slots_.size() && !growSparse()) return false;
  if (bytes_ + sizeof(int32_t) > byteLimit_) return false;
  size_t s = slotOf(key);
  while (slots_[s].key != EmptyKey) s = (s + 1) & (slots_.size() - 1);
  slots_[s] = {key, value};
  ++sparseCount_;
  t.positions.push_back(position);
  bytes_ += sizeof(int32_t);
  if (t.positions.size() < t.nextDensityCheck) return true;
  // Dense when the states would fill enough of the pages they need.
  std::vector<int32_t> pages(t.positions);
  for (int32_t& p : pages) p >>= PageBits;
  std::sort(pages.begin(), pages.end());
  const size_t distinct = static_cast<size_t>(std::unique(pages.begin(), pages.end()) - pages.begin());
  if (distinct * PageSize <= DenseShare * t.positions.size()) return makeDense(t, id);
  t.nextDensityCheck *= 2;
  return true;
}

bool RegexStateMemo::makeDense(Table& t, int32_t id) {
  std::vector<int32_t> positions;
  positions.swap(t.positions);
  bytes_ -= positions.size() * sizeof(int32_t);
  t.dense = true;
  denseTables_.push_back(id);
  for (const int32_t position : positions) {
    // Take the state out of the hash: backward-shift deletion keeps the probe chains whole.
    const uint64_t key = sparseKey(id, position);
    size_t s = slotOf(key);
    while (slots_[s].key != key && slots_[s].key != EmptyKey) s = (s + 1) & (slots_.size() - 1);
    if (slots_[s].key != key) continue;  // released by a sweep meanwhile
    const int64_t value = slots_[s].value;
    size_t hole = s;
    for (size_t j = (s + 1) & (slots_.size() - 1); slots_[j].key != EmptyKey; j = (j + 1) & (slots_.size() - 1)) {
      const size_t home = slotOf(slots_[j].key);
      // The entry at j may move into the hole unless its home lies cyclically in (hole, j].
      const bool homeBetween = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (!homeBetween) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole].key = EmptyKey;
    --sparseCount_;
    if (!setDense(t, position, value)) return false;
  }
  return true;
}

bool RegexStateMemo::setDense(Table& t, int32_t position, int64_t value) {
  const size_t page = static_cast<size_t>(position) >> PageBits;
  if (t.pages.empty()) {
    t.basePage = page;
    t.firstLive = 0;
  }
  if (page < t.basePage) {
    // Below the stretch covered so far (a state before the ones made first).
    const size_t added = t.basePage - page;
    if (bytes_ + added * sizeof(void*) > byteLimit_) return false;
    std::vector<std::unique_ptr<Page>> grown(added);
    grown.insert(grown.end(), std::make_move_iterator(t.pages.begin()), std::make_move_iterator(t.pages.end()));
    t.pages.swap(grown);
    t.basePage = page;
    t.firstLive = 0;
    bytes_ += added * sizeof(void*);
  }
  const size_t index = page - t.basePage;
  if (index >= t.pages.size()) {
    const size_t added = index + 1 - t.pages.size();
    if (bytes_ + added * sizeof(void*) > byteLimit_) return false;
    t.pages.resize(index + 1);
    bytes_ += added * sizeof(void*);
  }
  std::unique_ptr<Page>& p = t.pages[index];
  if (!p) {
    if (bytes_ + sizeof(Page) > byteLimit_) return false;
    p = std::make_unique<Page>();
    p->fill(0);
    bytes_ += sizeof(Page);
    if (index < t.firstLive) t.firstLive = index;
  }
  (*p)[static_cast<size_t>(position & (PageSize - 1))] = value;
  return true;
}

void RegexStateMemo::forgetBefore(int32_t position) {
  if (position <= forgottenBefore_) return;
  const size_t oldLivePage = static_cast<size_t>(forgottenBefore_) >> PageBits;
  forgottenBefore_ = position;
  const size_t livePage = static_cast<size_t>(position) >> PageBits;
  if (livePage != oldLivePage) {
    for (const int32_t id : denseTables_) {
      Table& t = tables_[static_cast<size_t>(id)];
      while (t.firstLive < t.pages.size() && t.basePage + t.firstLive < livePage) {
        if (t.pages[t.firstLive]) {
          t.pages[t.firstLive].reset();
          bytes_ -= sizeof(Page);
        }
        ++t.firstLive;
      }
      // Drop the directory's released front once it is most of it.
      if (t.firstLive >= 64 && 2 * t.firstLive >= t.pages.size()) {
        t.pages.erase(t.pages.begin(), t.pages.begin() + static_cast<ptrdiff_t>(t.firstLive));
        bytes_ -= t.firstLive * sizeof(void*);
        t.basePage += t.firstLive;
        t.firstLive = 0;
      }
    }
  }
  // Sweeping the hash costs a pass over all of it, so it waits until the hash has
  // doubled since the last sweep: the cost stays proportional to the states made.
  if (sparseCount_ >= 2 * sparseAtLastSweep_ + 4096) sweepSparse(position);
}

void RegexStateMemo::sweepSparse(int32_t position) {
  std::vector<Slot> old(slots_.size(), Slot{EmptyKey, 0});
  old.swap(slots_);
  sparseCount_ = 0;
  for (const Slot& slot : old) {
    if (slot.key == EmptyKey || static_cast<int32_t>(slot.key & 0xffffffff) < position) continue;
    size_t s = slotOf(slot.key);
    while (slots_[s].key != EmptyKey) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = slot;
    ++sparseCount_;
  }
  for (Table& t : tables_) {
    if (t.dense) continue;
    const size_t before = t.positions.size();
    t.positions.erase(std::remove_if(t.positions.begin(), t.positions.end(),
                                     [position](int32_t p) { return p < position; }),
                      t.positions.end());
    bytes_ -= (before - t.positions.size()) * sizeof(int32_t);
  }
  sparseAtLastSweep_ = sparseCount_;
}

}  // namespace zarnik
