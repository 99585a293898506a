// The columns a list view gets from its header text "Name|Size|...": each title's
// share of the list's width follows its share of the header text's length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarnik {

struct ListViewColumn {
  std::string title;
  int32_t width = 0;
};

std::vector<ListViewColumn> listViewColumns(std::string_view header, int32_t listWidth);

}  // namespace zarnik
