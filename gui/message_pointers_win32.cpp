// The system's own messages below WM_USER whose parameters are pointers. Control
// messages from WM_USER on are each control's own and pass as they are given.
#include "gui/message_pointers_win32.h"

#include <commctrl.h>

#include <cstddef>

namespace zarnik {
namespace {

struct PointerMessage {
  UINT message;
  bool wPointer;
  bool lPointer;
  bool nullAllowed;  // the message documents 0 as "not wanted"
  size_t bytes;      // what it reads or writes there, at the least
};

constexpr size_t Text = 1;

constexpr PointerMessage PointerMessages[] = {
    {WM_CREATE, false, true, false, sizeof(CREATESTRUCTA)},
    {WM_SETTEXT, false, true, true, Text},
    {WM_GETTEXT, false, true, false, Text},
    {WM_SETTINGCHANGE, false, true, true, Text},
    {WM_DEVMODECHANGE, false, true, false, Text},
    {WM_GETMINMAXINFO, false, true, false, sizeof(MINMAXINFO)},
    {WM_DRAWITEM, false, true, false, sizeof(DRAWITEMSTRUCT)},
    {WM_MEASUREITEM, false, true, false, sizeof(MEASUREITEMSTRUCT)},
    {WM_DELETEITEM, false, true, false, sizeof(DELETEITEMSTRUCT)},
    {WM_COMPAREITEM, false, true, false, sizeof(COMPAREITEMSTRUCT)},
    {WM_WINDOWPOSCHANGING, false, true, false, sizeof(WINDOWPOS)},
    {WM_WINDOWPOSCHANGED, false, true, false, sizeof(WINDOWPOS)},
    {WM_COPYDATA, false, true, false, sizeof(COPYDATASTRUCT)},
    {WM_NOTIFY, false, true, false, sizeof(NMHDR)},
    {WM_HELP, false, true, false, sizeof(HELPINFO)},
    {WM_STYLECHANGING, false, true, false, sizeof(STYLESTRUCT)},
    {WM_STYLECHANGED, false, true, false, sizeof(STYLESTRUCT)},
    {WM_NCCREATE, false, true, false, sizeof(CREATESTRUCTA)},
    {WM_NCCALCSIZE, false, true, false, sizeof(NCCALCSIZE_PARAMS)},
    {WM_GETDLGCODE, false, true, true, sizeof(MSG)},
    {EM_GETSEL, true, true, true, sizeof(DWORD)},
    {EM_GETRECT, false, true, false, sizeof(RECT)},
    {EM_SETRECT, false, true, true, sizeof(RECT)},
    {EM_SETRECTNP, false, true, true, sizeof(RECT)},
    {EM_REPLACESEL, false, true, false, Text},
    {EM_GETLINE, false, true, false, sizeof(WORD)},
    {EM_SETTABSTOPS, false, true, true, sizeof(int)},
    {SBM_GETRANGE, true, true, true, sizeof(INT)},
    {SBM_SETSCROLLINFO, false, true, false, sizeof(SCROLLINFO)},
    {SBM_GETSCROLLINFO, false, true, false, sizeof(SCROLLINFO)},
    {WM_SIZING, false, true, false, sizeof(RECT)},
    {WM_MOVING, false, true, false, sizeof(RECT)},
    {WM_MDICREATE, false, true, false, sizeof(MDICREATESTRUCTA)},
};

bool usableMemory(uintptr_t start, size_t bytes) {
  const uintptr_t end = start + bytes;
  if (end < start) return false;
  for (uintptr_t at = start; at < end;) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(reinterpret_cast<LPCVOID>(at), &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS))) return false;
    constexpr DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (!(region.Protect & writable)) return false;
    at = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

}  // namespace

bool pointerParameterUsable(UINT message, MessageParameter which, WPARAM value) {
  for (const PointerMessage& entry : PointerMessages) {
    if (entry.message != message) continue;
    if (!(which == MessageParameter::WParam ? entry.wPointer : entry.lPointer)) return true;
    if (value == 0) return entry.nullAllowed;
    return usableMemory(static_cast<uintptr_t>(value), entry.bytes);
  }
  return true;
}

}  // namespace zarnik
