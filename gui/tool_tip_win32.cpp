// ToolTip: one tracking tooltip for the whole run, made on first use, placed at a
// screen point (by default just below and right of the mouse cursor).
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "gui/standard_dialogs.h"

namespace zarnik {
namespace {

constexpr int32_t CursorOffset = 16;

struct TrackingTip {
  HWND window = nullptr;
  TOOLINFOA tool{};
};

TrackingTip tip;

void prepareTool(const std::string& text) {
  tip.tool = TOOLINFOA{};
  tip.tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tip.tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tip.tool.hinst = GetModuleHandleA(nullptr);
  tip.tool.lpszText = const_cast<char*>(text.c_str());
}

bool createTip(const std::string& text) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  tip.window = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (!tip.window) return false;
  prepareTool(text);
  SendMessageA(tip.window, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tip.tool));
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // Lines break only where the text breaks them.
  SendMessageA(tip.window, TTM_SETMAXTIPWIDTH, 0, desktop.right - desktop.left);
  return true;
}

}  // namespace

int builtinToolTip(Engine&, VariantList& args, Variant&) {
  const std::string text = args[0].toText();
  POINT at{};
  GetCursorPos(&at);
  at.x += CursorOffset;
  at.y += CursorOffset;
  if (args.count() > 1) at.x = args[1].toInt32();
  if (args.count() > 2) at.y = args[2].toInt32();

  if (!tip.window) {
    if (!createTip(text)) return 0;
  } else {
    prepareTool(text);
    SendMessageA(tip.window, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tip.tool));
  }
  SendMessageA(tip.window, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  // A tip without text is taken down rather than left showing the previous one.
  SendMessageA(tip.window, TTM_TRACKACTIVATE, text.empty() ? FALSE : TRUE, reinterpret_cast<LPARAM>(&tip.tool));
  return 0;
}

}  // namespace zarnik
