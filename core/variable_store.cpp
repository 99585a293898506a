// VariableStore tables: a hash table for the globals, which scripts accumulate, and
// for each call an array of slots laid out before the run, plus a short scanned list
// for names its layout lacks. The storage of finished calls is kept for the next
// call at that depth, since recursion pushes and pops constantly.
#include "core/variable_store.h"

namespace zarnik {

// Only the bytes a to z change: "maxCount2" becomes "MAXCOUNT2", while letters outside ASCII keep
// their case, so spellings that differ there are different names.
std::string upperAscii(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Follows the path group by group, each step starting from the Variant the last one reached. With
// path {2, 1, 3, 1, 0} it takes element [1][3] of the root, then element [0] of the array found
// there. Each group must be complete, since the count read first decides how far to advance.
Variant* VariableEntry::resolveElement() {
  Variant* at = target;
  for (size_t i = 0; i < path.size();) {
    const int count = path[i++];
    at = at->element(path.data() + i, count);  // null once not an array or out of range
    if (!at) return nullptr;
    i += static_cast<size_t>(count);
  }
  return at;
}

VariableStore::VariableStore() = default;
VariableStore::~VariableStore() = default;

// The depth check comes first because top() dereferences a pointer that is null outside calls. For
// a name in the layout the slot's answer is final: newLocal puts such names nowhere else, so an
// absent slot means undeclared without a scan of the extras.
VariableEntry* VariableStore::findLocal(const std::string& upperName) {
  if (depth_ == 0) return nullptr;
  Frame& frame = top();
  if (frame.layout) {
    const int32_t slot = frame.layout->find(upperName);
    if (slot >= 0) {
      VariableEntry* entry = &frame.slots[static_cast<size_t>(slot)];
      return entry->present ? entry : nullptr;
    }
  }
  // Entries from extrasUsed on are left over from finished calls and still carry their old names;
  // scanning them would find variables this call has not declared.
  for (size_t i = 0; i < frame.extrasUsed; ++i) {
    if (sameName(frame.extras[i]->name, upperName)) return frame.extras[i].get();
  }
  return nullptr;
}

// An empty entry (Int32 0, no alias, not constant) for upperName in the running call,
// which has none yet: its slot, or a new entry by name.
VariableEntry* VariableStore::newLocal(const std::string& upperName) {
  Frame& frame = top();
  if (frame.layout) {
    const int32_t slot = frame.layout->find(upperName);
    if (slot >= 0) return fill(static_cast<size_t>(slot));
  }
  // The list holds pointers, so growing it moves no entry, and Variant pointers already handed out
  // stay good.
  if (frame.extrasUsed == frame.extras.size()) frame.extras.push_back(std::make_unique<VariableEntry>());
  VariableEntry* entry = frame.extras[frame.extrasUsed++].get();
  // A kept entry usually had this name already: calls of one function make the same names.
  if (!sameName(entry->name, upperName)) entry->name = upperName;
  return entry;
}

Variant* VariableStore::bindParameterByName(const std::string& upperName, Variant&& value) {
  VariableEntry* entry = newLocal(upperName);
  entry->value = std::move(value);
  return &entry->value;
}

// The entry's own value stays empty; a target that is not null is what makes get() follow the
// alias.
void VariableStore::bindParameterReference(size_t index, const std::string& upperName, ReferenceTarget target) {
  VariableEntry* entry = layoutId_ < 0 ? newLocal(upperName) : &bindSlot(index);
  entry->target = target.root;
  entry->path = std::move(target.path);
}

VariableEntry* VariableStore::findGlobal(const std::string& upperName) {
  auto it = globals_.find(upperName);
  return it == globals_.end() ? nullptr : it->second.get();
}

// The caller must have found no entry of this name in the chosen table. For a global, emplace
// would keep the old entry and destroy the new one, leaving the returned pointer dangling.
VariableEntry* VariableStore::createIn(bool global, const std::string& upperName, const Variant& initial,
                                       bool isConstant) {
  if (!global) {
    VariableEntry* local = newLocal(upperName);
    local->value.assign(initial);
    local->isConstant = isConstant;
    return local;
  }
  auto entry = std::make_unique<VariableEntry>();
  entry->name = upperName;
  entry->value.assign(initial);
  entry->isConstant = isConstant;
  VariableEntry* raw = entry.get();
  globals_.emplace(upperName, std::move(entry));
  return raw;
}

Variant* VariableStore::declareUpper(const std::string& upperName, Variant&& initial, Scope scope) {
  // Here initial is a named variable and is passed as a const reference, so the value is copied;
  // it is moved only into a new local.
  if (useGlobalFor(scope) || findLocal(upperName)) return declareUpper(upperName, initial, false, scope);
  VariableEntry* local = newLocal(upperName);
  local->value = std::move(initial);
  return &local->value;
}

// Inside a function Auto acts as Local here: a global of the same name is not consulted, and a new
// local hides it.
Variant* VariableStore::declareUpper(const std::string& upperName, const Variant& initial, bool isConstant,
                                     Scope scope) {
  const bool global = useGlobalFor(scope);
  VariableEntry* entry = global ? findGlobal(upperName) : findLocal(upperName);
  if (entry) {
    // get() follows an alias, so declaring the name of a ByRef parameter writes to the caller's
    // variable.
    Variant* value = entry->get();
    if (value) value->assign(initial);
    return value;
  }
  return &createIn(global, upperName, initial, isConstant)->value;
}

Variant* VariableStore::declareToken(const Token& token, const Variant& initial, bool isConstant, Scope scope) {
  if (useGlobalFor(scope) || token.frameLayout != layoutId_) {
    return declareUpper(token.key, initial, isConstant, scope);
  }
  VariableEntry* slot = &slots_[token.localSlot];
  if (slot->present) {
    Variant* value = slot->get();
    if (value) value->assign(initial);
    return value;
  }
  // fill also records the slot in the frame's filled list; without that the value would survive
  // into the next call at this depth.
  slot = fill(static_cast<size_t>(token.localSlot));
  slot->value.assign(initial);
  slot->isConstant = isConstant;
  return &slot->value;
}

Variant* VariableStore::declare(std::string_view name, const Variant& initial, bool isConstant, Scope scope) {
  return declareUpper(upperAscii(name), initial, isConstant, scope);
}

// An alias whose element is gone still counts as found, so Auto reports it as gone instead of
// falling back to a global of the same name.
VariableRef VariableStore::lookupUpper(const std::string& upperName, Scope scope) {
  VariableEntry* entry = nullptr;
  switch (scope) {
    case Scope::Auto:
      entry = findLocal(upperName);
      if (!entry) entry = findGlobal(upperName);
      break;
    case Scope::Local:
      entry = depth_ > 0 ? findLocal(upperName) : findGlobal(upperName);
      break;
    case Scope::Global:
      entry = findGlobal(upperName);
      break;
  }
  return refOf(entry);
}

// The running call's entry of a Variable token's name: its slot when the token has
// one in this call's layout, else by name. Null when the call has no such local.
VariableEntry* VariableStore::findLocalToken(const Token& token) {
  if (token.frameLayout == layoutId_) {
    VariableEntry* slot = &slots_[token.localSlot];
    return slot->present ? slot : nullptr;
  }
  return findLocal(token.key);
}

VariableEntry* VariableStore::findToken(const Token& token) {
  if (depth_ > 0) {
    if (VariableEntry* local = findLocalToken(token)) return local;
  }
  // The pointer can be remembered because globals are held by unique_ptr and no method of the
  // store removes one. A miss stays null and is searched again, so a global declared later is
  // still found.
  if (!token.global) token.global = findGlobal(token.key);
  return token.global;
}

VariableRef VariableStore::lookupToken(const Token& token, Scope scope) {
  if (scope == Scope::Auto || (scope == Scope::Local && depth_ == 0)) return lookupToken(token);
  if (scope == Scope::Local) return refOf(findLocalToken(token));
  if (!token.global) token.global = findGlobal(token.key);
  return refOf(token.global);
}

// Takes what the inline checks leave over: aliases, names without a filled slot, and globals used
// during a call or not yet remembered by the token.
VariableRef VariableStore::lookupTokenSlow(const Token& token) { return refOf(findToken(token)); }

bool VariableStore::referenceTarget(const Token& token, ReferenceTarget& out) {
  VariableEntry* entry = findToken(token);
  if (!entry) return false;
  // An alias is passed on as its own root and path, so aliases do not chain and get() needs one
  // step. If a parameter bound to $a[2] is passed ByRef again, the new one gets root $a and path
  // {1, 2}.
  if (entry->target) {
    out.root = entry->target;
    out.path = entry->path;
  } else {
    out.root = &entry->value;
    out.path.clear();
  }
  return true;
}

VariableRef VariableStore::lookup(std::string_view name, Scope scope) { return lookupUpper(upperAscii(name), scope); }

bool VariableStore::bindReference(std::string_view name, ReferenceTarget target) {
  if (depth_ == 0) return false;
  const std::string upperName = upperAscii(name);
  VariableEntry* entry = findLocal(upperName);
  if (entry) {
    // Clears the entry's own Variant, not what an earlier alias pointed to, so rebinding leaves
    // the previously aliased variable untouched.
    entry->value.setInt32(0);
  } else {
    entry = newLocal(upperName);
  }
  entry->target = target.root;
  entry->path = std::move(target.path);
  return true;
}

int VariableStore::isDeclared(std::string_view name) {
  const std::string upperName = upperAscii(name);
  if (findLocal(upperName)) return -1;
  return findGlobal(upperName) ? 1 : 0;
}

// Resizing may move the entries, so pushFrame does it before settle takes the address of the
// slots.
void VariableStore::sizeSlots(Frame& frame, uint32_t count) {
  frame.slots.resize(count);
  frame.slotCount = count;
}

void VariableStore::popFrameSlow() {
  if (depth_ == 0) return;
  Frame& frame = top();
  for (uint32_t slot = 0; slot < frame.bound; ++slot) empty(frame.slots[slot]);
  frame.bound = 0;
  for (uint32_t slot : frame.filled) empty(frame.slots[slot]);
  frame.filled.clear();
  for (size_t i = 0; i < frame.extrasUsed; ++i) empty(*frame.extras[i]);
  frame.extrasUsed = 0;
  frame.layout = nullptr;
  if (--depth_ == 0) {
    leaveFrames();
  } else {
    settle(frames_[depth_ - 1]);
  }
}

}  // namespace zarnik
