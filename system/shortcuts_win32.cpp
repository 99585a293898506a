// FileCreateShortcut and FileGetShortcut over the shell's link object. A link's name
// always ends in ".lnk". A shortcut's hot key is Ctrl+Alt plus the key given (and
// Shift when the key asks for it), the only form the shell lets shortcuts have.
#include <windows.h>
#include <shlobj.h>

#include "automation/key_grammar.h"
#include "engine/engine.h"
#include "system/file_management.h"

namespace zarnik {
namespace {

// Adds ".lnk" unless the name already ends in it in any letter case: "a.LNK" stays as it is,
// "report.txt" becomes "report.txt.lnk". The length test comes first because the comparison reads
// the last four characters.
std::string linkName(std::string name) {
  const bool hasExtension = name.size() >= 4 && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE,
                                                               name.c_str() + name.size() - 4, 4, ".lnk", 4) == CSTR_EQUAL;
  if (!hasExtension) name += ".lnk";
  return name;
}

// The first conversion call only measures. A source length of -1 makes the count include the
// terminating NUL, so the result is one element longer than the text and is meant to be passed on
// through c_str().
bool toWide(const std::string& text, std::wstring& wide) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  return true;
}

// COM for the length of one call.
class ComScope {
 public:
  // Remembers whether initialisation succeeded, because only a successful CoInitialize, including
  // one that finds COM already running on the thread, must be balanced by CoUninitialize.
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

// Owns one interface reference and releases it on every return path. Copying is disabled since two
// owners would release the same reference twice.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer_) pointer_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  // For calls that store a new interface here. Use it only while the pointer is empty, as an
  // interface already held would be overwritten without a release.
  Interface** out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace

int builtinFileCreateShortcut(Engine&, VariantList& args, Variant& result) {
  result.setInt32(0);
  const std::string link = linkName(args[1].toText());
  std::wstring wideLink;
  // The limit applies after the extension is added and leaves room for the NUL: a 255-character
  // name without extension gives 259 and passes, 256 gives 260 and fails.
  if (link.size() >= MAX_PATH || !toWide(link, wideLink)) return 0;
  // Saving writes over an existing link, which the system may allow even when the link
  // is read-only (Wine lets root); a read-only link is kept.
  const DWORD attributes = GetFileAttributesA(link.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return 0;
  // Declared before the interface pointers so that it is destroyed after them: they must be
  // released while COM is still initialised.
  ComScope com;
  ComPointer<IShellLinkA> shellLink;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(shellLink.out())))) {
    return 0;
  }
  const int count = args.count();
  shellLink->SetPath(args[0].toText().c_str());
  if (count > 2) shellLink->SetWorkingDirectory(args[2].toText().c_str());
  if (count > 3) shellLink->SetArguments(args[3].toText().c_str());
  if (count > 4) shellLink->SetDescription(args[4].toText().c_str());
  if (count > 5) shellLink->SetIconLocation(args[5].toText().c_str(), 0);
  // An empty or unparsable key leaves the hot key unset, and the shortcut is still saved.
  if (count > 6 && !args[6].toText().empty()) {
    HotKeySpec key;
    if (parseHotKey(args[6].toText(), key)) {
      const BYTE modifiers = HOTKEYF_CONTROL | HOTKEYF_ALT | (key.shift ? HOTKEYF_SHIFT : 0);
      // The key goes in the low byte and the modifiers in the high byte: K (0x4B) gives 0x064B, or
      // 0x074B with Shift.
      shellLink->SetHotkey(MAKEWORD(static_cast<BYTE>(key.virtualKey), modifiers));
    }
  }
  // Replaces the icon location set above, this time with the caller's index instead of 0.
  if (count > 7) shellLink->SetIconLocation(args[5].toText().c_str(), args[7].toInt32());
  if (count > 8) shellLink->SetShowCmd(args[8].toInt32());
  ComPointer<IPersistFile> file;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))) ||
      FAILED(file->Save(wideLink.c_str(), TRUE))) {
    return 0;
  }
  result.setInt32(1);
  return 0;
}

int builtinFileGetShortcut(Engine& engine, VariantList& args, Variant& result) {
  // Error 1 stands until every field has been read, so each early return reports failure without
  // setting it again.
  setError(engine, 1);
  const std::string link = linkName(args[0].toText());
  std::wstring wideLink;
  if (link.size() >= MAX_PATH || GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES || !toWide(link, wideLink)) {
    return 0;
  }
  ComScope com;
  ComPointer<IShellLinkA> shellLink;
  ComPointer<IPersistFile> file;
  // The order matters: each step uses the interface obtained by the one before, and || stops at
  // the first failure.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(shellLink.out()))) ||
      FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))) ||
      FAILED(file->Load(wideLink.c_str(), STGM_READ))) {
    return 0;
  }
  char text[INFOTIPSIZE + 1];
  int iconIndex = 0, showCommand = 0;
  if (!result.setArray1D(7)) return 0;
  // The buffer is shared by all the text fields. Emptying it before each read keeps a getter that
  // writes nothing from repeating the previous field's text.
  text[0] = '\0';
  shellLink->GetPath(text, MAX_PATH, nullptr, 0);
  result.elementAt(0)->setString(text);
  text[0] = '\0';
  shellLink->GetWorkingDirectory(text, MAX_PATH);
  result.elementAt(1)->setString(text);
  text[0] = '\0';
  shellLink->GetArguments(text, INFOTIPSIZE);
  result.elementAt(2)->setString(text);
  text[0] = '\0';
  shellLink->GetDescription(text, INFOTIPSIZE);
  result.elementAt(3)->setString(text);
  text[0] = '\0';
  shellLink->GetIconLocation(text, MAX_PATH, &iconIndex);
  result.elementAt(4)->setString(text);
  result.elementAt(5)->setInt32(iconIndex);
  shellLink->GetShowCmd(&showCommand);
  result.elementAt(6)->setInt32(showCommand);
  setError(engine, 0);
  return 0;
}

}  // namespace zarnik
