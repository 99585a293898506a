// Start-up's file-system questions, answered by the ANSI Win32 calls.
#include <windows.h>

#include "core/limits.h"
#include "engine/startup_platform.h"

namespace zarnik {

// Resolves paths into fixed buffers; when a call fails or its result does not fit, the path so far
// is returned, or an empty string for the current directory.
std::string fullPathOf(const std::string& path) {
  char buffer[MaxPathLength];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  // A buffer that is too small yields the size needed, terminating zero included, so a length of
  // sizeof buffer or more means no usable text.
  if (length == 0 || length >= sizeof buffer) return path;
  return std::string(buffer, length);
}

std::string normalisedScriptPath(const std::string& path) {
  std::string full = fullPathOf(path);
  if (!full.empty() && full.back() == '\\') full.pop_back();
  char longPath[MaxPathLength];
  const DWORD length = GetLongPathNameA(full.c_str(), longPath, sizeof longPath);
  // A path that does not exist has no long form and keeps its full path.
  if (length == 0 || length >= sizeof longPath) return full;
  return std::string(longPath, length);
}

std::string currentDirectory() {
  char buffer[MaxPathLength];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

void setCurrentDirectory(const std::string& directory) {
  if (!directory.empty()) SetCurrentDirectoryA(directory.c_str());
}

}  // namespace zarnik
