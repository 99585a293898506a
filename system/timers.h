// TimerInit / TimerDiff (and their other names TimerStart / TimerStop): intervals
// measured on the high-resolution performance counter.
#pragma once

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

int builtinTimerInit(Engine& engine, VariantList& args, Variant& result);
int builtinTimerDiff(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
