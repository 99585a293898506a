// Engine: the one object that holds the whole state of a run. It is built before the
// entry point runs and torn down after it returns. The part the language core reads
// and writes (lines, tokens, variables, @error and @extended, the line running, the
// options, and the run's control state: run state and depth, Return's value, calls,
// For loop values, built-in argument lists) is its ScriptState base; the rest is
// grouped by the subsystem that gives it its meaning. Each subsystem reads and writes its own fields directly (plain data,
// no accessors).
//
// HostState is a process-wide object in its own right; the engine holds it so that
// every operation reaches the whole run through one reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/script_state.h"
#include "core/variant.h"
#include "engine/block_structure.h"
#include "engine/compiled_body.h"
#include "engine/host_state.h"
#include "engine/hot_keys.h"
#include "engine/internet_state.h"
#include "engine/line_trace.h"
#include "engine/options.h"
#include "engine/run_as.h"
#include "engine/send_keys_state.h"
#include "engine/user_functions.h"
#include "engine/wait_state.h"
#include "engine/window_search_state.h"
#include "text/pattern_cache.h"

namespace zarnik {

// The open files and directory searches of FileOpen and FileFindFirstFile
// (system/file_handle_table.h). The engine only holds the table: it is made on first
// use, and destroying it closes every slot still in use.
struct FileHandleTable;
struct FileHandleTableDeleter {
  void operator()(FileHandleTable* table) const;
};

// The libraries of DllOpen (system/dll_call.h) and the sound device SoundPlay leaves
// open (system/sound.h). The engine only holds them; destroying them frees every
// library still loaded and closes the device.
struct LibraryTable;
struct LibraryTableDeleter {
  void operator()(LibraryTable* table) const;
};
struct SoundDevice;
struct SoundDeviceDeleter {
  void operator()(SoundDevice* device) const;
};

// A fatal error found while checking a script: its stored line, the column of the
// offending token (-1: none) and the message.
struct CollectedError {
  int line = 0;
  int column = -1;
  std::string message;
};

struct Engine : ScriptState {
  HostState host;

  // Script identity (@ScriptName, @ScriptFullPath, @ScriptDir).
  std::string scriptName;
  std::string scriptFullPath;
  std::string scriptDir;

  // User functions, where the pre-scan found each block's lines, and the compiled
  // bodies.
  UserFunctionList functions;
  BlockLines blockLines;
  CompiledProgram compiled;
  LineTrace trace;
  // The search states kept by calls that changed them (innermost last).
  std::vector<SearchSave> searchSaves;

  // Keystrokes: modifiers held from one Send to the next.
  SendKeysState sendKeys;

  // Start-up: the running executable and the working directory at start.
  std::string executablePath;
  bool singleLineMode = false;  // /c

  // Set by a check of a script that does not run it: fatal errors are collected here
  // (at the current line) instead of being reported, and preparation goes on past
  // them to find the rest.
  std::vector<CollectedError>* collectedErrors = nullptr;

  // Events and waits.
  HotKeys hotKeys;
  WaitState wait;
  WindowSearchState search;
  AdlibState adlib;
  RunAsCredentials runAs;  // RunAsSet

  // Regular expressions: the compiled patterns of StringRegExp.
  PatternCache patterns;

  // Files and directory searches.
  std::unique_ptr<FileHandleTable, FileHandleTableDeleter> files;

  // Proxies and the background download; libraries; sound.
  InternetState internet;
  std::unique_ptr<LibraryTable, LibraryTableDeleter> libraries;
  std::unique_ptr<SoundDevice, SoundDeviceDeleter> sound;
};

}  // namespace zarnik
