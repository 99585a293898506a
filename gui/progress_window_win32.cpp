// The progress window: one pop-up at a time, owned by the host window, with a main
// text, a bar from 0 to 100 and a sub-text, shown without taking the focus.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "gui/dialog_settings.h"
#include "gui/notice_windows_win32.h"
#include "gui/standard_dialogs.h"

namespace zarnik {
namespace {

// Builds, updates and removes the window through three script functions that share one record of
// handles. Switching on first removes what an earlier call left, then creates the window, its
// children and the font, and shows it only when complete. Setting values does nothing unless that
// window still exists, and switching off may be called at any time.
constexpr int32_t ClientWidth = 300;
constexpr int32_t ClientHeight = 100;
constexpr double MainTextPoints = 10;
constexpr int32_t MainTextWeight = 600;

struct ProgressWindow {
  HWND window = nullptr;
  HWND mainText = nullptr;
  HWND bar = nullptr;
  HWND subText = nullptr;
  HFONT mainFont = nullptr;
};

ProgressWindow progress;

// Also works when nothing is open. The window goes first because its main text still uses the
// font, which a control does not free itself; clearing the record then keeps stale handles from
// being used again.
void destroyProgress() {
  if (progress.window && IsWindow(progress.window)) DestroyWindow(progress.window);
  if (progress.mainFont) DeleteObject(progress.mainFont);
  progress = ProgressWindow{};
}

// The parent is taken from the shared record, so progress.window must be set before the first
// child is created.
HWND createChild(const char* className, DWORD exStyle, DWORD style, const std::string& text, int32_t left,
                 int32_t top, int32_t width, int32_t height) {
  return CreateWindowExA(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, left, top, width, height,
                         progress.window, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void setFont(HWND control, HGDIOBJ font) {
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

int builtinProgressOn(Engine&, VariantList& args, Variant&) {
  destroyProgress();
  const int count = args.count();
  const std::string subText = count > 2 ? args[2].toText() : std::string();
  const int32_t left = count > 3 ? args[3].toInt32() : -1;
  const int32_t top = count > 4 ? args[4].toInt32() : -1;
  const int32_t options = count > 5 ? args[5].toInt32() : 0;

  // The progress bar class must be registered before a bar can be created; the static makes this
  // happen once, on the first call.
  static const bool classesReady = [] {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)classesReady;

  RECT workArea{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
  progress.window = createNoticeWindow(args[0].toText(), progressWindowStyle(options), left, top, ClientWidth,
                                       ClientHeight, workArea, true);
  if (!progress.window) return 0;
  RECT client{};
  GetClientRect(progress.window, &client);
  const int32_t width = client.right;
  // With a client width of 300 the texts start at 19 and 20 and the bar at 20. The texts are wider
  // than the window, so a long line is clipped at its edge instead of wrapping there.
  progress.mainText = createChild("static", 0, 0, args[1].toText(), width - 281, 4, 1280, 24);
  progress.bar = createChild(PROGRESS_CLASSA, WS_EX_CLIENTEDGE, PBS_SMOOTH, "", (width - 260) / 2, 30, 260, 20);
  progress.subText = createChild("static", 0, 0, subText, width - 280, 55, 1280, 50);
  progress.mainFont = createNoticeFont(defaultGuiFontFace(), MainTextPoints, MainTextWeight);
  setFont(progress.mainText, progress.mainFont);
  // A stock font needs no deleting, so it is not kept in the record.
  setFont(progress.subText, GetStockObject(DEFAULT_GUI_FONT));
  if (progress.bar) {
    SendMessageA(progress.bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(progress.bar, PBM_SETSTEP, 1, 0);
  }
  ShowWindow(progress.window, SW_SHOWNOACTIVATE);
  return 0;
}

int builtinProgressSet(Engine&, VariantList& args, Variant&) {
  if (!progress.window || !IsWindow(progress.window)) return 0;
  const double percent = args[0].toDouble();
  // The fraction is dropped, so 49.9 shows as 49; a value outside 0 to 100 leaves the bar as it
  // was.
  if (percent >= 0 && percent <= 100) SendMessageA(progress.bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  // An empty sub-text keeps the old one, whereas an empty main text below clears it.
  if (args.count() > 1 && !args[1].toText().empty()) SetWindowTextA(progress.subText, args[1].toText().c_str());
  if (args.count() > 2) SetWindowTextA(progress.mainText, args[2].toText().c_str());
  return 0;
}

int builtinProgressOff(Engine&, VariantList&, Variant&) {
  destroyProgress();
  return 0;
}

}  // namespace zarnik
