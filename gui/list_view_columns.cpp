// Every column but the last gets a little more than its proportional share (0.88 of
// a character, room for the separator it replaces); the last one gets the whole-number
// share, so the columns together stay within the list's width.
#include "gui/list_view_columns.h"

#include "gui/pipe_pieces.h"

namespace zarnik {

std::vector<ListViewColumn> listViewColumns(std::string_view header, int32_t listWidth) {
  std::vector<ListViewColumn> columns;
  const std::vector<std::string> titles = splitPipePieces(header);
  const int64_t total = static_cast<int64_t>(header.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    ListViewColumn column;
    column.title = titles[i];
    const int64_t length = static_cast<int64_t>(titles[i].size());
    if (i + 1 < titles.size()) {
      column.width = static_cast<int32_t>((static_cast<double>(length) + 0.88) * listWidth / static_cast<double>(total));
    } else {
      column.width = static_cast<int32_t>(length * listWidth / total);
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

}  // namespace zarnik
