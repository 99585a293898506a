// The engine's side of the built-in contract: the fields behind @error and @extended
// and the caches the engine owns for handlers below it.
#include "core/builtin_handler.h"

#include "engine/engine.h"
#include "text/pattern_cache.h"

namespace zarnik {

void setError(Engine& engine, int32_t error) { engine.error = error; }

void setExtended(Engine& engine, int32_t extended) { engine.extended = extended; }

PatternCache& patternCache(Engine& engine) { return engine.patterns; }

}  // namespace zarnik
