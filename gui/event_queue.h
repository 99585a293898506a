// GuiEvent and the queue that carries what users do in script windows to GUIGetMsg
// or to the on-event dispatch. One ring of 16 entries serves every window: when the
// script falls behind, the oldest events are dropped and the newest 16 survive.
//
// Handles are kept as plain numbers: the queue outlives the windows it names (an
// event of a window destroyed meanwhile is still delivered with its old handles).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/limits.h"

namespace zarnik {

// Special event codes; control events carry the control's ID (3 or more) instead.
namespace GuiEventCode {
inline constexpr int32_t None = 0;
inline constexpr int32_t Close = -3;
inline constexpr int32_t Minimize = -4;
inline constexpr int32_t Restore = -5;
inline constexpr int32_t Maximize = -6;
inline constexpr int32_t PrimaryDown = -7;
inline constexpr int32_t PrimaryUp = -8;
inline constexpr int32_t SecondaryDown = -9;
inline constexpr int32_t SecondaryUp = -10;
inline constexpr int32_t MouseMove = -11;
inline constexpr int32_t FirstSpecial = -11;
inline constexpr int32_t LastSpecial = -1;
}  // namespace GuiEventCode

struct GuiEvent {
  int32_t event = GuiEventCode::None;
  std::string function;  // copied when queued: later changes do not reach queued events
  uintptr_t window = 0;
  uintptr_t control = 0;  // 0 for special events and for controls without a window
  int32_t x = 0;          // mouse position in the window's client coordinates
  int32_t y = 0;
};

class GuiEventQueue {
 public:
  void push(GuiEvent event) {
    ring_[write_ % GuiEventQueueSize] = std::move(event);
    ++write_;
    if (write_ - read_ > static_cast<uint32_t>(GuiEventQueueSize)) read_ = write_ - GuiEventQueueSize;
  }

  // False when empty.
  bool pop(GuiEvent& event) {
    if (read_ == write_) return false;
    event = std::move(ring_[read_ % GuiEventQueueSize]);
    ++read_;
    return true;
  }

  bool empty() const { return read_ == write_; }

 private:
  std::array<GuiEvent, GuiEventQueueSize> ring_{};
  uint32_t write_ = 0;  // both wrap together; only their difference matters
  uint32_t read_ = 0;
};

}  // namespace zarnik
