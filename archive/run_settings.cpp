#include "archive/run_settings.h"

namespace zarnik {
namespace {

constexpr std::string_view MemoryLimitName = "memory-limit";

}  // namespace

std::string encodeRunSettings(const RunSettings& settings) {
  std::string bytes;
  if (settings.memoryLimitMebibytes != 0) {
    bytes += std::string(MemoryLimitName) + "=" + std::to_string(settings.memoryLimitMebibytes) + "\n";
  }
  return bytes;
}

bool parseMemoryLimit(std::string_view text, uint32_t& mebibytes) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value < 1 || value > MaxMemoryLimitMebibytes) return false;
  mebibytes = static_cast<uint32_t>(value);
  return true;
}

bool decodeRunSettings(std::string_view bytes, RunSettings& settings) {
  RunSettings read;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    const std::string_view name = line.substr(0, equals);
    if (name == MemoryLimitName && !parseMemoryLimit(line.substr(equals + 1), read.memoryLimitMebibytes)) {
      return false;
    }
  }
  settings = read;
  return true;
}

}  // namespace zarnik
