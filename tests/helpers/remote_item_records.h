// Item records of list views and tree views as a 32-bit process lays them out, and
// the width of a window's process. The test drivers are 64-bit programs; a control
// of a 32-bit program reads a record written into its memory in its own width.
#pragma once

#include <windows.h>

#include <cstdint>

struct ListViewItem32 {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  uint32_t pszText;
  int cchTextMax;
  int iImage;
  uint32_t lParam;
  int iIndent;
};

struct TreeItem32 {
  UINT mask;
  uint32_t hItem;
  UINT state;
  UINT stateMask;
  uint32_t pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  uint32_t lParam;
};

// Whether the window belongs to a 32-bit process (to a 32-bit driver, every one does).
inline bool isWindowOf32BitProcess(HWND window) {
  if (sizeof(void*) == 4) return true;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  BOOL emulated = FALSE;
  const bool narrow = IsWow64Process(process, &emulated) && emulated;
  CloseHandle(process);
  return narrow;
}

// An address of the other process in a record field of that process's width.
template <typename Field>
Field remoteField(const void* address) {
  return (Field)(reinterpret_cast<uintptr_t>(address));
}
