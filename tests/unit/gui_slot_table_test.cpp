// Control slots: IDs come from slots, so the order in which slots are handed out and
// taken back is what scripts see as control IDs.
#include <doctest/doctest.h>

#include "gui/slot_table.h"

using namespace zarnik;

namespace {

struct Record {
  int tag = 0;
};

}  // namespace

TEST_CASE("slots are handed out upward from 3 and freed ones below the highest wait for the last slot") {
  SlotTable<Record> table;
  CHECK(table.highest() == 0);
  CHECK(table.allocate() == 3);
  CHECK(table.allocate() == 4);
  CHECK(table.allocate() == 5);
  table.release(4);
  CHECK(table.at(4) == nullptr);
  CHECK(table.allocate() == 6);  // 4 is not reused yet

  // Releasing the highest slot lowers it to the highest still in use, skipping gaps.
  table.release(6);
  table.release(5);
  CHECK(table.highest() == 3);
  CHECK(table.allocate() == 4);
  table.release(4);
  table.release(3);
  CHECK(table.highest() == 0);
  CHECK(table.allocate() == 3);
}

TEST_CASE("a full table reuses the lowest free slot and refuses once every slot is used") {
  SlotTable<Record> table;
  for (int expected = 3; expected <= 4098; ++expected) REQUIRE(table.allocate() == expected);
  CHECK(table.allocate() == -1);
  table.release(100);
  table.release(50);
  CHECK(table.allocate() == 50);
  CHECK(table.allocate() == 100);
  CHECK(table.allocate() == -1);
  // Freeing the last slot lets allocation continue upward from the new highest.
  table.release(4098);
  CHECK(table.highest() == 4097);
  CHECK(table.allocate() == 4098);
}

TEST_CASE("at names only slots in use within 3 and the highest") {
  SlotTable<Record> table;
  const int slot = table.allocate();
  table.at(slot)->tag = 7;
  CHECK(table.at(slot)->tag == 7);
  for (int outside : {-1, 0, 1, 2, 4, 4098, 4099, 100000}) CHECK(table.at(outside) == nullptr);
  table.release(2);  // nothing there: no effect
  table.release(slot);
  table.release(slot);
  CHECK(table.highest() == 0);
}

TEST_CASE("takeAll empties the table and hands over every record") {
  SlotTable<Record> table;
  for (int i = 0; i < 5; ++i) table.at(table.allocate())->tag = i;
  table.release(5);
  auto taken = table.takeAll();
  CHECK(taken.size() == 4);
  CHECK(taken.front()->tag == 4);  // highest first
  CHECK(table.highest() == 0);
  CHECK(table.at(3) == nullptr);
  CHECK(table.allocate() == 3);
}
