// Notice windows (splash, progress): see notice_windows_win32.h.
#include "gui/notice_windows_win32.h"

#include "host/host_window_win32.h"

namespace zarnik {

// Turns a wanted client area into an outer rectangle, places it, and creates the window with the
// host window as its owner and the source of its class. The font functions work as a pair: the
// face from one can be passed to the other. The caller must delete the font it gets.
HWND createNoticeWindow(const std::string& title, PopupStyle style, int32_t left, int32_t top, int32_t clientWidth,
                        int32_t clientHeight, const RECT& centreIn, bool centreByOuterSize) {
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, style.style, FALSE, style.exStyle);
  const int32_t outerWidth = outer.right - outer.left;
  const int32_t outerHeight = outer.bottom - outer.top;
  const int32_t centreWidth = centreByOuterSize ? outerWidth : clientWidth;
  const int32_t centreHeight = centreByOuterSize ? outerHeight : clientHeight;
  // In an area from 0 to 1000, a width of 306 gives left = (1000 - 306) / 2 = 347.
  if (left == -1) left = centreIn.left + (centreIn.right - centreIn.left - centreWidth) / 2;
  if (top == -1) top = centreIn.top + (centreIn.bottom - centreIn.top - centreHeight) / 2;
  char className[64] = {};
  GetClassNameA(hostWindowHandle(), className, sizeof className);
  return CreateWindowExA(style.exStyle, className, title.c_str(), style.style, left, top, outerWidth, outerHeight,
                         hostWindowHandle(), nullptr, GetModuleHandleA(nullptr), nullptr);
}

std::string defaultGuiFontFace() {
  LOGFONTA font{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  return font.lfFaceName;
}

HFONT createNoticeFont(const std::string& face, double points, int32_t weight) {
  HDC screen = GetDC(nullptr);
  const int32_t pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  LOGFONTA font{};
  // A negative height asks for character height, not cell height: 10 points at 96 pixels per inch
  // give -13.33, truncated to -13.
  font.lfHeight = static_cast<LONG>(pixelsPerInch * points / -72.0);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  // A longer face name is cut to 31 characters plus the terminating null.
  lstrcpynA(font.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectA(&font);
}

}  // namespace zarnik
