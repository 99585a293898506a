// The folder a folder browser opens in: asked of the browser, checked against what the
// browser reports selected, and found in its tree by the folders' names when the
// browser's own search missed it.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>

namespace zarnik {

struct ShellItemRelease {
  void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};
using ShellItem = std::unique_ptr<ITEMIDLIST, ShellItemRelease>;

// A folder named as a display name relative to the desktop; empty when the shell does
// not know it.
ShellItem parseShellItem(const std::string& name);

// What the browse callback carries: the folder to open in, the browser's root (null
// for the desktop) and the parsing name of the folder the browser last reported
// selected.
struct FolderBrowserStart {
  std::string folder;
  const ITEMIDLIST* root = nullptr;
  std::wstring selected;
};

// The browse callback that selects FolderBrowserStart::folder while the browser
// initialises; its lParam is the FolderBrowserStart.
int CALLBACK selectStartingFolder(HWND dialog, UINT message, LPARAM item, LPARAM start);

}  // namespace zarnik
