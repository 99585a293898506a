// The "|"-separated lists of GUI texts: list-view headers and rows, combo and list
// box entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarnik {

// A piece ends at the next "|" or the end of the text. An empty text gives no
// pieces, a "|" at the very end no empty last piece, two adjacent "|" an empty piece
// between them; a piece longer than MaxPipePiece characters ends the list there.
inline constexpr size_t MaxPipePiece = 4094;
std::vector<std::string> splitPipePieces(std::string_view text);

}  // namespace zarnik
