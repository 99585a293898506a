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

namespace {

// Names are short: comparing them in place beats calling memcmp.
bool sameName(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

}  // namespace

VariableEntry* VariableStore::findLocal(const std::string& upperName) {
  if (depth_ == 0) return nullptr;
  const LocalTable& table = frames_[depth_ - 1];
  for (size_t i = 0; i < table.used; ++i) {
    if (sameName(table.entries[i]->name, upperName)) return table.entries[i].get();
  }
  return nullptr;
}

// An empty entry (Int32 0, no alias, not constant) named upperName in the innermost
// local table.
VariableEntry* VariableStore::newLocal(const std::string& upperName) {
  LocalTable& table = frames_[depth_ - 1];
  if (table.used == table.entries.size()) table.entries.push_back(std::make_unique<VariableEntry>());
  VariableEntry* entry = table.entries[table.used++].get();
  entry->name = upperName;
  return entry;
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

VariableEntry* VariableStore::findToken(const Token& token) {
  if (depth_ > 0) {
    if (VariableEntry* local = findLocal(token.key)) return local;
  }
  if (!token.global) token.global = findGlobal(token.key);
  return token.global;
}

VariableRef VariableStore::lookupTokenSlow(const Token& token) { return refOf(findToken(token)); }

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
  ++depth_;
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
