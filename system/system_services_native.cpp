// The drive, environment, clipboard, system and sound built-ins in the native build,
// which has no Windows to ask (see windows_only.h).
#include "engine/engine.h"
#include "system/clipboard.h"
#include "system/drives.h"
#include "system/environment.h"
#include "system/sound.h"
#include "system/system_info.h"
#include "system/windows_only.h"

namespace zarnik {

// Stands in for the drive, environment, clipboard, system and sound handlers of the Windows build,
// so that the same set of names links and each call ends in a clear message. The handlers leave
// their arguments and result untouched and hand their script name to windowsOnly, which reports
// the error and returns 1. SoundDevice is empty and nothing here creates one; it is defined so
// that the deleter below it has a complete type to delete.
struct SoundDevice {};
// Frees the memory only: with no multimedia devices here, there is no "close all" to send first as
// on Windows.
void SoundDeviceDeleter::operator()(SoundDevice* device) const { delete device; }

// The string is what the script's author reads, here "DriveGetDrive is not available without
// Windows."; nothing checks it against the function's name, so the two must be kept in step by
// hand.
int builtinDriveGetDrive(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveGetDrive"); }
int builtinDriveGetType(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveGetType"); }
int builtinDriveGetFileSystem(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveGetFileSystem"); }
int builtinDriveGetLabel(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveGetLabel"); }
int builtinDriveGetSerial(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveGetSerial"); }
int builtinDriveSetLabel(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveSetLabel"); }
int builtinDriveSpaceTotal(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveSpaceTotal"); }
int builtinDriveSpaceFree(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveSpaceFree"); }
int builtinDriveStatus(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveStatus"); }
int builtinDriveMapAdd(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveMapAdd"); }
int builtinDriveMapDel(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveMapDel"); }
int builtinDriveMapGet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "DriveMapGet"); }
int builtinCDTray(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "CDTray"); }
int builtinEnvGet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "EnvGet"); }
int builtinEnvSet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "EnvSet"); }
int builtinEnvUpdate(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "EnvUpdate"); }
int builtinClipGet(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ClipGet"); }
int builtinClipPut(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "ClipPut"); }
int builtinBlockInput(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "BlockInput"); }
int builtinIsAdmin(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "IsAdmin"); }
int builtinMemGetStats(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "MemGetStats"); }
// The range check of the Windows version is not reached: 50 and 150 give the same message.
int builtinSoundSetWaveVolume(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "SoundSetWaveVolume"); }
int builtinSoundPlay(Engine& engine, VariantList&, Variant&) { return windowsOnly(engine, "SoundPlay"); }

}  // namespace zarnik
