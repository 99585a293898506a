// Start-up's file-system questions on the native build.
#include <filesystem>
#include <system_error>

#include "engine/startup_platform.h"

namespace zarnik {

// Uses the error_code forms of std::filesystem, so a file-system failure does not throw: a path
// comes back unchanged and the current directory comes back empty.
std::string fullPathOf(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string normalisedScriptPath(const std::string& path) {
  std::string full = fullPathOf(path);
  // Normalising keeps a trailing slash, so "/a/b/" is cut to "/a/b"; the size test spares the root
  // "/".
  if (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

std::string currentDirectory() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

void setCurrentDirectory(const std::string& directory) {
  std::error_code error;
  if (!directory.empty()) std::filesystem::current_path(directory, error);
}

}  // namespace zarnik
