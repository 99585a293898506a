// The file-system questions start-up asks of the platform.
#pragma once

#include <string>

namespace zarnik {

std::string fullPathOf(const std::string& path);
// The full path, without a trailing separator, in its long (not 8.3) form.
std::string normalisedScriptPath(const std::string& path);
std::string currentDirectory();
void setCurrentDirectory(const std::string& directory);

}  // namespace zarnik
