// Pictures from files for picture controls and the splash window: the file is read
// whole into a movable memory block, wrapped in a stream that frees it, decoded by the
// OLE picture loader and rendered once into a bitmap of the size it is shown at.
#include "gui/picture_file_win32.h"

#include <olectl.h>

namespace zarnik {
namespace {

constexpr int32_t HimetricPerInch = 2540;

// The picture loader reaches the system's image decoders through COM.
void ensureCom() {
  static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  (void)initialised;
}

template <typename Interface>
struct Released {
  Interface* pointer = nullptr;
  ~Released() {
    if (pointer) pointer->Release();
  }
};

HGLOBAL readWholeFile(const std::string& path, DWORD& size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length{};
  HGLOBAL block = nullptr;
  // The loader takes a 32-bit length: larger files are no pictures it can decode.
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

}  // namespace

HBITMAP loadPictureFile(const std::string& path, int32_t& width, int32_t& height) {
  const bool ownSize = width == 0 && height == 0;
  if (!ownSize && (width <= 0 || height <= 0)) return nullptr;
  DWORD size = 0;
  HGLOBAL block = readWholeFile(path, size);
  if (!block) return nullptr;
  ensureCom();
  Released<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream.pointer))) {
    GlobalFree(block);
    return nullptr;
  }
  Released<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.pointer, static_cast<LONG>(size), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(&picture.pointer))) ||
      !picture.pointer) {
    return nullptr;
  }
  OLE_XSIZE_HIMETRIC pictureWidth = 0;
  OLE_YSIZE_HIMETRIC pictureHeight = 0;
  picture.pointer->get_Width(&pictureWidth);
  picture.pointer->get_Height(&pictureHeight);

  HDC screen = GetDC(nullptr);
  if (ownSize) {
    width = MulDiv(pictureWidth, GetDeviceCaps(screen, LOGPIXELSX), HimetricPerInch);
    height = MulDiv(pictureHeight, GetDeviceCaps(screen, LOGPIXELSY), HimetricPerInch);
  }
  HBITMAP bitmap = width > 0 && height > 0 ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  if (bitmap) {
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));  // under the transparent parts of a GIF
    SetStretchBltMode(memory, HALFTONE);
    // Picture coordinates run bottom-up, in HIMETRIC units.
    const bool drawn = SUCCEEDED(picture.pointer->Render(memory, 0, 0, width, height, 0, pictureHeight, pictureWidth,
                                                         -pictureHeight, nullptr));
    SelectObject(memory, previous);
    DeleteDC(memory);
    if (!drawn) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
  }
  ReleaseDC(nullptr, screen);
  return bitmap;
}

}  // namespace zarnik
