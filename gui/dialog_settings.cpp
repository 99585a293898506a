// Rules of the standard dialogs that need no window: see dialog_settings.h.
#include "gui/dialog_settings.h"

#include <cmath>

namespace zarnik {
namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<InputBoxOptions> parseInputBoxOptions(std::string_view text) {
  InputBoxOptions options;
  if (text.empty()) return options;
  if (!isBlank(text[0])) options.passwordChar = text[0];
  for (size_t i = 1; i < text.size();) {
    const char c = text[i];
    if (isDigit(c)) {
      int64_t length = 0;
      for (; i < text.size() && isDigit(text[i]); ++i) {
        // A length past what an edit control holds is no limit worth keeping exact.
        if (length < 0x7FFFFFFF) length = length * 10 + (text[i] - '0');
      }
      options.maxLength = static_cast<int32_t>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length);
    } else if (c == 'M' || c == 'm') {
      options.mandatory = true;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::string inputBoxEntryText(std::string_view defaultText, int32_t maxLength) {
  size_t room = InputBoxMaxText;
  if (maxLength > 0 && static_cast<size_t>(maxLength) < room) room = static_cast<size_t>(maxLength);
  return std::string(defaultText.substr(0, room));
}

InputBoxLayout layoutInputBox(int32_t clientWidth, int32_t clientHeight, int32_t buttonWidth, int32_t buttonHeight,
                              int32_t entryHeight) {
  InputBoxLayout layout{};
  const int32_t buttonTop = clientHeight - buttonHeight - 10;
  layout.ok = {clientWidth / 4 + (10 - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight};
  layout.cancel = {3 * clientWidth / 4 - (buttonWidth + 10) / 2, buttonTop, buttonWidth, buttonHeight};
  layout.entry = {10, buttonTop - entryHeight - 5, clientWidth - 20, entryHeight};
  // The prompt ends 5 pixels above the entry, as the entry ends 5 above the buttons.
  layout.prompt = {10, 10, clientWidth - 20, layout.entry.top - 5 - 10};
  return layout;
}

std::optional<FileFilter> parseFileFilter(std::string_view filter) {
  const size_t open = filter.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = filter.find(')', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return FileFilter{std::string(filter), std::string(filter.substr(open + 1, close - open - 1))};
}

std::string fileFilterList(const FileFilter& filter) {
  std::string list = filter.description;
  list += '\0';
  list += filter.patterns;
  list += '\0';
  list += '\0';
  return list;
}

uint32_t fileDialogFlags(bool optionsGiven, int32_t options) {
  uint32_t flags = 0x00180004;  // hide read-only, explorer style, links not followed
  if (!optionsGiven || options < 0 || options > 31) return flags;
  if (options & 1) flags |= 0x1000;   // file must exist
  if (options & 2) flags |= 0x0800;   // path must exist
  if (options & 4) flags |= 0x0200;   // several files
  if (options & 8) flags |= 0x2000;   // prompt to create
  if (options & 16) flags |= 0x0002;  // prompt to overwrite
  return flags;
}

uint32_t folderBrowseFlags(int32_t flag) {
  uint32_t flags = 0x0200;        // no new-folder button
  if (flag & 1) flags = 0x0040;   // new dialog style, with the button
  if (flag & 2) flags |= 0x0040;  // new dialog style
  if (flag & 4) flags |= 0x0010;  // edit box
  return flags;
}

std::string joinChosenFiles(std::string_view buffer) {
  std::string joined;
  size_t start = 0;
  while (start < buffer.size()) {
    const size_t end = buffer.find('\0', start);
    const std::string_view piece = buffer.substr(start, end == std::string_view::npos ? end : end - start);
    if (piece.empty()) break;
    if (!joined.empty()) joined += '|';
    joined += piece;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return joined;
}

namespace {

constexpr uint32_t PopupDisabledCaption = 0x88C00000;  // pop-up, disabled, caption
constexpr uint32_t Disabled = 0x08000000;
constexpr uint32_t Topmost = 0x00000008;

PopupStyle popupStyle(int32_t options, uint32_t withoutTitle) {
  if (options < 0) options = 0;
  PopupStyle style{PopupDisabledCaption, Topmost};
  if (options & 1) style.style = withoutTitle;
  if (options & 2) style.exStyle = 0;
  if (options & 16) style.style &= ~Disabled;
  return style;
}

}  // namespace

PopupStyle splashWindowStyle(int32_t options) { return popupStyle(options, 0x88800000); }  // thin border kept
PopupStyle progressWindowStyle(int32_t options) { return popupStyle(options, 0x88000000); }

uint32_t splashTextAlignment(int32_t options) {
  if (options < 0) options = 0;
  const bool left = options & 4, right = options & 8;
  if (left && !right) return 0;  // SS_LEFT
  if (right && !left) return 2;  // SS_RIGHT
  return 1;                      // SS_CENTER
}

std::optional<uint32_t> messageBoxTimeout(double seconds) {
  if (!(seconds > 0)) return std::nullopt;  // also NaN
  const double milliseconds = std::floor(seconds * 1000.0);
  if (milliseconds >= 4294967295.0) return std::nullopt;  // past what the tick counter can count
  return static_cast<uint32_t>(milliseconds);
}

}  // namespace zarnik
