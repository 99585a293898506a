// VariableStore: every script variable. One global table for the whole run and a
// stack of local tables, one per user-function call in progress. Names are matched
// without regard to letter case (ASCII upper-casing). A local table is an array of
// slots laid out by its function's FrameLayout (a Variable token of the body knows
// its slot), each absent until the call fills it, plus a list by name for what only
// Assign and its like create. An entry's own Variant never moves while the entry
// exists (a slot array is sized when its call begins and never grows during it), so
// a ByRef parameter may alias a caller's variable by pointer.
//
// An array element is another matter: ReDim, an assignment to the array's variable or
// an event function can free it while a call runs. A parameter bound to an element
// therefore keeps the variable and the subscripts that lead to the element, and finds
// the element again on every use; when it no longer exists the lookup says so and the
// script gets the subscript error. For the same reason no caller holds a Variant that
// a lookup returned across anything that can run script code (a call, a wait): it
// looks the name up again afterwards.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/frame_layout.h"
#include "core/token.h"
#include "core/variant.h"

namespace zarnik {

enum class Scope : int32_t {
  Auto = 0,    // innermost local table (while a function runs), then global
  Local = 1,   // innermost local table while a function runs, else global
  Global = 2,
};

// What a ByRef parameter is bound to: a variable's own Variant and, for an element,
// the way from it to the element: for each level of nested arrays the number of
// subscripts followed by the subscripts. An empty path is the variable itself.
struct ReferenceTarget {
  Variant* root = nullptr;
  std::vector<int32_t> path;
};

struct VariableEntry {
  std::string name;  // upper case, without "$"
  Variant value;     // unused when the entry is a reference
  Variant* target = nullptr;  // a ByRef parameter: the root of what it aliases
  std::vector<int32_t> path;  // ... and the way to the element (see ReferenceTarget)
  bool isConstant = false;
  bool present = false;  // a slot: filled during the running call (its name is the layout's)

  // The Variant the entry names; null when it aliases an element that no longer exists.
  Variant* get() {
    if (!target) return &value;
    return path.empty() ? target : resolveElement();
  }

 private:
  Variant* resolveElement();
};

// What lookup found: the variable's Variant and whether it is a constant. The value is
// null when the name is not declared in the scope's tables, or (gone) when it is a
// ByRef parameter whose element no longer exists.
struct VariableRef {
  Variant* value = nullptr;
  bool isConstant = false;
  bool gone = false;
  explicit operator bool() const { return value != nullptr; }
};

class VariableStore {
 public:
  VariableStore();
  ~VariableStore();

  // In the scope's table: an existing entry gets the value (its constant flag
  // unchanged), otherwise a new entry with a copy of the value is made. Returns the
  // variable's Variant, or null (nothing assigned) for a parameter whose element is
  // gone.
  Variant* declare(std::string_view name, const Variant& initial, bool isConstant, Scope scope);
  VariableRef lookup(std::string_view name, Scope scope);
  // The name becomes an alias of target in the innermost local table; false when no
  // user function runs.
  bool bindReference(std::string_view name, ReferenceTarget target);
  // What a ByRef argument naming this Variable token is bound to: the variable itself,
  // or the element a parameter of that name aliases. False when the name is unknown.
  bool referenceTarget(const Token& token, ReferenceTarget& out);
  // -1: a local of the running function; 1: a global; 0: neither.
  int isDeclared(std::string_view name);
  // Opens the local table of a call of the function laid out by layout (null: a table
  // kept by name only).
  void pushFrame(const FrameLayout* layout = nullptr) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.layout = layout;
    frame.layoutId = -1;
    if (layout) {
      // Every slot of kept storage is empty: the call that used it emptied what it filled.
      if (frame.slotCount < layout->size()) sizeSlots(frame, layout->size());
      frame.layoutId = layout->id();
    }
    settle(frame);
  }
  // Closes the running call's local table. Inline for the usual call, which filled
  // only its parameters' slots.
  void popFrame() {
    if (depth_ == 0 || !top_->filled.empty() || top_->extrasUsed != 0) return popFrameSlow();
    Frame& frame = *top_;
    for (uint32_t slot = 0; slot < frame.bound; ++slot) empty(frame.slots[slot]);
    frame.bound = 0;
    frame.layout = nullptr;
    if (--depth_ == 0) {
      leaveFrames();
    } else {
      settle(frames_[depth_ - 1]);
    }
  }
  // Parameter `index` of the call pushFrame just opened, bound by position (at its
  // slot when the call has a layout: parameters are bound in order into slots
  // 0..n-1): only for parameter names that differ from each other. The value's
  // Variant, or the alias of target.
  Variant* bindParameter(size_t index, const std::string& upperName, Variant&& value) {
    if (layoutId_ < 0) return bindParameterByName(upperName, std::move(value));
    VariableEntry& entry = bindSlot(index);
    entry.value = std::move(value);
    return &entry.value;
  }
  void bindParameterReference(size_t index, const std::string& upperName, ReferenceTarget target);
  bool inFunction() const { return depth_ > 0; }

  // The same operations for a name that is already upper case (the lexer keeps such
  // keys in its tokens).
  VariableRef lookupUpper(const std::string& upperName, Scope scope);
  Variant* declareUpper(const std::string& upperName, const Variant& initial, bool isConstant, Scope scope);
  // The same for a variable that is not constant, taking the value over.
  Variant* declareUpper(const std::string& upperName, Variant&& initial, Scope scope);
  // declare for the name of a Variable token, at its slot when it has one.
  Variant* declareToken(const Token& token, const Variant& initial, bool isConstant, Scope scope);
  // lookup with Scope::Auto of a Variable token: its slot in the running call, else
  // the global (whose entry the token remembers).
  VariableRef lookupToken(const Token& token) {
    // Kept this small, the checks inline into the evaluator's loads. Globals are never
    // references; a slot may be.
    if (depth_ == 0 && token.global) return VariableRef{&token.global->value, token.global->isConstant};
    if (token.frameLayout == layoutId_) {
      VariableEntry& slot = slots_[token.localSlot];
      if (slot.present && !slot.target) return VariableRef{&slot.value, slot.isConstant};
    }
    return lookupTokenSlow(token);
  }
  // The same for a declaration's scope (Local, Global or Auto).
  VariableRef lookupToken(const Token& token, Scope scope);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using GlobalTable = std::unordered_map<std::string, std::unique_ptr<VariableEntry>, Hash, std::equal_to<>>;
  // The local table of one call. The storage of a finished call stays allocated
  // (emptied) for the next call at that depth, since recursion pushes and pops
  // constantly.
  struct Frame {
    const FrameLayout* layout = nullptr;
    int32_t layoutId = -1;
    uint32_t slotCount = 0;  // slots.size(), at least layout->size() while the call runs
    uint32_t bound = 0;      // slots 0..bound-1 hold parameters bound by position
    std::vector<VariableEntry> slots;
    std::vector<uint32_t> filled;  // the other slots this call filled, to empty at its end
    // Names the layout lacks: a short list scanned from the start beats hashing.
    std::vector<std::unique_ptr<VariableEntry>> extras;
    size_t extrasUsed = 0;
  };

  // Names are short: comparing them in place beats calling memcmp.
  static bool sameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    for (size_t i = 0; i < n; ++i) {
      if (x[i] != y[i]) return false;
    }
    return true;
  }
  Frame& top() { return *top_; }
  // Back in the main body: no token matches a slot.
  void leaveFrames() {
    top_ = nullptr;
    slots_ = nullptr;
    layoutId_ = -1;
  }
  void settle(Frame& frame) {
    top_ = &frame;
    slots_ = frame.slots.data();
    layoutId_ = frame.layoutId;
  }
  static void sizeSlots(Frame& frame, uint32_t count);
  // Marks slot `index` of the running call filled; the entry is empty.
  VariableEntry* fill(size_t index) {
    Frame& frame = top();
    VariableEntry* entry = &frame.slots[index];
    entry->present = true;
    frame.filled.push_back(static_cast<uint32_t>(index));
    return entry;
  }
  // Parameter `index`'s slot, filled.
  VariableEntry& bindSlot(size_t index) {
    VariableEntry& entry = slots_[index];
    entry.present = true;
    top_->bound = static_cast<uint32_t>(index) + 1;
    return entry;
  }
  static void empty(VariableEntry& entry) {
    entry.value.reset();
    if (entry.target) {  // only an alias has a path
      entry.target = nullptr;
      entry.path.clear();
    }
    entry.isConstant = false;
    entry.present = false;
  }
  void popFrameSlow();
  Variant* bindParameterByName(const std::string& upperName, Variant&& value);
  VariableEntry* findLocalToken(const Token& token);

  VariableRef lookupTokenSlow(const Token& token);
  VariableEntry* findToken(const Token& token);
  static VariableRef refOf(VariableEntry* entry) {
    if (!entry) return {};
    Variant* value = entry->get();
    return VariableRef{value, entry->isConstant, value == nullptr};
  }
  VariableEntry* findLocal(const std::string& upperName);
  VariableEntry* findGlobal(const std::string& upperName);
  VariableEntry* createIn(bool global, const std::string& upperName, const Variant& initial, bool isConstant);
  VariableEntry* newLocal(const std::string& upperName);
  bool useGlobalFor(Scope scope) const { return scope == Scope::Global || depth_ == 0; }

  GlobalTable globals_;
  std::vector<Frame> frames_;  // frames_[0 .. depth_-1] are in use; the rest are kept for reuse
  size_t depth_ = 0;
  // The running call's frame, its slots and its layout's id (-1 outside calls and for
  // a call without a layout, so that no token matches).
  Frame* top_ = nullptr;
  VariableEntry* slots_ = nullptr;
  int32_t layoutId_ = -1;
};

std::string upperAscii(std::string_view name);

}  // namespace zarnik
