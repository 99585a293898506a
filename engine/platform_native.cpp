// The platform seam for the native build: standard streams and the C++ clock.
// The error "box" goes to standard error, since there is no desktop to show it on.
#include <chrono>
#include <cstdio>

#include "engine/messages.h"
#include "engine/platform.h"

namespace zarnik::platform {

void writeStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void showErrorBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

std::string catalogueText(int id) {
  switch (id) {
#define ZARNIK_MESSAGE_CASE(number, name, text) \
  case number:                                  \
    return text;
    ZARNIK_MESSAGES(ZARNIK_MESSAGE_CASE)
#undef ZARNIK_MESSAGE_CASE
  }
  return {};
}

uint32_t tickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace zarnik::platform
