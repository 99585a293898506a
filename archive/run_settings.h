// RunSettings: what the packer stores for the run-time itself besides the script and
// its files, in a record after the source map (tag "OPTS"). Its bytes are lines of
// "name=value"; names the reader does not know are passed over, so a later packer's
// settings never stop an earlier run-time, and an archive without the record (an
// older packer's) runs with the defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnik {

struct RunSettings {
  // The memory ceiling in MiB; 0: the run-time's default.
  uint32_t memoryLimitMebibytes = 0;

  bool empty() const { return memoryLimitMebibytes == 0; }
};

// The largest ceiling a packer accepts: 4 TiB.
inline constexpr uint32_t MaxMemoryLimitMebibytes = 4u << 20;

std::string encodeRunSettings(const RunSettings& settings);
// False for bytes that are not such lines or a value out of range; settings then
// keeps its defaults.
bool decodeRunSettings(std::string_view bytes, RunSettings& settings);

// A ceiling in MiB as the packer and the native runner take it: a whole number from
// 1 to MaxMemoryLimitMebibytes; false for anything else.
bool parseMemoryLimit(std::string_view text, uint32_t& mebibytes);

}  // namespace zarnik
