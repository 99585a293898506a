// Pictures and icons of GUI controls. Pictures (BMP, JPEG, GIF) are decoded by the
// system's OLE picture loader and drawn once into a bitmap of the size the control
// shows, which the control then owns; icons come from icon files or from the icon
// resources of executables and libraries, the run-time's own included.
#include <windows.h>

#include "gui/gui_model_win32.h"
#include "gui/picture_file_win32.h"

namespace zarnik {
namespace {

void setStaticImage(HWND control, UINT message, WPARAM type, HANDLE image) {
  SendMessageA(control, message, type, reinterpret_cast<LPARAM>(image));
}

}  // namespace

bool loadPictureIntoControl(GuiControl& control, const std::string& file, int32_t left, int32_t top, int32_t width,
                            int32_t height) {
  if (!control.window) return false;
  BitmapHandle bitmap(loadPictureFile(file, width, height));
  if (!bitmap) return false;

  setStaticImage(control.window, STM_SETIMAGE, IMAGE_BITMAP, bitmap.get());
  control.bitmap = std::move(bitmap);  // the previous image is let go once replaced
  MoveWindow(control.window, left, top, width, height, TRUE);
  return true;
}

bool loadIconIntoControl(GuiControl& control, const std::string& file, int32_t iconId, int32_t width,
                         int32_t height) {
  if (!control.window) return false;
  const bool sized = width > 0 && height > 0;
  IconHandle icon;
  if (iconId < 0) {
    icon.reset(static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, sized ? width : 0,
                                             sized ? height : 0, LR_LOADFROMFILE | (sized ? 0 : LR_DEFAULTSIZE))));
  } else {
    HICON extracted = nullptr;
    const int32_t cx = sized ? width : GetSystemMetrics(SM_CXICON);
    const int32_t cy = sized ? height : GetSystemMetrics(SM_CYICON);
    const UINT found = PrivateExtractIconsA(file.c_str(), iconId, cx, cy, &extracted, nullptr, 1, 0);
    if (found != 0 && found != 0xFFFFFFFF) icon.reset(extracted);
  }
  if (!icon) return false;
  setStaticImage(control.window, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), nullptr);
  control.icon = std::move(icon);
  if (sized) SetWindowPos(control.window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace zarnik
