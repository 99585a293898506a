// File and directory management built-ins: copying, moving, deleting, searching and
// inspecting files and folders, their times and attributes, and shortcuts.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

// Copying, moving and deleting files (file_management_win32.cpp).
int builtinFileCopy(Engine& engine, VariantList& args, Variant& result);
int builtinFileMove(Engine& engine, VariantList& args, Variant& result);
int builtinFileDelete(Engine& engine, VariantList& args, Variant& result);
int builtinFileExists(Engine& engine, VariantList& args, Variant& result);
int builtinFileRecycle(Engine& engine, VariantList& args, Variant& result);
int builtinFileRecycleEmpty(Engine& engine, VariantList& args, Variant& result);
int builtinFileChangeDir(Engine& engine, VariantList& args, Variant& result);

// Folders (directories_win32.cpp).
int builtinDirCreate(Engine& engine, VariantList& args, Variant& result);
int builtinDirRemove(Engine& engine, VariantList& args, Variant& result);
int builtinDirCopy(Engine& engine, VariantList& args, Variant& result);
int builtinDirMove(Engine& engine, VariantList& args, Variant& result);
int builtinDirGetSize(Engine& engine, VariantList& args, Variant& result);

// Sizes, times, attributes, versions and name forms (file_attributes_win32.cpp).
int builtinFileGetSize(Engine& engine, VariantList& args, Variant& result);
int builtinFileGetTime(Engine& engine, VariantList& args, Variant& result);
int builtinFileSetTime(Engine& engine, VariantList& args, Variant& result);
int builtinFileGetAttrib(Engine& engine, VariantList& args, Variant& result);
int builtinFileSetAttrib(Engine& engine, VariantList& args, Variant& result);
int builtinFileGetVersion(Engine& engine, VariantList& args, Variant& result);
int builtinFileGetLongName(Engine& engine, VariantList& args, Variant& result);
int builtinFileGetShortName(Engine& engine, VariantList& args, Variant& result);

// Directory searches in the file-handle slots (file_search_win32.cpp).
int builtinFileFindFirstFile(Engine& engine, VariantList& args, Variant& result);
int builtinFileFindNextFile(Engine& engine, VariantList& args, Variant& result);

// Shell links (shortcuts_win32.cpp).
int builtinFileCreateShortcut(Engine& engine, VariantList& args, Variant& result);
int builtinFileGetShortcut(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
