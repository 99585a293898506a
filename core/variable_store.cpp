// VariableStore tables: a hash table for the globals, which scripts accumulate, and
// short scanned lists for the locals of each call. Local tables of finished calls
// keep their capacity for the next call, since recursion pushes and pops constantly.
#include "core/variable_store.h"

namespace zarnik {

std::string upperAscii(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

VariableStore::VariableStore() = default;
VariableStore::~VariableStore() = default;

VariableEntry* VariableStore::findLocal(const std::string& upperName) {
  if (depth_ == 0) return nullptr;
  for (auto& entry : frames_[depth_ - 1]) {
    if (entry->name == upperName) return entry.get();
  }
  return nullptr;
}

VariableEntry* VariableStore::findGlobal(const std::string& upperName) {
  auto it = globals_.find(upperName);
  return it == globals_.end() ? nullptr : it->second.get();
}

VariableEntry* VariableStore::createIn(bool global, const std::string& upperName, const Variant& initial,
                                       bool isConstant) {
  auto entry = std::make_unique<VariableEntry>();
  entry->name = upperName;
  entry->value.assign(initial);
  entry->isConstant = isConstant;
  VariableEntry* raw = entry.get();
  if (global) {
    globals_.emplace(upperName, std::move(entry));
  } else {
    frames_[depth_ - 1].push_back(std::move(entry));
  }
  return raw;
}

Variant* VariableStore::declareUpper(const std::string& upperName, const Variant& initial, bool isConstant,
                                     Scope scope) {
  const bool global = useGlobalFor(scope);
  VariableEntry* entry = global ? findGlobal(upperName) : findLocal(upperName);
  if (entry) {
    entry->get().assign(initial);
    return &entry->get();
  }
  return &createIn(global, upperName, initial, isConstant)->get();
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
  if (!entry) return {};
  return VariableRef{&entry->get(), entry->isConstant};
}

VariableRef VariableStore::lookupTokenSlow(const Token& token) {
  if (depth_ > 0) {
    if (VariableEntry* local = findLocal(token.key)) return VariableRef{&local->get(), local->isConstant};
  }
  if (!token.global) token.global = findGlobal(token.key);
  if (!token.global) return {};
  return VariableRef{&token.global->get(), token.global->isConstant};
}

VariableRef VariableStore::lookup(std::string_view name, Scope scope) { return lookupUpper(upperAscii(name), scope); }

bool VariableStore::bindReference(std::string_view name, Variant* target) {
  if (depth_ == 0) return false;
  const std::string upperName = upperAscii(name);
  if (VariableEntry* entry = findLocal(upperName)) {
    entry->value.setInt32(0);
    entry->target = target;
    return true;
  }
  auto entry = std::make_unique<VariableEntry>();
  entry->name = upperName;
  entry->target = target;
  frames_[depth_ - 1].push_back(std::move(entry));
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
  frames_[--depth_].clear();
}

}  // namespace zarnik
