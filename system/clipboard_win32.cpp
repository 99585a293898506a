// The clipboard built-ins on Windows. The clipboard is opened for the host window, so
// that the system knows which program put the text there.
#include <windows.h>

#include <cstring>
#include <string>

#include "host/host_window_win32.h"
#include "system/clipboard.h"

namespace zarnik {

int builtinClipGet(Engine& engine, VariantList&, Variant& result) {
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(hostWindowHandle())) {
    setError(engine, 1);
    return 0;
  }
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (text) {
    // The block may be larger than its text, and a program may have put text there
    // without a terminating zero: read no further than the block goes.
    const SIZE_T size = GlobalSize(data);
    result.setString(std::string_view(text, strnlen(text, size)));
    GlobalUnlock(data);
  } else {
    setError(engine, 1);
  }
  CloseClipboard();
  return 0;
}

// 0 when the text could not be put on the clipboard: no memory for it, or the
// clipboard held open by another program.
int builtinClipPut(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  void* block = memory ? GlobalLock(memory) : nullptr;
  if (!block) {
    if (memory) GlobalFree(memory);
    result.setInt32(0);
    return 0;
  }
  std::memcpy(block, text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  if (!OpenClipboard(hostWindowHandle())) {
    GlobalFree(memory);
    result.setInt32(0);
    return 0;
  }
  EmptyClipboard();
  // Once set, the memory belongs to the system.
  if (!SetClipboardData(CF_TEXT, memory)) {
    GlobalFree(memory);
    result.setInt32(0);
  }
  CloseClipboard();
  return 0;
}

}  // namespace zarnik
