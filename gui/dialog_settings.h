// The parts of the standard dialogs that are plain rules over their arguments: the
// input box's password-and-options text and its layout, the file dialogs' filter and
// flags, the folder browser's flags, the message box's time-out and the list that a
// multiple-file choice comes back as. Kept apart from the windows so that they build
// and are tested everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarnik {

// InputBox's fourth argument: a password character (unless the first character is
// white space), then options: digits for the maximum length, M for a mandatory entry.
struct InputBoxOptions {
  char passwordChar = 0;  // 0: plain entry
  int32_t maxLength = 0;  // 0: no limit
  bool mandatory = false;
};
// Empty when a character after the first is neither a digit nor M (the call then ends
// with @error 3 and shows nothing).
std::optional<InputBoxOptions> parseInputBoxOptions(std::string_view text);

inline constexpr int32_t InputBoxMinWidth = 190;
inline constexpr int32_t InputBoxMinHeight = 114;
inline constexpr int32_t InputBoxMaxText = 255;
// What of the default text goes into the entry: at most what OK reads back
// (InputBoxMaxText characters) and what a length limit (0: none) lets it hold.
std::string inputBoxEntryText(std::string_view defaultText, int32_t maxLength);

struct DialogRect {
  int32_t left, top, width, height;
};
struct InputBoxLayout {
  DialogRect ok, cancel, entry, prompt;
};
// Where the input box's controls go in a client area of clientWidth x clientHeight:
// the buttons keep their sizes and sit at the bottom, a quarter and three quarters
// across; the entry spans the width above them; the prompt fills what is left.
InputBoxLayout layoutInputBox(int32_t clientWidth, int32_t clientHeight, int32_t buttonWidth, int32_t buttonHeight,
                              int32_t entryHeight);

// A file dialog's filter "Description (patterns)": the patterns are the text between
// the first "(" and the first ")" after it; the whole text is the description.
struct FileFilter {
  std::string description;
  std::string patterns;
};
std::optional<FileFilter> parseFileFilter(std::string_view filter);
// The description and the patterns as the common dialogs take them: each ended by a
// NUL, the list ended by another.
std::string fileFilterList(const FileFilter& filter);

// The common file dialogs' flags: hide read-only, explorer style, links not followed,
// plus what the options 0 to 31 ask for (other values add nothing).
uint32_t fileDialogFlags(bool optionsGiven, int32_t options);

// The folder browser's flags for FileSelectFolder's flag argument.
uint32_t folderBrowseFlags(int32_t flag);

// The chosen files of an open dialog, as the dialog leaves them in its buffer (one
// full path, or a folder followed by file names, each ended by a NUL, the list by
// another): the path alone, or the folder and the names joined with "|".
std::string joinChosenFiles(std::string_view buffer);

// The window styles of the splash and progress windows for their option bits: 1 no
// title bar (the progress window then has no border either), 2 not topmost, 16 not
// disabled (the user can move it). Negative options count as none.
struct PopupStyle {
  uint32_t style;
  uint32_t exStyle;
};
PopupStyle splashWindowStyle(int32_t options);
PopupStyle progressWindowStyle(int32_t options);
// The splash text's static style: centred, unless the options ask for left (4) or
// right (8) alone.
uint32_t splashTextAlignment(int32_t options);

// MsgBox's time-out in milliseconds; empty when the box never times out (0, negative,
// or too long for the wrapping millisecond counter to reach).
std::optional<uint32_t> messageBoxTimeout(double seconds);

}  // namespace zarnik
