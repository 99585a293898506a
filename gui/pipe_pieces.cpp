// Splitting at "|".
#include "gui/pipe_pieces.h"

namespace zarnik {

// Each pass resumes one past the last "|": "a||b|" gives "a", "" and "b", then stops because start
// equals the length.
std::vector<std::string> splitPipePieces(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    if (end - start > MaxPipePiece) break;
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace zarnik
