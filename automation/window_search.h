// WindowSearch: how every window and control built-in turns its title and text
// arguments into a window, under the options WinTitleMatchMode, WinTextMatchMode,
// WinDetectHiddenText and WinSearchChildren; plus the two small operations used
// whenever the run-time talks to another program's window (isHung, attachInput).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

namespace zarnik {

struct Engine;
class VariantList;

// Title and text of the next search from a built-in's arguments 1 and 2 (the text is
// "" when there is only one argument). The title keeps its type: a Pointer names the
// window itself.
void setSearchArgs(Engine& engine, const VariantList& args);

// Runs the search with the stored title and text. Afterwards the last found window
// is the first window found and the window list holds it, or, when firstOnly is
// false, every matching window.
bool findWindow(Engine& engine, bool firstOnly);
bool windowExists(Engine& engine);
bool windowIsActive(Engine& engine);  // found, and the foreground window

HWND lastFoundWindow(const Engine& engine);

// True when the window's thread does not answer a null message within the time.
bool isHung(HWND window, unsigned milliseconds);

// Whether the window's thread answers within five seconds. Moving, showing, enabling
// or retitling a window of another thread waits until that thread has handled it, so
// such actions are not asked of a window that does not answer.
bool answers(HWND window);

// Attaches (on) or detaches (off) this thread's input to the window's thread; a hung
// window is never attached to. Every built-in detaches before it returns. True when
// attaching found the window answering.
bool attachInput(HWND window, bool on);

// Brackets the messages of one built-in to another program's window.
class InputAttachment {
 public:
  explicit InputAttachment(HWND window) : window_(window), answered_(attachInput(window_, true)) {}
  ~InputAttachment() { attachInput(window_, false); }
  InputAttachment(const InputAttachment&) = delete;
  InputAttachment& operator=(const InputAttachment&) = delete;

  bool answered() const { return answered_; }

 private:
  HWND window_;
  bool answered_;
};

// Byte-wise equality without regard to ASCII letter case (keywords and commands).
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace zarnik
