// Send and ControlSend: a key string typed into the focus window, or posted to one
// control of another program.
#include "automation/control_search.h"
#include "automation/input_builtins.h"
#include "automation/key_sending.h"
#include "core/builtin_handler.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// A second argument that is a non-zero number sends the keys raw.
bool rawFlag(const VariantList& args, int index) { return args.count() > index && args[index].toDouble() != 0; }

}  // namespace

int builtinSend(Engine& engine, VariantList& args, Variant&) {
  const std::string& keys = args[0].toText();
  if (rawFlag(args, 1)) sendRaw(engine, keys, nullptr);
  else sendKeys(engine, keys, nullptr);
  return 0;
}

int builtinControlSend(Engine& engine, VariantList& args, Variant& result) {
  const HWND control = findControl(engine, args);
  if (control == nullptr) {
    result.setInt32(0);
    return 0;
  }
  const std::string& keys = args[3].toText();
  if (rawFlag(args, 4)) sendRaw(engine, keys, control);
  else sendKeys(engine, keys, control);
  return 0;
}

}  // namespace zarnik
