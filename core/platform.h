// The platform seam of the portable engine: the few things the language core needs
// from the outside world. host/platform_win32.cpp implements it with Win32,
// host/platform_native.cpp with the C library for the native runner and tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnik::platform {

// Writes to standard output and flushes (ConsoleWrite, /ErrorStdOut reports).
void writeStandardOutput(std::string_view text);
// Writes to standard error and flushes (the line trace).
void writeStandardError(std::string_view text);

// The fatal-error box: error icon, system-modal, brought to the foreground, owned by
// the host window once it exists.
void showErrorBox(const std::string& text, const std::string& caption);

// Ends the process after a failed allocation (the system's refusal or the memory
// ceiling's), or a string that would outgrow MaxStringLength: "Error allocating
// memory." in a box with the caption "Zarnik" on Windows, on standard error natively,
// and exit code 1; while a report writer is set, that writes instead. Installed as the
// new-handler by both entry points, so every failed allocation of the run-time ends
// here. The ceiling is lifted first, so that the report can be made.
[[noreturn]] void outOfMemory();
// What outOfMemory writes instead of its box: start-up sets it for a run whose errors
// go to standard output (the error record of the current line) and clears it (null)
// when the run ends. It runs inside the failed allocation: it must not allocate.
using OutOfMemoryReport = void (*)(const void* context);
void setOutOfMemoryReport(OutOfMemoryReport report, const void* context);
// True from the moment outOfMemory starts: the host window then leaves the script's
// state alone while the box is up.
bool outOfMemoryInProgress();

// The machine's physical memory, and the process's user address space, in bytes; 0
// when it cannot be read.
uint64_t physicalMemoryBytes();
uint64_t addressSpaceBytes();

// A catalogue text by id (LoadStringA on Windows); "" for an id without text.
std::string catalogueText(int id);

// The system's millisecond counter, wrapping at 2^32.
uint32_t tickCount();

// The high-resolution counter and its ticks per second; false when there is none.
bool performanceCounter(int64_t& count);
bool performanceFrequency(int64_t& frequency);

// Sleeps; 0 gives up the rest of the time slice.
void sleepMilliseconds(uint32_t milliseconds);

// A precise pause for short delays (keystrokes, mouse): negative returns at once, 0
// yields, 10 ms or more sleeps, shorter ones spin on the high-resolution counter
// with zero-length sleeps.
void delay(int32_t milliseconds);

}  // namespace zarnik::platform
