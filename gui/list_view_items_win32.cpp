// List-view items as controls: each row of a list view that the script created is a
// control whose first layout field is its row.
#include <string>

#include "gui/gui_model_win32.h"

namespace zarnik {
namespace {

// Ties a list view's rows to their item controls in both directions, from the selected row to an
// item's ID and from an item to its row's text, with partner as the list view's window and
// layoutLeft as the zero-based row.
constexpr size_t MaxItemText = 4095;

}  // namespace

int32_t selectedListViewItemId(GuiWindow& window, const GuiControl& listView) {
  if (!listView.window) return 0;
  const LRESULT row = SendMessageA(listView.window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (row < 0) return 0;
  int32_t id = 0;
  forEachControl(window, [&](int32_t slot, GuiControl& control) {
    if (id == 0 && control.kind == ControlKind::ListViewItem && control.partner == listView.window &&
        control.layoutLeft == row) {
      id = controlId(window, slot);
    }
  });
  return id;
}

std::string listViewItemText(const GuiControl& item) {
  if (!item.partner) return {};
  const int32_t lastColumn = item.lastColumn == NoColumn ? 0 : item.lastColumn;
  std::string text;
  char buffer[MaxItemText + 1];
  for (int32_t column = 0; column <= lastColumn; ++column) {
    // Cleared for each column, so one that yields no text adds nothing instead of repeating the
    // previous column's.
    buffer[0] = '\0';
    LVITEMA request{};
    request.iSubItem = column;
    request.pszText = buffer;
    request.cchTextMax = sizeof buffer;
    SendMessageA(item.partner, LVM_GETITEMTEXTA, static_cast<WPARAM>(item.layoutLeft),
                 reinterpret_cast<LPARAM>(&request));
    if (column > 0) text += '|';
    text += buffer;
    // Separators count towards the limit too, and the cut may fall inside a column.
    if (text.size() >= MaxItemText) {
      text.resize(MaxItemText);
      break;
    }
  }
  return text;
}

}  // namespace zarnik
