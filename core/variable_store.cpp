// VariableStore tables: a hash table for the globals, which scripts accumulate, and
// short scanned lists for the locals of each call. Local tables of finished calls
// keep their entries for the next call, since recursion pushes and pops constantly.
#include "core/variable_store.h"

namespace zarnik {

std::string upperAscii(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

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

// Where the innermost local table keeps upperName; -1 when it has no such entry.
int32_t VariableStore::localIndex(const std::string& upperName) const {
  const LocalTable& table = frames_[depth_ - 1];
  for (size_t i = 0; i < table.used; ++i) {
    if (sameName(table.entries[i]->name, upperName)) return static_cast<int32_t>(i);
  }
  return -1;
}

VariableEntry* VariableStore::findLocal(const std::string& upperName) {
  if (depth_ == 0) return nullptr;
  const int32_t index = localIndex(upperName);
  return index < 0 ? nullptr : frames_[depth_ - 1].entries[static_cast<size_t>(index)].get();
}

// An empty entry (Int32 0, no alias, not constant) named upperName in the innermost
// local table.
VariableEntry* VariableStore::newLocal(const std::string& upperName) {
  LocalTable& table = frames_[depth_ - 1];
  if (table.used == table.entries.size()) table.entries.push_back(std::make_unique<VariableEntry>());
  VariableEntry* entry = table.entries[table.used++].get();
  // A kept entry usually had this name already: calls of one function fill the same slots.
  if (!sameName(entry->name, upperName)) entry->name = upperName;
  return entry;
}

Variant* VariableStore::bindParameter(const std::string& upperName, Variant&& value) {
  VariableEntry* entry = newLocal(upperName);
  entry->value = std::move(value);
  return &entry->value;
}

void VariableStore::bindParameterReference(const std::string& upperName, ReferenceTarget target) {
  VariableEntry* entry = newLocal(upperName);
  entry->target = target.root;
  entry->path = std::move(target.path);
}

VariableEntry* VariableStore::findGlobal(const std::string& upperName) {
  auto it = globals_.find(upperName);
  return it == globals_.end() ? nullptr : it->second.get();
}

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
  if (useGlobalFor(scope) || findLocal(upperName)) return declareUpper(upperName, initial, false, scope);
  VariableEntry* local = newLocal(upperName);
  local->value = std::move(initial);
  return &local->value;
}

Variant* VariableStore::declareUpper(const std::string& upperName, const Variant& initial, bool isConstant,
                                     Scope scope) {
  const bool global = useGlobalFor(scope);
  VariableEntry* entry = global ? findGlobal(upperName) : findLocal(upperName);
  if (entry) {
    Variant* value = entry->get();
    if (value) value->assign(initial);
    return value;
  }
  return &createIn(global, upperName, initial, isConstant)->value;
}

Variant* VariableStore::declare(std::string_view name, const Variant& initial, bool isConstant, Scope scope) {
  return declareUpper(upperAscii(name), initial, isConstant, scope);
}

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

// The running call's entry of a Variable token's name, remembering its slot; null
// when the call has no local of that name.
VariableEntry* VariableStore::findLocalToken(const Token& token) {
  if (VariableEntry* cached = slotOf(token)) return cached;
  const LocalTable& table = frames_[depth_ - 1];
  if (token.absentFrame == table.serial && token.absentUsed == table.used) return nullptr;
  const int32_t index = localIndex(token.key);
  if (index >= 0) {
    token.localSlot = index;
    return table.entries[static_cast<size_t>(index)].get();
  }
  token.absentFrame = table.serial;
  token.absentUsed = static_cast<uint32_t>(table.used);
  return nullptr;
}

VariableEntry* VariableStore::findToken(const Token& token) {
  if (depth_ > 0) {
    if (VariableEntry* local = findLocalToken(token)) return local;
  }
  if (!token.global) token.global = findGlobal(token.key);
  return token.global;
}

VariableRef VariableStore::lookupToken(const Token& token, Scope scope) {
  if (scope == Scope::Auto || (scope == Scope::Local && depth_ == 0)) return lookupToken(token);
  if (scope == Scope::Local) return refOf(findLocalToken(token));
  if (!token.global) token.global = findGlobal(token.key);
  return refOf(token.global);
}

VariableRef VariableStore::lookupTokenSlow(const Token& token) {
  if (depth_ > 0) {
    if (VariableEntry* local = slotOf(token)) return refOf(local);
  }
  return refOf(findToken(token));
}

bool VariableStore::referenceTarget(const Token& token, ReferenceTarget& out) {
  VariableEntry* entry = findToken(token);
  if (!entry) return false;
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

void VariableStore::pushFrame() {
  if (depth_ == frames_.size()) frames_.emplace_back();
  frames_[depth_++].serial = ++callsBegun_;
}

void VariableStore::popFrame() {
  if (depth_ == 0) return;
  LocalTable& table = frames_[--depth_];
  for (size_t i = 0; i < table.used; ++i) {
    VariableEntry& entry = *table.entries[i];
    entry.value.reset();
    entry.target = nullptr;
    entry.path.clear();
    entry.isConstant = false;
  }
  table.used = 0;
}

}  // namespace zarnik
