// HttpSetProxy and FtpSetProxy: they only record the settings that the next download
// or size query opens its internet handle with.
#include "engine/engine.h"
#include "system/internet.h"

namespace zarnik {
namespace {

void setProxy(ProxySettings& settings, VariantList& args) {
  const int32_t mode = args[0].toInt32();
  settings.mode = mode == 1 ? ProxyMode::Direct : mode == 2 ? ProxyMode::Given : ProxyMode::System;
  if (args.count() > 1) settings.proxy = args[1].toText();
  if (args.count() > 2) settings.user = args[2].toText();
  if (args.count() > 3) settings.password = args[3].toText();
}

}  // namespace

int builtinHttpSetProxy(Engine& engine, VariantList& args, Variant&) {
  setProxy(engine.internet.http, args);
  return 0;
}

int builtinFtpSetProxy(Engine& engine, VariantList& args, Variant&) {
  setProxy(engine.internet.ftp, args);
  return 0;
}

}  // namespace zarnik
