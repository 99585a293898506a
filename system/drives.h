// The drive built-ins: drive letters by type, type names, file systems, labels,
// serial numbers, sizes and status of volumes, network drive mappings and the CD
// tray.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

int builtinDriveGetDrive(Engine& engine, VariantList& args, Variant& result);
int builtinDriveGetType(Engine& engine, VariantList& args, Variant& result);
int builtinDriveGetFileSystem(Engine& engine, VariantList& args, Variant& result);
int builtinDriveGetLabel(Engine& engine, VariantList& args, Variant& result);
int builtinDriveGetSerial(Engine& engine, VariantList& args, Variant& result);
int builtinDriveSetLabel(Engine& engine, VariantList& args, Variant& result);
int builtinDriveSpaceTotal(Engine& engine, VariantList& args, Variant& result);
int builtinDriveSpaceFree(Engine& engine, VariantList& args, Variant& result);
int builtinDriveStatus(Engine& engine, VariantList& args, Variant& result);
int builtinDriveMapAdd(Engine& engine, VariantList& args, Variant& result);
int builtinDriveMapDel(Engine& engine, VariantList& args, Variant& result);
int builtinDriveMapGet(Engine& engine, VariantList& args, Variant& result);
int builtinCDTray(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
