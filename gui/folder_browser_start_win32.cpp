// The folder a folder browser opens in.
//
// The browser finds a folder it is asked for by walking its tree from the root and
// matching each folder's shell item with the item the shell makes for the path. Under
// Wine a folder's shell item carries its write and access times, and the tree keeps the
// items it listed. A folder on the way whose times moved between the tree's listing and
// the look-up (it was changed, or read for the first time since a change, which the
// look-up itself does) no longer matches, and the browser then stays at its root and
// answers OK with that: after a change on the way, and whenever another program
// changes such a folder while the browser starts (a busy temporary folder). So the
// browser is asked first, its answer is checked against the folder it reports
// selected, and when it missed, the folder is found in the tree by the names the tree
// shows, which do not move with the times.
#include "gui/folder_browser_start_win32.h"

#include <commctrl.h>

#include <cstring>
#include <optional>
#include <vector>

namespace zarnik {
namespace {

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
using ShellFolder = std::unique_ptr<IShellFolder, ComRelease>;

ShellFolder desktopFolder() {
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
  return ShellFolder(desktop);
}

std::wstring widened(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

// The name a shell folder gives one of its items, in the form asked for.
std::wstring displayName(IShellFolder& folder, const ITEMIDLIST* item, SHGDNF form) {
  STRRET name{};
  if (FAILED(folder.GetDisplayNameOf(item, form, &name))) return {};
  switch (name.uType) {
    case STRRET_WSTR: {
      std::wstring text = name.pOleStr ? name.pOleStr : L"";
      CoTaskMemFree(name.pOleStr);
      return text;
    }
    case STRRET_OFFSET:
      return widened(reinterpret_cast<const char*>(item) + name.uOffset);
    case STRRET_CSTR:
      return widened(name.cStr);
  }
  return {};
}

std::wstring parsingName(const ITEMIDLIST* item) {
  ShellFolder desktop = desktopFolder();
  return desktop ? displayName(*desktop, item, SHGDN_FORPARSING) : std::wstring();
}

bool sameName(const std::wstring& a, const std::wstring& b) { return !a.empty() && lstrcmpiW(a.c_str(), b.c_str()) == 0; }

const ITEMIDLIST* nextId(const ITEMIDLIST* id) {
  return reinterpret_cast<const ITEMIDLIST*>(reinterpret_cast<const BYTE*>(id) + id->mkid.cb);
}

size_t idCount(const ITEMIDLIST* list) {
  size_t count = 0;
  for (const ITEMIDLIST* id = list; id && id->mkid.cb; id = nextId(id)) ++count;
  return count;
}

// The first count ids of a list, as a list of their own.
ShellItem leadingIds(const ITEMIDLIST* list, size_t count) {
  const ITEMIDLIST* end = list;
  for (size_t i = 0; i < count; ++i) end = nextId(end);
  const size_t bytes = static_cast<size_t>(reinterpret_cast<const BYTE*>(end) - reinterpret_cast<const BYTE*>(list));
  auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(bytes + sizeof(USHORT)));
  if (!copy) return nullptr;
  std::memcpy(copy, list, bytes);
  std::memset(copy + bytes, 0, sizeof(USHORT));
  return ShellItem(reinterpret_cast<ITEMIDLIST*>(copy));
}

// The names the tree shows on the way from its root (the desktop when root is null)
// down to the folder; nothing when the folder does not lie below the root.
std::optional<std::vector<std::wstring>> namesBelowRoot(const ITEMIDLIST* folder, const ITEMIDLIST* root) {
  const size_t rootDepth = idCount(root);
  const size_t depth = idCount(folder);
  if (depth < rootDepth) return std::nullopt;
  if (rootDepth > 0) {
    ShellItem top = leadingIds(folder, rootDepth);
    if (!top || !sameName(parsingName(top.get()), parsingName(root))) return std::nullopt;
  }
  std::vector<std::wstring> names;
  for (size_t level = rootDepth + 1; level <= depth; ++level) {
    ShellItem way = leadingIds(folder, level);
    IShellFolder* parent = nullptr;
    const ITEMIDLIST* last = nullptr;
    if (!way || FAILED(SHBindToParent(way.get(), IID_IShellFolder, reinterpret_cast<void**>(&parent), &last))) {
      return std::nullopt;
    }
    const ShellFolder owner(parent);
    names.push_back(displayName(*owner, last, SHGDN_NORMAL));
  }
  return names;
}

BOOL CALLBACK keepTreeView(HWND child, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (lstrcmpiW(name, WC_TREEVIEWW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

// The browser's tree, among the dialog's children at any depth.
HWND treeOf(HWND dialog) {
  HWND tree = nullptr;
  EnumChildWindows(dialog, keepTreeView, reinterpret_cast<LPARAM>(&tree));
  return tree;
}

std::wstring itemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH + 1] = {};
  TVITEMW request{};
  request.mask = TVIF_TEXT;
  request.hItem = item;
  request.pszText = text;
  request.cchTextMax = MAX_PATH;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request))) return {};
  return text;
}

HTREEITEM treeItem(HWND tree, UINT relation, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

// Follows the names down from item, expanding each folder on the way as a user would,
// and selects the folder they end at; true once the browser reports the folder wanted
// selected. Two folders of one name on the way are both tried.
bool selectByNames(HWND tree, HTREEITEM item, const std::vector<std::wstring>& names, size_t level,
                   const FolderBrowserStart& start, const std::wstring& wanted) {
  if (level == names.size()) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    return sameName(start.selected, wanted);
  }
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  for (HTREEITEM child = treeItem(tree, TVGN_CHILD, item); child; child = treeItem(tree, TVGN_NEXT, child)) {
    if (sameName(itemText(tree, child), names[level]) && selectByNames(tree, child, names, level + 1, start, wanted)) {
      return true;
    }
  }
  return false;
}

void openIn(HWND dialog, const FolderBrowserStart& start) {
  SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start.folder.c_str()));
  const ShellItem folder = parseShellItem(start.folder);
  if (!folder) return;  // the browser found nothing either and stays at its root
  const std::wstring wanted = parsingName(folder.get());
  if (sameName(start.selected, wanted)) return;
  HWND tree = treeOf(dialog);
  const std::optional<std::vector<std::wstring>> names = namesBelowRoot(folder.get(), start.root);
  if (!tree || !names) return;
  if (HTREEITEM top = treeItem(tree, TVGN_ROOT, nullptr)) selectByNames(tree, top, *names, 0, start, wanted);
}

}  // namespace

ShellItem parseShellItem(const std::string& name) {
  ShellFolder desktop = desktopFolder();
  if (!desktop) return nullptr;
  std::wstring wide = widened(name.c_str());
  ITEMIDLIST* item = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &item, nullptr))) return nullptr;
  return ShellItem(item);
}

int CALLBACK selectStartingFolder(HWND dialog, UINT message, LPARAM item, LPARAM data) {
  auto& start = *reinterpret_cast<FolderBrowserStart*>(data);
  if (message == BFFM_SELCHANGED) start.selected = parsingName(reinterpret_cast<const ITEMIDLIST*>(item));
  if (message == BFFM_INITIALIZED) openIn(dialog, start);
  return 0;
}

}  // namespace zarnik
