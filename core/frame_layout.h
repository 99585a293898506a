// Frame layouts: for each user function, the local names its body can use, each at a
// fixed slot (its parameters first, in order, then every other variable its lines
// name), made once before the run. Every Variable token of a function's lines carries
// its layout and slot, stamped whenever the line's tokens are made, so a call's
// variables are found by index instead of by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarnik {

struct Token;
class TokenList;

class FrameLayout {
 public:
  explicit FrameLayout(int32_t id) : id_(id) {}
  int32_t id() const { return id_; }
  uint32_t size() const { return count_; }
  const std::string& name(size_t slot) const { return names_[slot]; }
  // The slot of an upper-case name, -1 when the body never names it.
  int32_t find(const std::string& upperName) const {
    auto it = slots_.find(upperName);
    return it == slots_.end() ? -1 : it->second;
  }
  // The slot of the name, made at the end when new.
  int32_t add(const std::string& upperName);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  int32_t id_;
  uint32_t count_ = 0;
  std::vector<std::string> names_;
  std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> slots_;
};

class FrameLayouts {
 public:
  void reset(int lineCount) {
    layouts_.clear();
    lineLayout_.assign(static_cast<size_t>(lineCount) + 2, 0);
  }
  // A new layout owning lines first..last (the Func line to the EndFunc line).
  FrameLayout& open(int firstLine, int lastLine);
  // The layout of the function whose lines include `line`, or null.
  const FrameLayout* forLine(int line) const {
    const size_t at = static_cast<size_t>(line);
    if (line < 0 || at >= lineLayout_.size() || lineLayout_[at] == 0) return nullptr;
    return layouts_[static_cast<size_t>(lineLayout_[at] - 1)].get();
  }
  // Marks the Variable tokens of a line with its function's layout and their slots
  // (names the layout lacks, and every name outside functions, get none).
  void stamp(int line, const TokenList& tokens) const;
  // The same, for a layout being built: names it lacks are added.
  static void stampAdding(FrameLayout& layout, const TokenList& tokens);

 private:
  std::vector<std::unique_ptr<FrameLayout>> layouts_;  // id n is layouts_[n - 1]
  std::vector<int32_t> lineLayout_;                    // by line: a layout id, 0 for none
};

}  // namespace zarnik
