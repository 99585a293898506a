// FileInstall: copies a member of the running executable's archive to a file. The
// target path follows the destination's form: a directory (ending in a separator)
// takes the member's file name, a name with "*" is a pattern over it, anything
// else is the target itself.
#pragma once

#include <string>
#include <string_view>

namespace zarnik {

// The file a member named `source` is installed to for `destination`.
std::string fileInstallTarget(std::string_view source, std::string_view destination);

// 1 when the member was installed, 0 when the archive or the member cannot be read,
// the target exists and overwrite is off, or the target cannot be written.
int fileInstall(const std::string& executablePath, const std::string& source, const std::string& destination,
                bool overwrite);

}  // namespace zarnik
