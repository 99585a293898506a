// Reads the screen through a memory device context holding a top-down 32-bit DIB
// section: BitBlt copies the rectangle in one call, and the bits are then walked in
// place (each pixel 0x00RRGGBB).
#include "automation/screen_capture.h"

#include <windows.h>

namespace zarnik {

// Owns the GDI objects of one capture. The bits live in the DIB section's own memory, so they last
// only as long as the bitmap.
struct ScreenCapture::Bitmap {
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  const uint32_t* bits = nullptr;

  // A bitmap still selected into a device context cannot be deleted, so the previous one goes back
  // first. The null checks let a half-built capture clean up.
  ~Bitmap() {
    if (memory != nullptr && previous != nullptr) SelectObject(memory, previous);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
  }
};

// Left and top are negative when a monitor sits left of or above the primary one.
ScreenArea screenExtent() {
  return ScreenArea{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Defaulted here because unique_ptr needs the complete Bitmap to destroy it.
ScreenCapture::ScreenCapture() = default;
ScreenCapture::~ScreenCapture() = default;

bool ScreenCapture::read(const ScreenArea& area) {
  // Pointers from an earlier pixels() dangle from here on, even if this read fails.
  bitmap_.reset();
  area_ = area;
  if (area.width <= 0 || area.height <= 0) return true;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  auto bitmap = std::make_unique<Bitmap>();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(area.width);
  info.bmiHeader.biHeight = -static_cast<LONG>(area.height);  // top row first
  info.bmiHeader.biPlanes = 1;
  // At four bytes a pixel rows need no padding, so the walks can step by width alone.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap->memory = CreateCompatibleDC(screen);
  if (bitmap->memory != nullptr) bitmap->bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (bitmap->bitmap != nullptr && bits != nullptr) {
    bitmap->previous = SelectObject(bitmap->memory, bitmap->bitmap);
    copied = BitBlt(bitmap->memory, 0, 0, static_cast<int>(area.width), static_cast<int>(area.height), screen,
                    static_cast<int>(area.left), static_cast<int>(area.top), SRCCOPY) != 0;
    // GDI may batch drawing calls; the copy must finish before the bits are read directly.
    GdiFlush();
  }
  ReleaseDC(nullptr, screen);
  if (!copied) return false;
  bitmap->bits = static_cast<const uint32_t*>(bits);
  bitmap_ = std::move(bitmap);
  return true;
}

// After a failed or empty read the size is 0, so the walks never touch the null pointer.
ScreenPixels ScreenCapture::pixels() const {
  if (bitmap_ == nullptr) return ScreenPixels{area_.left, area_.top, 0, 0, nullptr};
  return ScreenPixels{area_.left, area_.top, area_.width, area_.height, bitmap_->bits};
}

}  // namespace zarnik
