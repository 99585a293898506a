// Pictures and icons of GUI controls. Pictures (BMP, JPEG, GIF) are decoded by the
// system's OLE picture loader and drawn once into a bitmap of the size the control
// shows, which the control then owns; icons come from icon files or from the icon
// resources of executables and libraries, the run-time's own included.
#include <windows.h>
#include <olectl.h>

#include "gui/gui_model_win32.h"

namespace zarnik {
namespace {

constexpr int32_t HimetricPerInch = 2540;

// The OLE picture loader reaches the system's image decoders through COM.
void ensureComForPictures() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

template <typename Interface>
struct ComPointer {
  Interface* pointer = nullptr;
  ~ComPointer() {
    if (pointer) pointer->Release();
  }
  Interface** out() { return &pointer; }
  Interface* operator->() const { return pointer; }
};

// The whole file in a movable global block, which the stream frees on release.
HGLOBAL readWholeFile(const std::string& path, DWORD& size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length{};
  HGLOBAL block = nullptr;
  // Pictures past 2 GiB are not pictures this loader can take.
  if (GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart < 0x7FFFFFFF) {
    size = static_cast<DWORD>(length.QuadPart);
    block = GlobalAlloc(GMEM_MOVEABLE, size);
  }
  if (block) {
    void* bytes = GlobalLock(block);
    DWORD read = 0;
    const bool complete = bytes && ReadFile(file, bytes, size, &read, nullptr) && read == size;
    GlobalUnlock(block);
    if (!complete) {
      GlobalFree(block);
      block = nullptr;
    }
  }
  CloseHandle(file);
  return block;
}

int32_t himetricToPixels(OLE_XSIZE_HIMETRIC himetric, int32_t pixelsPerInch) {
  return MulDiv(himetric, pixelsPerInch, HimetricPerInch);
}

void setStaticImage(HWND control, UINT message, WPARAM type, HANDLE image) {
  SendMessageA(control, message, type, reinterpret_cast<LPARAM>(image));
}

}  // namespace

bool loadPictureIntoControl(GuiControl& control, const std::string& file, int32_t left, int32_t top, int32_t width,
                            int32_t height) {
  if (!control.window) return false;
  DWORD size = 0;
  HGLOBAL block = readWholeFile(file, size);
  if (!block) return false;
  ensureComForPictures();
  ComPointer<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.out()))) {
    GlobalFree(block);
    return false;
  }
  ComPointer<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.pointer, static_cast<LONG>(size), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(picture.out()))) ||
      !picture.pointer) {
    return false;
  }
  OLE_XSIZE_HIMETRIC himetricWidth = 0;
  OLE_YSIZE_HIMETRIC himetricHeight = 0;
  picture->get_Width(&himetricWidth);
  picture->get_Height(&himetricHeight);

  HDC screen = GetDC(nullptr);
  if (width == 0 && height == 0) {
    width = himetricToPixels(himetricWidth, GetDeviceCaps(screen, LOGPIXELSX));
    height = himetricToPixels(himetricHeight, GetDeviceCaps(screen, LOGPIXELSY));
  }
  BitmapHandle bitmap;
  if (width > 0 && height > 0) bitmap.reset(CreateCompatibleBitmap(screen, width, height));
  if (bitmap) {
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap.get());
    RECT all{0, 0, width, height};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));  // under transparent parts of a GIF
    SetStretchBltMode(memory, HALFTONE);
    // Picture coordinates run bottom-up in HIMETRIC units.
    const bool drawn = SUCCEEDED(
        picture->Render(memory, 0, 0, width, height, 0, himetricHeight, himetricWidth, -himetricHeight, nullptr));
    SelectObject(memory, previous);
    DeleteDC(memory);
    if (!drawn) bitmap.reset();
  }
  ReleaseDC(nullptr, screen);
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
