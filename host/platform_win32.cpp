// The platform seam on Windows: standard output through the process's handle, the
// error box owned by the host window, catalogue texts from the string table.
#include <windows.h>
#include <mmsystem.h>

#include "core/limits.h"
#include "core/memory_ceiling.h"
#include "core/platform.h"
#include "host/exit_record_win32.h"
#include "host/host_window_win32.h"

namespace zarnik::platform {

namespace {

void writeToHandle(DWORD which, std::string_view text) {
  HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  size_t written = 0;
  while (written < text.size()) {
    DWORD chunk = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(text.size() - written, 1u << 20));
    if (!WriteFile(out, text.data() + written, wanted, &chunk, nullptr) || chunk == 0) return;
    written += chunk;
  }
}

}  // namespace

void writeStandardOutput(std::string_view text) { writeToHandle(STD_OUTPUT_HANDLE, text); }
void writeStandardError(std::string_view text) { writeToHandle(STD_ERROR_HANDLE, text); }

void showErrorBox(const std::string& text, const std::string& caption) {
  MessageBoxA(hostWindowHandle(), text.c_str(), caption.c_str(), MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}

namespace {

// Given back before the box is shown, so that showing it does not fail for want of
// the memory that just ran out.
void* outOfMemoryReserve = HeapAlloc(GetProcessHeap(), 0, 256 * 1024);
volatile LONG outOfMemoryEntered = 0;
OutOfMemoryReport outOfMemoryReport = nullptr;
const void* outOfMemoryReportContext = nullptr;

}  // namespace

void setOutOfMemoryReport(OutOfMemoryReport report, const void* context) {
  outOfMemoryReport = report;
  outOfMemoryReportContext = context;
}

void outOfMemory() {
  // A second failure while the box is up (or on another thread) ends the process at once.
  if (InterlockedExchange(&outOfMemoryEntered, 1) != 0) ExitProcess(1);
  memory_ceiling::lift();
  if (outOfMemoryReserve) HeapFree(GetProcessHeap(), 0, outOfMemoryReserve);
  outOfMemoryReserve = nullptr;
  if (outOfMemoryReport) {
    outOfMemoryReport(outOfMemoryReportContext);
  } else {
    MessageBoxA(nullptr, "Error allocating memory.", "Zarnik", MB_ICONERROR | MB_SETFOREGROUND);
  }
  writeExitRecord(1);
  ExitProcess(1);
}

bool outOfMemoryInProgress() { return outOfMemoryEntered != 0; }

namespace {

MEMORYSTATUSEX memoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) status = MEMORYSTATUSEX{};
  return status;
}

}  // namespace

uint64_t physicalMemoryBytes() { return memoryStatus().ullTotalPhys; }
uint64_t addressSpaceBytes() { return memoryStatus().ullTotalVirtual; }

std::string catalogueText(int id) {
  char buffer[MessageBufferSize + 1];
  const int length = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), buffer, sizeof buffer);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

// timeGetTime, not GetTickCount: under Wine the latter reads a page the server
// refreshes only when it runs, so on a loaded machine a wait that began on a stale
// tick ended before its whole time had passed.
uint32_t tickCount() { return timeGetTime(); }

bool performanceCounter(int64_t& count) {
  LARGE_INTEGER value{};
  if (!QueryPerformanceCounter(&value)) return false;
  count = value.QuadPart;
  return true;
}

bool performanceFrequency(int64_t& frequency) {
  LARGE_INTEGER value{};
  if (!QueryPerformanceFrequency(&value) || value.QuadPart == 0) return false;
  frequency = value.QuadPart;
  return true;
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

void delay(int32_t milliseconds) {
  if (milliseconds < 0) return;
  LARGE_INTEGER frequency{}, start{}, now{};
  if (milliseconds == 0 || milliseconds >= 10 || !QueryPerformanceFrequency(&frequency) ||
      !QueryPerformanceCounter(&start)) {
    Sleep(static_cast<DWORD>(milliseconds));
    return;
  }
  do {
    Sleep(0);
    QueryPerformanceCounter(&now);
  } while ((now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart < milliseconds);
}

}  // namespace zarnik::platform
