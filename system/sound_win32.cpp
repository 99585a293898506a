// The sound built-ins on Windows, through the wave-out volume and MCI command strings.
#include <windows.h>

#include <string>

#include "engine/engine.h"
#include "system/sound.h"

namespace zarnik {

// Marks that a device may still be open; the end of the run closes every one.
struct SoundDevice {};

void SoundDeviceDeleter::operator()(SoundDevice* device) const {
  mciSendStringA("close all", nullptr, 0, nullptr);
  delete device;
}

int builtinSoundSetWaveVolume(Engine& engine, VariantList& args, Variant&) {
  const int32_t percent = args[0].toInt32();
  if (percent < 0 || percent > 100) {
    setError(engine, 1);
    return 0;
  }
  const DWORD level = static_cast<DWORD>(percent) * 65535 / 100;
  waveOutSetVolume(nullptr, level | (level << 16));
  return 0;
}

int builtinSoundPlay(Engine& engine, VariantList& args, Variant&) {
  const bool wait = args[1].looseEquals(Variant::fromInt32(1));
  char mode[256] = {};
  if (mciSendStringA("status PlayMe mode", mode, sizeof mode, nullptr) == 0 && mode[0] != '\0') {
    mciSendStringA("close PlayMe", nullptr, 0, nullptr);
  }
  const std::string file = args[0].toText();
  if (file.empty()) return 0;
  const std::string open = "open \"" + file + "\" alias PlayMe";
  if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0) return 0;
  if (wait) {
    mciSendStringA("play PlayMe wait", nullptr, 0, nullptr);
    mciSendStringA("close PlayMe", nullptr, 0, nullptr);
  } else {
    mciSendStringA("play PlayMe", nullptr, 0, nullptr);
    if (!engine.sound) engine.sound.reset(new SoundDevice);
  }
  return 0;
}

}  // namespace zarnik
