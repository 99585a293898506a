// Built-ins of the host's events and waits: Sleep, hot keys, the adlib function and
// the host window's title.
#pragma once

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

int builtinSleep(Engine& engine, VariantList& args, Variant& result);
int builtinAdlibEnable(Engine& engine, VariantList& args, Variant& result);
int builtinAdlibDisable(Engine& engine, VariantList& args, Variant& result);
int builtinHotKeySet(Engine& engine, VariantList& args, Variant& result);
int builtinZarnikWinSetTitle(Engine& engine, VariantList& args, Variant& result);
int builtinZarnikWinGetTitle(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
