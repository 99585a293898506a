// The splash window: one pop-up at a time, owned by the host window, showing a text or
// a picture without taking the focus. Every SplashTextOn, SplashImageOn and SplashOff
// first takes the previous one down.
#include <windows.h>

#include <string>

#include "gui/dialog_settings.h"
#include "gui/notice_windows_win32.h"
#include "gui/picture_file_win32.h"
#include "gui/standard_dialogs.h"

namespace zarnik {
namespace {

constexpr int32_t DefaultWidth = 500;
constexpr int32_t DefaultHeight = 400;
constexpr double DefaultPoints = 12;
constexpr int32_t DefaultWeight = 400;

struct SplashWindow {
  HWND window = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
};

SplashWindow splash;

void destroySplash() {
  if (splash.window && IsWindow(splash.window)) DestroyWindow(splash.window);
  if (splash.font) DeleteObject(splash.font);
  if (splash.bitmap) DeleteObject(splash.bitmap);
  splash = SplashWindow{};
}

struct SplashPlace {
  int32_t width, height, left, top, options;
};

// Width, height, left, top and options from their argument positions on.
SplashPlace readPlace(const VariantList& args, int first) {
  SplashPlace place{DefaultWidth, DefaultHeight, -1, -1, 0};
  const int count = args.count();
  if (count > first && args[first].toInt32() >= 0) place.width = args[first].toInt32();
  if (count > first + 1 && args[first + 1].toInt32() >= 0) place.height = args[first + 1].toInt32();
  if (count > first + 2) place.left = args[first + 2].toInt32();
  if (count > first + 3) place.top = args[first + 3].toInt32();
  if (count > first + 4) place.options = args[first + 4].toInt32();
  if (place.options < 0) place.options = 0;
  return place;
}

HWND createSplash(const std::string& title, const SplashPlace& place) {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // Centred by the client size, so a title bar moves the client area off centre.
  return createNoticeWindow(title, splashWindowStyle(place.options), place.left, place.top, place.width,
                            place.height, desktop, false);
}

HWND createFillingStatic(const SplashPlace& place, DWORD style, const char* text) {
  return CreateWindowExA(0, "static", text, WS_CHILD | WS_VISIBLE | style, 0, 0, place.width, place.height,
                         splash.window, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int builtinSplashTextOn(Engine&, VariantList& args, Variant&) {
  destroySplash();
  const SplashPlace place = readPlace(args, 2);
  splash.window = createSplash(args[0].toText(), place);
  if (!splash.window) return 0;
  HWND text = createFillingStatic(place, splashTextAlignment(place.options), args[1].toText().c_str());

  const int count = args.count();
  std::string face = count > 7 ? args[7].toText() : std::string();
  if (face.empty()) face = defaultGuiFontFace();
  const double points = count > 8 && args[8].toDouble() > 5 ? args[8].toDouble() : DefaultPoints;
  int32_t weight = DefaultWeight;
  if (count > 9 && args[9].toInt32() >= 0 && args[9].toInt32() <= 1000) weight = args[9].toInt32();
  splash.font = createNoticeFont(face, points, weight);
  if (text && splash.font) SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(splash.font), TRUE);
  ShowWindow(splash.window, SW_SHOWNOACTIVATE);
  return 0;
}

int builtinSplashImageOn(Engine&, VariantList& args, Variant&) {
  destroySplash();
  const SplashPlace place = readPlace(args, 2);
  splash.window = createSplash(args[0].toText(), place);
  if (!splash.window) return 0;
  HWND picture = createFillingStatic(place, SS_BITMAP, nullptr);
  int32_t width = place.width, height = place.height;
  splash.bitmap = width > 0 && height > 0 ? loadPictureFile(args[1].toText(), width, height) : nullptr;
  // A picture that cannot be read or decoded leaves the splash window hidden.
  if (!picture || !splash.bitmap) return 0;
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(splash.bitmap));
  ShowWindow(splash.window, SW_SHOWNOACTIVATE);
  return 0;
}

int builtinSplashOff(Engine&, VariantList&, Variant&) {
  destroySplash();
  return 0;
}

}  // namespace zarnik
