// DllCall on Windows: libraries by file name (loaded for the one call) or by DllOpen
// slot, functions by export name with the "A" suffix as second choice, and the call
// through the thunk of dll_call_thunk.h.
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/limits.h"
#include "engine/engine.h"
#include "system/dll_arguments.h"
#include "system/dll_call.h"
#include "system/dll_call_thunk.h"

namespace zarnik {

// A DllOpen slot keeps its library loaded, so the addresses of the functions called
// through it hold until DllClose: each name is looked up once (the system's lookup
// takes the loader's lock and searches the export table).
struct LibrarySlot {
  HMODULE module = nullptr;
  std::unordered_map<std::string, const void*> functions;
};

struct LibraryTable {
  std::array<LibrarySlot, LibrarySlots> slots{};
};

void LibraryTableDeleter::operator()(LibraryTable* table) const {
  for (const LibrarySlot& slot : table->slots) {
    if (slot.module) FreeLibrary(slot.module);
  }
  delete table;
}

namespace {

constexpr int FirstPairArgument = 3;

LibraryTable& libraryTable(Engine& engine) {
  if (!engine.libraries) engine.libraries.reset(new LibraryTable);
  return *engine.libraries;
}

const void* findFunction(HMODULE module, const std::string& name) {
  if (FARPROC function = GetProcAddress(module, name.c_str())) return reinterpret_cast<const void*>(function);
  return reinterpret_cast<const void*>(GetProcAddress(module, (name + "A").c_str()));
}

// The library a DllCall names: a text is a file loaded for this call only, anything
// else a DllOpen slot. Null when neither gives a library; slot is set for a DllOpen
// library.
HMODULE callLibrary(Engine& engine, const Variant& library, bool& loadedHere, LibrarySlot*& slot) {
  loadedHere = false;
  slot = nullptr;
  if (library.isString()) {
    HMODULE module = LoadLibraryA(library.toText().c_str());
    loadedHere = module != nullptr;
    return module;
  }
  const int32_t index = library.toInt32();
  if (index < 0 || index >= LibrarySlots) return nullptr;
  slot = &libraryTable(engine).slots[static_cast<size_t>(index)];
  return slot->module;
}

// A name that is not found is not remembered: nothing is kept for names a script
// only tries.
const void* slotFunction(LibrarySlot& slot, const std::string& name) {
  if (auto known = slot.functions.find(name); known != slot.functions.end()) return known->second;
  const void* function = findFunction(slot.module, name);
  if (function) slot.functions.emplace(name, function);
  return function;
}

}  // namespace

int builtinDllOpen(Engine& engine, VariantList& args, Variant& result) {
  LibraryTable& table = libraryTable(engine);
  size_t slot = 0;
  while (slot < table.slots.size() && table.slots[slot].module) ++slot;
  if (slot == table.slots.size()) {
    reportError(engine, MessageId::TooManyOpenFiles, -1);
    return 1;
  }
  HMODULE module = LoadLibraryA(args[0].toText().c_str());
  if (!module) {
    result.setInt32(-1);
    return 0;
  }
  table.slots[slot].module = module;
  result.setInt32(static_cast<int32_t>(slot));
  return 0;
}

int builtinDllClose(Engine& engine, VariantList& args, Variant&) {
  const int32_t handle = args[0].toInt32();
  if (handle < 0 || handle >= LibrarySlots) {
    reportError(engine, MessageId::InvalidFileHandle, -1);
    return 1;
  }
  LibrarySlot& slot = libraryTable(engine).slots[static_cast<size_t>(handle)];
  if (slot.module) FreeLibrary(slot.module);
  slot.module = nullptr;
  slot.functions.clear();
  return 0;
}

int builtinDllCall(Engine& engine, VariantList& args, Variant& result) {
  const int pairArguments = args.count() - FirstPairArgument;
  if (pairArguments % 2 != 0) {
    reportError(engine, MessageId::WrongParameterCount, -1);
    return 1;
  }
  const size_t pairs = static_cast<size_t>(pairArguments / 2);
  const std::optional<DllType> returnType = dllTypeOf(args[1].toText(), true);
  if (!returnType) {
    result.setInt32(0);
    return 0;
  }
  std::vector<DllType> types(pairs);
  for (size_t i = 0; i < pairs; ++i) {
    const std::optional<DllType> type = dllTypeOf(args[FirstPairArgument + 2 * static_cast<int>(i)].toText(), false);
    if (!type) {
      result.setInt32(0);
      return 0;
    }
    types[i] = *type;
  }

  bool loadedHere = false;
  LibrarySlot* slot = nullptr;
  HMODULE module = callLibrary(engine, args[0], loadedHere, slot);
  const void* function = !module ? nullptr
                         : slot  ? slotFunction(*slot, args[2].toText())
                                 : findFunction(module, args[2].toText());
  if (!function) {
    if (loadedHere) FreeLibrary(module);
    result.setInt32(0);
    setError(engine, 1);
    return 0;
  }

  DllArguments arguments(pairs);
  for (size_t i = 0; i < pairs; ++i) arguments.add(types[i], args[FirstPairArgument + 2 * static_cast<int>(i) + 1]);
  const uintptr_t returned = zarnikCallWithArguments(function, arguments.words(), arguments.count());

  // The result is read before a library loaded for this call goes away: a returned
  // text may live in the library's own data.
  if (result.setArray1D(static_cast<int32_t>(pairs + 1))) {
    readDllResult(*returnType, returned, *result.elementAt(0));
    for (size_t i = 0; i < pairs; ++i) arguments.readBack(i, *result.elementAt(static_cast<int32_t>(i + 1)));
  }
  if (loadedHere) FreeLibrary(module);
  return 0;
}

}  // namespace zarnik
