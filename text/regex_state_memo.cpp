// The state tables of the regular-expression matcher. The lookups sit on the matcher's
// hot path, so recently used table keys are cached in front of their hash.
#include "text/regex_state_memo.h"

namespace zarnik {

namespace {
// What a hash node costs, for the memory count.
constexpr size_t HashNodeBytes = 48;
}  // namespace

RegexStateMemo::RegexStateMemo(int32_t textLength, size_t byteLimit)
    : pagesPerTable_((static_cast<size_t>(textLength) >> PageBits) + 1), byteLimit_(byteLimit) {}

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
  const auto id = static_cast<int32_t>(ids_.size());
  ids_.emplace(key, id);
  bytes_ += HashNodeBytes;
  // Directories are cheap beside the pages they point to, but a pattern with
  // thousands of tables must not spend its memory on them: they get an eighth of it.
  const size_t directoryBytes = pagesPerTable_ * sizeof(std::unique_ptr<Page>);
  if (directories_.size() == static_cast<size_t>(id) &&
      (directories_.size() + 1) * directoryBytes <= byteLimit_ / 8) {
    directories_.emplace_back();
    directories_.back().pages.resize(pagesPerTable_);
    directories_.back().firstLivePage = static_cast<size_t>(forgottenBefore_ >> PageBits);
    bytes_ += directoryBytes;
  }
  return id;
}

int64_t RegexStateMemo::get(int32_t table, int32_t position) {
  if (static_cast<size_t>(table) < directories_.size()) {
    const Page* page = directories_[static_cast<size_t>(table)].pages[static_cast<size_t>(position >> PageBits)].get();
    return page ? (*page)[static_cast<size_t>(position & (PageSize - 1))] : 0;
  }
  const auto it = spilled_.find(spilledKey(table, position));
  return it == spilled_.end() ? 0 : it->second;
}

bool RegexStateMemo::set(int32_t table, int32_t position, int64_t value) {
  const auto slot = static_cast<size_t>(position & (PageSize - 1));
  if (static_cast<size_t>(table) < directories_.size()) {
    std::unique_ptr<Page>& page =
        directories_[static_cast<size_t>(table)].pages[static_cast<size_t>(position >> PageBits)];
    if (!page) {
      if (bytes_ + sizeof(Page) > byteLimit_) return false;
      bytes_ += sizeof(Page);
      page = std::make_unique<Page>();
      page->fill(0);
    }
    (*page)[slot] = value;
    return true;
  }
  const auto [it, added] = spilled_.try_emplace(spilledKey(table, position), value);
  if (added) {
    if (bytes_ + HashNodeBytes > byteLimit_) {
      spilled_.erase(it);
      return false;
    }
    bytes_ += HashNodeBytes;
  } else {
    it->second = value;
  }
  return true;
}

void RegexStateMemo::forgetBefore(int32_t position) {
  forgottenBefore_ = position;
  const auto livePage = static_cast<size_t>(position >> PageBits);
  for (Directory& directory : directories_) {
    for (; directory.firstLivePage < livePage; ++directory.firstLivePage) {
      if (directory.pages[directory.firstLivePage]) {
        directory.pages[directory.firstLivePage].reset();
        bytes_ -= sizeof(Page);
      }
    }
  }
  // Sweeping the hash costs a pass over all of it, so it waits until the hash has
  // doubled since the last sweep: the cost stays proportional to the states made.
  if (spilled_.size() < 2 * spilledAtLastSweep_ + 4096) return;
  for (auto it = spilled_.begin(); it != spilled_.end();) {
    if (static_cast<int32_t>(it->first & 0xffffffff) < position) {
      it = spilled_.erase(it);
      bytes_ -= HashNodeBytes;
    } else {
      ++it;
    }
  }
  spilledAtLastSweep_ = spilled_.size();
}

}  // namespace zarnik
