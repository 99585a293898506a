// The registry built-ins over the ANSI registry calls. The run-time sees the registry
// view of its own width, as every program does: the 32-bit run-time on a 64-bit
// system reads and writes the 32-bit view. A key on another computer is reached
// through a connection that is closed again after each call.
#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "system/registry.h"
#include "system/registry_key.h"

namespace zarnik {
namespace {

constexpr DWORD MaxValueData = 65535;
constexpr DWORD MaxKeyName = 255;
constexpr DWORD MaxValueName = 16383;

HKEY predefinedKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::Users: return HKEY_USERS;
  }
  return HKEY_LOCAL_MACHINE;
}

// The root of a key string, on this machine or connected on another.
class RootKey {
 public:
  explicit RootKey(const Variant& keyText) {
    const std::optional<RegistryKeyName> name = parseRegistryKey(keyText.toText());
    if (!name) return;
    subkey_ = name->subkey;
    if (name->computer.empty()) {
      root_ = predefinedKey(name->root);
      return;
    }
    HKEY remote = nullptr;
    const std::string machine = "\\\\" + name->computer;
    if (RegConnectRegistryA(machine.c_str(), predefinedKey(name->root), &remote) == ERROR_SUCCESS) {
      root_ = remote;
      remote_ = true;
    }
  }
  ~RootKey() {
    if (remote_) RegCloseKey(root_);
  }
  RootKey(const RootKey&) = delete;
  RootKey& operator=(const RootKey&) = delete;

  bool valid() const { return root_ != nullptr; }
  HKEY root() const { return root_; }
  const char* subkey() const { return subkey_.c_str(); }
  bool isRoot() const { return subkey_.empty(); }

  // Opens the named key; the caller closes it.
  bool open(REGSAM access, HKEY& key) const {
    return root_ && RegOpenKeyExA(root_, subkey_.c_str(), 0, access, &key) == ERROR_SUCCESS;
  }

 private:
  HKEY root_ = nullptr;
  bool remote_ = false;
  std::string subkey_;
};

// Deletes every subkey of an open key, depth first. False at the first failure.
bool deleteSubkeys(HKEY key) {
  char name[MaxKeyName + 1];
  for (;;) {
    DWORD length = sizeof name;
    const LONG status = RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status != ERROR_SUCCESS) return false;
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &child) != ERROR_SUCCESS) {
      return false;
    }
    const bool emptied = deleteSubkeys(child);
    RegCloseKey(child);
    if (!emptied || RegDeleteKeyA(key, name) != ERROR_SUCCESS) return false;
  }
}

// The data RegWrite stores for a type name and a script value; false for a type name
// it does not know or data that does not fit the type.
bool valueData(const std::string& typeName, const Variant& data, DWORD& type, std::string& bytes) {
  const std::string upper = [&] {
    std::string text = typeName;
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return text;
  }();
  if (upper == "REG_SZ" || upper == "REG_EXPAND_SZ") {
    type = upper == "REG_SZ" ? REG_SZ : REG_EXPAND_SZ;
    bytes = data.toText();
    bytes.push_back('\0');
    return true;
  }
  if (upper == "REG_MULTI_SZ") {
    type = REG_MULTI_SZ;
    if (data.toText().size() > MaxValueData) return false;
    bytes = multiStringFromText(data.toText());
    return true;
  }
  if (upper == "REG_DWORD") {
    type = REG_DWORD;
    const uint32_t number = static_cast<uint32_t>(data.toInt32());
    bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
    return true;
  }
  if (upper == "REG_BINARY") {
    type = REG_BINARY;
    std::optional<std::string> decoded = bytesFromHex(data.toText());
    if (!decoded || decoded->size() > MaxValueData) return false;
    bytes = std::move(*decoded);
    return true;
  }
  return false;
}

int enumerate(Engine& engine, VariantList& args, Variant& result, bool values) {
  result.setString(std::string_view());
  RootKey root(args[0]);
  HKEY key = nullptr;
  if (!root.open(KEY_READ, key)) {
    setError(engine, 1);
    return 0;
  }
  const int32_t instance = args[1].toInt32();
  std::vector<char> name((values ? MaxValueName : MaxKeyName) + 1);
  DWORD length = static_cast<DWORD>(name.size());
  LONG status = ERROR_NO_MORE_ITEMS;
  if (instance >= 1) {
    const DWORD index = static_cast<DWORD>(instance - 1);
    status = values ? RegEnumValueA(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                    : RegEnumKeyExA(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    setError(engine, -1);
    return 0;
  }
  result.setString(std::string_view(name.data(), length));
  return 0;
}

}  // namespace

int builtinRegRead(Engine& engine, VariantList& args, Variant& result) {
  result.setString(std::string_view());
  RootKey root(args[0]);
  HKEY key = nullptr;
  if (!root.open(KEY_READ, key)) {
    setError(engine, 1);
    return 0;
  }
  const std::string valueName = args[1].toText();
  // Not cleared first: only the bytes the system reports are read.
  const std::unique_ptr<char[]> data(new char[MaxValueData]);
  DWORD type = REG_NONE;
  DWORD size = MaxValueData;
  const LONG status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.get()), &size);
  RegCloseKey(key);
  if (status == ERROR_FILE_NOT_FOUND) {
    setError(engine, -1);
    return 0;
  }
  if (status != ERROR_SUCCESS) {  // larger than the buffer, or unreadable
    setError(engine, -2);
    return 0;
  }
  const std::string_view bytes(data.get(), size);
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      result.setString(bytes);  // cut at the terminating zero
      break;
    case REG_BINARY:
      result.setString(hexFromBytes(bytes));
      break;
    case REG_DWORD:
      if (size < 4) {
        setError(engine, -2);
        break;
      }
      {
        uint32_t number = 0;
        std::memcpy(&number, data.get(), sizeof number);
        result.setDouble(static_cast<double>(number));  // unsigned: above 2^31 stays positive
      }
      break;
    case REG_MULTI_SZ:
      result.setString(textFromMultiString(bytes));
      break;
    default:
      setError(engine, -2);
      break;
  }
  return 0;
}

int builtinRegWrite(Engine&, VariantList& args, Variant& result) {
  result.setInt32(0);
  const int count = args.count();
  if (count != 1 && count != 4) return 0;
  DWORD type = REG_NONE;
  std::string bytes;
  // The data is checked before the key is made, so refused data leaves no new key.
  if (count == 4 && !valueData(args[2].toText(), args[3], type, bytes)) return 0;
  RootKey root(args[0]);
  if (!root.valid()) return 0;
  HKEY key = nullptr;
  if (RegCreateKeyExA(root.root(), root.subkey(), 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  LONG status = ERROR_SUCCESS;
  if (count == 4) {
    status = RegSetValueExA(key, args[1].toText().c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size()));
  }
  RegCloseKey(key);
  result.setInt32(status == ERROR_SUCCESS ? 1 : 0);
  return 0;
}

int builtinRegDelete(Engine&, VariantList& args, Variant& result) {
  result.setInt32(0);
  RootKey root(args[0]);
  const bool wholeKey = args.count() < 2;
  // A root with everything below it is never deleted as a whole: "HKCU" with a
  // forgotten subkey would take the user's whole hive with it.
  if (wholeKey && root.isRoot()) return 0;
  HKEY key = nullptr;
  if (!root.open(KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, key)) return 0;
  if (wholeKey) {
    const bool emptied = deleteSubkeys(key);
    RegCloseKey(key);
    result.setInt32(emptied && RegDeleteKeyA(root.root(), root.subkey()) == ERROR_SUCCESS ? 1 : 2);
    return 0;
  }
  const LONG status = RegDeleteValueA(key, args[1].toText().c_str());
  RegCloseKey(key);
  result.setInt32(status == ERROR_SUCCESS ? 1 : status == ERROR_FILE_NOT_FOUND ? 0 : 2);
  return 0;
}

int builtinRegEnumKey(Engine& engine, VariantList& args, Variant& result) {
  return enumerate(engine, args, result, false);
}

int builtinRegEnumVal(Engine& engine, VariantList& args, Variant& result) {
  return enumerate(engine, args, result, true);
}

}  // namespace zarnik
