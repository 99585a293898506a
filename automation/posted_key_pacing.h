// Keeps the key messages posted to a control in step with the thread that handles
// them. A posted key is handled whenever the control's thread gets to it, and the
// thread turns a key-down into its character by posting the character to the end of
// its own queue, with the keyboard state it finds at that moment: a thread that falls
// behind the sender would type a character after a key posted later (abc{LEFT}x
// giving acxb) or with the Shift state meant for another key. So a key-down or a
// character is posted, and the keyboard state is written, only once the thread has
// taken everything posted before and the characters it made of it.
#pragma once

#include <windows.h>

namespace zarnik {

struct Engine;

class PostedKeyPacing {
 public:
  // Another program's control is waited for; for a control of the script's own
  // thread the script's message pump takes what was posted.
  PostedKeyPacing(Engine& engine, HWND target);

  // Posts one message to the target, a key-down or a character only after waiting
  // for the target.
  void post(UINT message, WPARAM wParam, LPARAM lParam);

  // Returns when the target's thread has taken every message posted so far and the
  // characters they made, or at once when another program stopped answering (after
  // which the keys of this call are no longer waited for).
  void awaitTarget();

 private:
  Engine& engine_;
  HWND target_;
  bool ownThread_;
  bool waiting_;
  unsigned inFlight_ = 0;  // messages posted, and characters they may make, since the last wait
};

}  // namespace zarnik
