// Frame layouts: building a function's slots and stamping them into the Variable
// tokens of its lines.
#include "core/frame_layout.h"

#include "core/token.h"

namespace zarnik {

// Gives the variables of a function numbered slots and writes those numbers into its tokens. A
// layout is opened for a range of lines and filled through stampAdding, which calls add for the
// name in a Variable token; stamp later marks tokens from the finished layout without changing it.
// A new name takes the current length of names_ as its slot and a known name keeps its old one, so
// the first names added, such as parameters, get the lowest slots.
int32_t FrameLayout::add(const std::string& upperName) {
  const auto [it, added] = slots_.try_emplace(upperName, static_cast<int32_t>(names_.size()));
  if (added) {
    names_.push_back(upperName);
    ++count_;
  }
  return it->second;
}

// Needs reset to have sized lineLayout_ first, since lines beyond it are skipped. The returned
// reference survives later calls: growing layouts_ moves the pointers, not the layouts.
FrameLayout& FrameLayouts::open(int firstLine, int lastLine) {
  layouts_.push_back(std::make_unique<FrameLayout>(static_cast<int32_t>(layouts_.size() + 1)));
  FrameLayout& layout = *layouts_.back();
  for (int line = firstLine; line <= lastLine; ++line) {
    const size_t at = static_cast<size_t>(line);
    if (line >= 0 && at < lineLayout_.size()) lineLayout_[at] = layout.id();
  }
  return layout;
}

void FrameLayouts::stamp(int line, const TokenList& tokens) const {
  const FrameLayout* layout = forLine(line);
  if (!layout) return;
  for (int i = 0; i < tokens.count(); ++i) {
    const Token& token = tokens.at(i);
    if (!token.is(TokenType::Variable)) continue;
    const int32_t slot = layout->find(token.key);
    // A name the layout lacks gets slot -1 and layout 0, which also clears an earlier stamp. On a
    // line outside functions the early return leaves the tokens as they were.
    token.frameLayout = slot < 0 ? 0 : layout->id();
    token.localSlot = slot;
  }
}

void FrameLayouts::stampAdding(FrameLayout& layout, const TokenList& tokens) {
  for (int i = 0; i < tokens.count(); ++i) {
    const Token& token = tokens.at(i);
    if (!token.is(TokenType::Variable)) continue;
    // Adding the same name again returns its first slot, so repeated uses of a variable share one
    // slot.
    token.localSlot = layout.add(token.key);
    token.frameLayout = layout.id();
  }
}

}  // namespace zarnik
