// SoundSetWaveVolume and SoundPlay. A sound played without waiting keeps its
// multimedia device (alias "PlayMe") open until the next SoundPlay or the end of the
// run.
#pragma once

#include <cstdint>

#include "core/builtin_handler.h"

namespace zarnik {

int builtinSoundSetWaveVolume(Engine& engine, VariantList& args, Variant& result);
int builtinSoundPlay(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
