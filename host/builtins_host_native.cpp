// The native build has no window system: hot keys and the host window's title are
// not available there, and a script that uses them stops with a message saying so.
#include "core/variant.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "host/builtins_events.h"

namespace zarnik {
namespace {

int notAvailable(Engine& engine, const char* name) {
  reportErrorText(engine, std::string(name) + " is not available without a window system.", -1);
  return 1;
}

}  // namespace

int builtinHotKeySet(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "HotKeySet"); }
int builtinZarnikWinSetTitle(Engine& engine, VariantList&, Variant&) {
  return notAvailable(engine, "ZarnikWinSetTitle");
}
int builtinZarnikWinGetTitle(Engine& engine, VariantList&, Variant&) {
  return notAvailable(engine, "ZarnikWinGetTitle");
}

}  // namespace zarnik
