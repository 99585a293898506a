// The GUI event ring: order, the overflow rule and what a queued event keeps.
#include <doctest/doctest.h>

#include <string>

#include "gui/event_queue.h"

using namespace zarnik;

namespace {

// Pushes numbered events into a GuiEventQueue and checks which ones pop returns, and in which
// order. The function name is made from the code, so an event whose parts were mixed up with
// another's would show. A pop from an empty queue returns false.
GuiEvent eventWithCode(int32_t code) {
  GuiEvent e;
  e.event = code;
  e.function = std::to_string(code);  // a name of its own, to see that it travels with the event
  return e;
}

}  // namespace

TEST_CASE("events come out in order and the queue empties") {
  GuiEventQueue queue;
  GuiEvent out;
  CHECK_FALSE(queue.pop(out));
  queue.push(eventWithCode(3));
  queue.push(eventWithCode(-3));
  REQUIRE(queue.pop(out));
  CHECK(out.event == 3);
  CHECK(out.function == "3");
  REQUIRE(queue.pop(out));
  CHECK(out.event == -3);
  CHECK(queue.empty());
  CHECK_FALSE(queue.pop(out));
}

TEST_CASE("more than 16 unread events keep only the newest 16, oldest first") {
  for (int extra : {1, 5, 16, 40}) {
    INFO(extra, " events over the limit");
    GuiEventQueue queue;
    // The codes start at 100 and the first ones pushed are lost: with extra = 5, 100 to 104 are
    // gone and 105 to 120 come out. With 40, whole fillings of the queue have been overwritten.
    for (int i = 0; i < 16 + extra; ++i) queue.push(eventWithCode(100 + i));
    GuiEvent out;
    for (int i = extra; i < 16 + extra; ++i) {
      REQUIRE(queue.pop(out));
      CHECK(out.event == 100 + i);
    }
    CHECK_FALSE(queue.pop(out));
  }
}

TEST_CASE("the ring keeps working across many wraps") {
  GuiEventQueue queue;
  GuiEvent out;
  // The queue never holds more than two events here, so nothing may be dropped however far its
  // positions have moved on.
  for (int round = 0; round < 1000; ++round) {
    queue.push(eventWithCode(round));
    queue.push(eventWithCode(-round));
    REQUIRE(queue.pop(out));
    CHECK(out.event == round);
    REQUIRE(queue.pop(out));
    CHECK(out.event == -round);
  }
  CHECK(queue.empty());
}
