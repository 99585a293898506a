// Pictures from files (BMP, JPEG, GIF), decoded by the system's OLE picture loader and
// drawn into a bitmap of the size they are shown at.
#pragma once

#include <windows.h>

#include <string>

namespace zarnik {

// A bitmap holding the picture in the file, drawn at width x height (stretched to fit),
// or at the picture's own size in screen pixels when both are 0, which then become that
// size; the caller owns it. nullptr when the file cannot be read or is no picture the
// loader knows, or when the size is empty.
HBITMAP loadPictureFile(const std::string& path, int32_t& width, int32_t& height);

}  // namespace zarnik
