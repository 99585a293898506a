// Colours as scripts give them: 0xRRGGBB in colour mode 0 (the default), the
// system's own 0xBBGGRR in colour mode 1 (option "ColorMode").
#pragma once

#include <cstdint>

namespace zarnik {

inline uint32_t systemColour(int32_t scriptColour, bool modeBgr) {
  const uint32_t value = static_cast<uint32_t>(scriptColour);
  if (modeBgr) return value;
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace zarnik
