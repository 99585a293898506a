// The pacer of posted keys. The only thing another program's thread tells about its
// queue from outside is when it answers a sent message: it handles sent messages each
// time it asks its queue for the next message, before it takes a posted one. So a
// null message answered means that the thread has finished with what it took before
// and takes the next posted message now; one answer per message that may still be
// queued, and one more, means that the queue holds none of the sender's messages any
// longer. One answer more than that covers two null messages handled in one look at
// the queue (the second arriving before the thread asked again).
#include "automation/posted_key_pacing.h"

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

PostedKeyPacing::PostedKeyPacing(HWND target)
    : target_(target),
      waiting_(target != nullptr && GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId()) {}

void PostedKeyPacing::post(UINT message, WPARAM wParam, LPARAM lParam) {
  if (mustFollowEarlierKeys(message)) awaitTarget();
  if (message == WM_CHAR) PostMessageW(target_, message, wParam, lParam);
  else PostMessageA(target_, message, wParam, lParam);
  inFlight_ += makesCharacter(message) ? 2 : 1;
}

void PostedKeyPacing::awaitTarget() {
  if (!waiting_ || inFlight_ == 0) return;
  for (unsigned answers = 0; answers < inFlight_ + 2; ++answers) {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(target_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, AnswerLimit, &ignored)) {
      waiting_ = false;
      break;
    }
  }
  inFlight_ = 0;
}

}  // namespace zarnik
