// SlotTable: the control slots of one GUI window. A control's ID is built from its
// slot, so slots are handed out upward (highest + 1) and a freed slot below the
// highest comes back only once the table has reached its last slot; a script that
// deletes and recreates controls therefore sees fresh IDs for a long time.
//
// The records are owned here; the vector grows with the highest slot in use, so a
// window with a handful of controls does not carry 4,099 empty entries.
#pragma once

#include <memory>
#include <vector>

#include "core/limits.h"

namespace zarnik {

template <typename Record>
class SlotTable {
 public:
  static constexpr int FirstSlot = FirstGuiControlSlot;
  static constexpr int LastSlot = GuiControlSlots - 1;

  // A fresh record in a new slot; -1 when every slot from 3 to 4098 is in use.
  int allocate() {
    int slot = -1;
    if (highest_ < LastSlot) {
      slot = highest_ < FirstSlot ? FirstSlot : highest_ + 1;
      highest_ = slot;
    } else {
      for (int s = FirstSlot; s <= LastSlot; ++s) {
        if (!records_[static_cast<size_t>(s)]) {
          slot = s;
          break;
        }
      }
      if (slot < 0) return -1;
    }
    if (records_.size() <= static_cast<size_t>(slot)) records_.resize(static_cast<size_t>(slot) + 1);
    records_[static_cast<size_t>(slot)] = std::make_unique<Record>();
    return slot;
  }

  // Frees the record; the highest slot falls to the highest one still in use.
  void release(int slot) {
    if (!at(slot)) return;
    records_[static_cast<size_t>(slot)].reset();
    if (slot != highest_) return;
    int s = slot - 1;
    while (s >= FirstSlot && !records_[static_cast<size_t>(s)]) --s;
    highest_ = s >= FirstSlot ? s : 0;
    records_.resize(static_cast<size_t>(highest_) + 1);
  }

  // The record in the slot, null when the slot is out of range or empty.
  Record* at(int slot) const {
    if (slot < FirstSlot || slot > highest_) return nullptr;
    return records_[static_cast<size_t>(slot)].get();
  }

  // 0 when the table is empty.
  int highest() const { return highest_; }

  // Takes every record out, highest slot first, leaving an empty table. Used when a
  // window goes away, so that a record's own clean-up never sees a half-empty table.
  std::vector<std::unique_ptr<Record>> takeAll() {
    std::vector<std::unique_ptr<Record>> taken;
    for (int s = highest_; s >= FirstSlot; --s) {
      if (records_[static_cast<size_t>(s)]) taken.push_back(std::move(records_[static_cast<size_t>(s)]));
    }
    records_.clear();
    highest_ = 0;
    return taken;
  }

 private:
  std::vector<std::unique_ptr<Record>> records_;
  int highest_ = 0;
};

}  // namespace zarnik
