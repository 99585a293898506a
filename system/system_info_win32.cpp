// BlockInput, IsAdmin and MemGetStats on Windows.
#include <windows.h>

#include "host/os_version.h"
#include "system/system_info.h"

namespace zarnik {

// BlockInput is looked up for the call: a system without it does nothing.
int builtinBlockInput(Engine&, VariantList& args, Variant&) {
  using BlockInputFunction = BOOL(WINAPI*)(BOOL);
  HMODULE user = LoadLibraryA("user32.dll");
  if (!user) return 0;
  if (auto blockInput = reinterpret_cast<BlockInputFunction>(
          reinterpret_cast<void*>(GetProcAddress(user, "BlockInput")))) {
    blockInput(args[0].toInt32() != 0 ? TRUE : FALSE);
  }
  FreeLibrary(user);
  return 0;
}

// Only an administrator may lock the service database, so trying to is the test;
// finding it locked by someone else also means the lock was allowed.
int builtinIsAdmin(Engine&, VariantList&, Variant& result) {
  if (osVersion().is9x) return 0;
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_LOCK);
  if (!manager) {
    result.setInt32(0);
    return 0;
  }
  if (SC_LOCK lock = LockServiceDatabase(manager)) {
    UnlockServiceDatabase(lock);
    result.setInt32(1);
  } else {
    result.setInt32(GetLastError() == ERROR_SERVICE_DATABASE_LOCKED ? 1 : 0);
  }
  CloseServiceHandle(manager);
  return 0;
}

// From the 64-bit form of the memory status: the older call caps every figure at
// 4 GB (2 GB in a 32-bit program), which most machines now exceed.
int builtinMemGetStats(Engine&, VariantList&, Variant& result) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  const double values[] = {
      static_cast<double>(status.dwMemoryLoad),
      static_cast<double>(status.ullTotalPhys / 1024),
      static_cast<double>(status.ullAvailPhys / 1024),
      static_cast<double>(status.ullTotalPageFile / 1024),
      static_cast<double>(status.ullAvailPageFile / 1024),
      static_cast<double>(status.ullTotalVirtual / 1024),
      static_cast<double>(status.ullAvailVirtual / 1024),
  };
  if (!result.setArray1D(7)) return 0;
  for (int32_t i = 0; i < 7; ++i) result.elementAt(i)->setDouble(values[i]);
  return 0;
}

}  // namespace zarnik
