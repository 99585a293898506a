// The pacer of posted keys. The only thing another program's thread tells about its
// queue from outside is when it answers a sent message: it handles sent messages each
// time it asks its queue for the next message, before it takes a posted one. So a
// null message answered means that the thread has finished with what it took before
// and takes the next posted message now; one answer per message that may still be
// queued, and one more, means that the queue holds none of the sender's messages any
// longer. One answer more than that covers two null messages handled in one look at
// the queue (the second arriving before the thread asked again).
#include "automation/posted_key_pacing.h"

#include "engine/host_events.h"
#include "host/host_window_win32.h"

namespace zarnik {
namespace {

// A thread that takes longer than this for one answer is taken to be busy for long
// (or hung); the rest of the keys are posted without waiting, as they would be
// without the pacer, so that a program that stopped answering costs one call at
// most this much.
constexpr UINT AnswerLimit = 5000;

bool makesCharacter(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool mustFollowEarlierKeys(UINT message) { return makesCharacter(message) || message == WM_CHAR; }

}  // namespace

PostedKeyPacing::PostedKeyPacing(Engine& engine, HWND target)
    : engine_(engine),
      target_(target),
      ownThread_(target != nullptr && GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId()),
      waiting_(target != nullptr) {}

void PostedKeyPacing::post(UINT message, WPARAM wParam, LPARAM lParam) {
  if (mustFollowEarlierKeys(message)) awaitTarget();
  if (message == WM_CHAR) PostMessageW(target_, message, wParam, lParam);
  else PostMessageA(target_, message, wParam, lParam);
  inFlight_ += makesCharacter(message) ? 2 : 1;
}

void PostedKeyPacing::awaitTarget() {
  if (!waiting_ || inFlight_ == 0) return;
  const unsigned answersNeeded = inFlight_ + 2;
  inFlight_ = 0;
  if (ownThread_) {
    // The pump goes on until the queue is empty, so it also takes the characters
    // that translating a key queues behind it.
    requestMessagePump();
    pumpMessages(engine_);
    return;
  }
  for (unsigned answers = 0; answers < answersNeeded; ++answers) {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(target_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, AnswerLimit, &ignored)) {
      waiting_ = false;
      return;
    }
  }
}

}  // namespace zarnik
