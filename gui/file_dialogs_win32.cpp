// The system's file-open, file-save and folder-browse dialogs, shown without owner.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "gui/dialog_settings.h"
#include "gui/folder_browser_start_win32.h"
#include "gui/standard_dialogs.h"

namespace zarnik {
namespace {

constexpr size_t TitleLimit = 32767;
// This also bounds the whole filter text, so a filter whose closing parenthesis lies past the
// first 260 characters loses it and is refused.
constexpr size_t PathLimit = 260;
constexpr size_t FileNameCapacity = 65535;  // characters, the NUL not counted

std::string cut(std::string text, size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Returns 1 only after reporting a filter without a "(patterns)" part; a cancelled dialog returns
// 0 with the script's error set. The first three arguments must be present.
int fileDialog(Engine& engine, VariantList& args, Variant& result, bool save) {
  const std::string title = cut(args[0].toText(), TitleLimit);
  const std::string initialDir = cut(args[1].toText(), PathLimit);
  const std::optional<FileFilter> filter = parseFileFilter(cut(args[2].toText(), PathLimit));
  if (!filter) {
    reportError(engine, MessageId::InvalidFileFilter, -1);
    return 1;
  }
  const std::string filterList = fileFilterList(*filter);
  // The zero fill ends a copied default name, and the extra element keeps a NUL after one of the
  // full 65535 characters.
  std::vector<char> names(FileNameCapacity + 1, '\0');
  if (args.count() > 4) {
    const std::string defaultName = cut(args[4].toText(), FileNameCapacity);
    std::copy(defaultName.begin(), defaultName.end(), names.begin());
  }

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = filterList.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = fileDialogFlags(args.count() > 3, args[3].toInt32());
  if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog))) {
    setError(engine, 1);  // cancelled or failed; the result stays 1
    return 0;
  }
  // With several files the buffer holds strings split by NULs, so reading it as one C string would
  // give the folder alone. A folder C:\Docs with a.txt and b.txt becomes C:\Docs|a.txt|b.txt.
  if (!save && (dialog.Flags & OFN_ALLOWMULTISELECT)) {
    result.setString(joinChosenFiles(std::string_view(names.data(), names.size())));
  } else {
    result.setString(names.data());
  }
  return 0;
}

// The folder browser's new style needs OLE on the calling thread.
void ensureOle() {
  // The static makes OleInitialize run on the first call only.
  static const bool initialised = SUCCEEDED(OleInitialize(nullptr));
  (void)initialised;
}

}  // namespace

int builtinFileOpenDialog(Engine& engine, VariantList& args, Variant& result) {
  return fileDialog(engine, args, result, false);
}

int builtinFileSaveDialog(Engine& engine, VariantList& args, Variant& result) {
  return fileDialog(engine, args, result, true);
}

int builtinFileSelectFolder(Engine& engine, VariantList& args, Variant& result) {
  const std::string text = args[0].toText();
  const std::string rootDir = args[1].toText();
  const int32_t flag = args.count() > 2 ? args[2].toInt32() : 0;
  const std::string initialDir = args.count() > 3 ? args[3].toText() : std::string();
  ensureOle();

  const ShellItem root = rootDir.empty() ? nullptr : parseShellItem(rootDir);
  FolderBrowserStart start{initialDir, root.get(), {}};
  char displayName[MAX_PATH] = {};
  BROWSEINFOA browse{};
  browse.pidlRoot = root.get();
  browse.pszDisplayName = displayName;
  browse.lpszTitle = text.c_str();
  browse.ulFlags = folderBrowseFlags(flag);
  if (!initialDir.empty()) {
    browse.lpfn = selectStartingFolder;
    browse.lParam = reinterpret_cast<LPARAM>(&start);
  }
  const ShellItem chosen(SHBrowseForFolderA(&browse));
  if (!chosen) {
    result.setString("");
    setError(engine, 1);
    return 0;
  }
  char path[MAX_PATH] = {};
  result.setString(SHGetPathFromIDListA(chosen.get(), path) ? path : displayName);
  return 0;
}

}  // namespace zarnik
