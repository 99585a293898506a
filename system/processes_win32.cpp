// Run, RunWait, RunAsSet, the Process* built-ins and Shutdown, and the two process
// conditions the idle step polls for waits. Processes are found by executable name
// (letter case ignored) or by identifier through the tool-help snapshot, or on NT 4,
// which lacks it, through the process-status library; both are looked up when used.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/limits.h"
#include "core/platform.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/wait_conditions.h"
#include "host/host_window_win32.h"
#include "host/os_version.h"
#include "system/processes.h"

namespace zarnik {
namespace {

// Bounds both the identifiers read on NT 4 and the rows ProcessList returns. The snapshot itself
// is not cut, so findProcess can match beyond it.
constexpr int MaxListedProcesses = 512;
constexpr size_t MaxCommandLength = 4095;

// A null module gives a null function, so callers need to test only the function. Looking the
// names up at run time lets the program load on systems that lack them.
template <typename Function>
Function entryPoint(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

struct ProcessEntry {
  std::string name;  // the executable's file name, without its folder
  DWORD id = 0;
};

// Windows 95/98/ME put the full path into the snapshot where NT systems give the bare name;
// cutting the folder off makes names comparable on both.
std::string executableName(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

bool sameName(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// Every process the system lists, in its order; false when the list cannot be had.
bool snapshotProcesses(std::vector<ProcessEntry>& entries) {
  using Snapshot = HANDLE(WINAPI*)(DWORD, DWORD);
  using Walk = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);
  // KERNEL32 is loaded in every process, so its handle is borrowed and must not be freed, unlike
  // the psapi library below.
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  auto snapshot = entryPoint<Snapshot>(kernel, "CreateToolhelp32Snapshot");
  auto first = entryPoint<Walk>(kernel, "Process32First");
  auto next = entryPoint<Walk>(kernel, "Process32Next");
  if (!snapshot || !first || !next) return false;
  HANDLE list = snapshot(TH32CS_SNAPPROCESS, 0);
  if (list == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the structure's size has been filled in.
  entry.dwSize = sizeof entry;
  for (BOOL more = first(list, &entry); more; more = next(list, &entry)) {
    entries.push_back({executableName(entry.szExeFile), entry.th32ProcessID});
  }
  CloseHandle(list);
  return true;
}

// NT 4: the process-status library, the base name of each process's first module.
bool enumerateProcessesNt4(std::vector<ProcessEntry>& entries) {
  using Enumerate = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
  using Modules = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
  using BaseName = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);
  HMODULE library = LoadLibraryA("psapi.dll");
  auto enumerate = entryPoint<Enumerate>(library, "EnumProcesses");
  auto modules = entryPoint<Modules>(library, "EnumProcessModules");
  auto baseName = entryPoint<BaseName>(library, "GetModuleBaseNameA");
  DWORD ids[MaxListedProcesses];
  DWORD bytes = 0;
  // The enumeration runs only when all three functions were found; otherwise `listed` is false and
  // the loop below is skipped.
  const bool listed = enumerate && modules && baseName && enumerate(ids, sizeof ids, &bytes);
  // The count comes back in bytes: 160 bytes are 40 identifiers. Those that do not fit into the
  // buffer are left out.
  for (DWORD i = 0; listed && i < bytes / sizeof(DWORD); ++i) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
    // A process that may not be opened is left out, and the listing still counts as a success.
    if (!process) continue;
    HMODULE module = nullptr;
    DWORD needed = 0;
    char name[MAX_PATH];
    if (modules(process, &module, sizeof module, &needed) && baseName(process, module, name, MAX_PATH) > 0) {
      entries.push_back({name, ids[i]});
    }
    CloseHandle(process);
  }
  if (library) FreeLibrary(library);
  return listed;
}

bool listProcesses(std::vector<ProcessEntry>& entries) {
  return osVersion().isNT4 ? enumerateProcessesNt4(entries) : snapshotProcesses(entries);
}

// `possible` is kept apart from `found` so that callers can tell a list that could not be had from
// a process that is not running.
struct ProcessLookup {
  bool possible = false;
  bool found = false;
  DWORD id = 0;
};

// A process given by executable name, or by identifier when the argument reads as a
// number other than 0. The idle process (identifier 0, the snapshot's first entry on
// Windows) is never a match; under Wine the first entry is a real process and is.
ProcessLookup findProcess(const Variant& process) {
  ProcessLookup lookup;
  std::vector<ProcessEntry> entries;
  lookup.possible = listProcesses(entries);
  const std::string name = process.toText();
  const int32_t id = Variant::fromString(name).toInt32();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].id == 0) continue;
    if (sameName(entries[i].name, name) || (id != 0 && entries[i].id == static_cast<DWORD>(id))) {
      lookup.found = true;
      lookup.id = entries[i].id;
      break;
    }
  }
  return lookup;
}

std::string systemErrorText(DWORD code) {
  char text[MessageBufferSize + 1] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  // As the system gives it, with the line end it puts after its texts.
  return std::string(text, length);
}

std::wstring wideText(const std::string& text) {
  // The length includes the terminator, which the last resize removes: "abc" gives 4, then 3
  // characters. A failed conversion gives 0, which is raised to 1 and so ends as an empty string.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 1)), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

// Fatal means the error has been reported and the built-in must return 1. Failed means @error is
// set and the script goes on with a result of 0.
enum class StartOutcome { Started, Failed, Fatal };

// The common part of Run and RunWait. The process handle is closed unless the caller
// asks to keep it.
StartOutcome startProgram(Engine& engine, VariantList& args, PROCESS_INFORMATION& started) {
  std::string commandLine = args[0].toText();
  std::string directory = args.count() > 1 ? args[1].toText() : std::string();
  BOOL created = FALSE;
  // Set beforehand so that texts over the limit, which skip the whole block, reach the failure
  // handling below with a fitting reason.
  DWORD failure = ERROR_FILENAME_EXCED_RANGE;
  // Longer texts are refused rather than cut: a cut command line is another command.
  if (commandLine.size() <= MaxCommandLength && directory.size() <= MaxCommandLength) {
    if (directory.empty()) {
      char current[MAX_PATH];
      const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
      // A current directory that does not fit leaves the text empty, and a null directory is then
      // passed on instead of a partial one.
      directory.assign(current, length < MAX_PATH ? length : 0);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(args.count() > 2 ? args[2].toInt32() : SW_SHOWNORMAL);
    if (engine.runAs.active) {
      using WithLogon = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID, LPCWSTR,
                                      LPSTARTUPINFOW, LPPROCESS_INFORMATION);
      HMODULE library = LoadLibraryA("advapi32.dll");
      auto withLogon = entryPoint<WithLogon>(library, "CreateProcessWithLogonW");
      if (!withLogon) {
        if (library) FreeLibrary(library);
        // This stops the script whatever runErrorsFatal says; that option governs only failures to
        // start the program.
        reportError(engine, MessageId::CannotAccessRunAs, -1);
        return StartOutcome::Fatal;
      }
      // Not const, because CreateProcessWithLogonW may write into the command line it is given.
      std::wstring wideCommand = wideText(commandLine);
      const std::wstring wideDirectory = wideText(directory);
      STARTUPINFOW wideStartup{};
      wideStartup.cb = sizeof wideStartup;
      wideStartup.dwFlags = startup.dwFlags;
      wideStartup.wShowWindow = startup.wShowWindow;
      const RunAsCredentials& account = engine.runAs;
      created = withLogon(account.user.c_str(), account.domain.c_str(), account.password.c_str(),
                          static_cast<DWORD>(account.logonFlags), nullptr, wideCommand.data(), 0, nullptr,
                          wideDirectory.empty() ? nullptr : wideDirectory.c_str(), &wideStartup, &started);
      // Read before FreeLibrary, which could replace the last error.
      failure = GetLastError();
      FreeLibrary(library);
    } else {
      // Without an application name the system takes the program from the start of the command
      // line, and it needs a writable buffer for that.
      created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               directory.empty() ? nullptr : directory.c_str(), &startup, &started);
      failure = GetLastError();
    }
  }
  if (created) {
    // Nobody uses the thread handle, so it ends here. The process handle passes to the caller:
    // builtinRun closes it at once, builtinRunWait keeps it for the wait.
    CloseHandle(started.hThread);
    return StartOutcome::Started;
  }
  if (engine.options.runErrorsFatal) {
    reportErrorWithDetail(engine, MessageId::CannotExecuteProgram, systemErrorText(failure));
    return StartOutcome::Fatal;
  }
  setError(engine, 1);
  return StartOutcome::Failed;
}

int waitForProcess(Engine& engine, VariantList& args, Variant& result, RunState state) {
  engine.wait.processName = args[0].toText();
  const int64_t timeout = args.count() > 1 ? static_cast<int64_t>(args[1].toInt32()) * 1000 : 0;
  // Seconds become milliseconds in 64 bits to avoid overflow: 3 gives 3000, a negative value gives
  // 0, and 5000000 would give 5000000000 and is held at 4294967295.
  engine.wait.processTimeout = static_cast<uint32_t>(std::clamp<int64_t>(timeout, 0, UINT32_MAX));
  engine.wait.processStart = platform::tickCount();
  // The slot starts at 1, and whatever it holds when the nested loop returns becomes the result.
  // The slot and the wait fields are filled before the loop starts polling them.
  engine.resultSlot.setInt32(1);
  engine.runState = state;
  const int status = runLoop(engine, 0);
  result.assign(engine.resultSlot);
  return status;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// Windows 95/98/ME: what the force flag does there, done by hand: every top-level
// window but the host window is asked to close, and the process of one that does
// not within 500 ms is ended.
void closeAllWindows() {
  // The windows are collected first because closing them while they are being enumerated would
  // change the very list being walked.
  std::vector<HWND> windows;
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    // Closing one window can destroy others collected with it, so each handle is tested again when
    // its turn comes.
    if (window == hostWindowHandle() || !IsWindow(window)) continue;
    DWORD_PTR ignored = 0;
    // The call's own result is not used; whether the window is still there decides. One that
    // answers WM_CLOSE with a question to the user still exists afterwards, so its process is
    // ended.
    SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 500, &ignored);
    if (!IsWindow(window)) continue;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId)) {
      TerminateProcess(process, 0);
      CloseHandle(process);
    }
  }
}

}  // namespace

// Each poll takes a new process list, so processes that start or end between polls are noticed.
// Unknown comes only after the error is reported, so a failed listing is not mistaken for an ended
// process.
ProcessPresence processWaitPresence(Engine& engine) {
  const ProcessLookup lookup = findProcess(Variant::fromString(engine.wait.processName));
  if (!lookup.possible) {
    reportError(engine, MessageId::CannotListProcesses, -1);
    return ProcessPresence::Unknown;
  }
  return lookup.found ? ProcessPresence::Exists : ProcessPresence::Absent;
}

bool childProcessEnded(Engine& engine) {
  HANDLE child = reinterpret_cast<HANDLE>(engine.wait.childProcess);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(child, &code) != 0;
  if (known && code == STILL_ACTIVE) return false;
  // The wait owns the handle until here. Setting the field to 0 tells builtinRunWait that it is
  // already closed, and the exit code goes into the slot from which that function takes its
  // result.
  CloseHandle(child);
  engine.wait.childProcess = 0;
  // An exit code that cannot be read also ends the wait, with -1. Codes are stored as signed
  // numbers, so 0xFFFFFFFF gives -1 as well.
  engine.resultSlot.setInt32(known ? static_cast<int32_t>(code) : -1);
  return true;
}

int builtinRun(Engine& engine, VariantList& args, Variant& result) {
  PROCESS_INFORMATION started{};
  switch (startProgram(engine, args, started)) {
    case StartOutcome::Fatal:
      return 1;
    case StartOutcome::Failed:
      result.setInt32(0);
      return 0;
    case StartOutcome::Started:
      break;
  }
  // Closing the handle does not end the program; it only gives up this process's hold on it.
  CloseHandle(started.hProcess);
  // Identifiers are unsigned 32-bit numbers, and a double holds each of them exactly, where a
  // signed 32-bit value ends at 2147483647.
  result.setDouble(static_cast<double>(started.dwProcessId));
  return 0;
}

int builtinRunWait(Engine& engine, VariantList& args, Variant& result) {
  PROCESS_INFORMATION started{};
  switch (startProgram(engine, args, started)) {
    case StartOutcome::Fatal:
      return 1;
    case StartOutcome::Failed:
      result.setInt32(0);
      return 0;
    case StartOutcome::Started:
      break;
  }
  // A RunWait inside an event function that interrupted another RunWait: the outer
  // one goes on waiting for its own child afterwards.
  const uintptr_t outerChild = engine.wait.childProcess;
  // From here the handle belongs to the wait, and childProcessEnded closes it when the child is
  // gone.
  engine.wait.childProcess = reinterpret_cast<uintptr_t>(started.hProcess);
  engine.runState = RunState::WaitChildProcess;
  const int status = runLoop(engine, 0);
  // The script was stopped before the child ended: the child runs on, unwatched.
  if (engine.wait.childProcess != 0) CloseHandle(reinterpret_cast<HANDLE>(engine.wait.childProcess));
  engine.wait.childProcess = outerChild;
  result.assign(engine.resultSlot);
  return status;
}

int builtinRunAsSet(Engine& engine, VariantList& args, Variant& result) {
  if (!osVersion().isWin2000OrLater) {
    result.setInt32(0);
    return 0;
  }
  // Cleared before the arguments are looked at: a call without any switches back to the script's
  // own account, and one with too few leaves no earlier account in force.
  engine.runAs.clear();
  const int count = args.count();
  if (count == 0) return 0;
  if (count < 3) {
    reportError(engine, MessageId::WrongParameterCount, -1);
    return 1;
  }
  engine.runAs.user = wideText(args[0].toText());
  engine.runAs.domain = wideText(args[1].toText());
  engine.runAs.password = wideText(args[2].toText());
  if (count > 3) {
    const int32_t option = args[3].toInt32();
    // 0 gives no flag and 2 uses the account for network access only; every other number, 1
    // included, loads the user's profile.
    engine.runAs.logonFlags = option == 0 ? 0 : option == 2 ? LOGON_NETCREDENTIALS_ONLY : LOGON_WITH_PROFILE;
  }
  // Set last, once the account is complete, because startProgram chooses the way to start a
  // program by this flag alone.
  engine.runAs.active = true;
  return 0;
}

int builtinProcessExists(Engine& engine, VariantList& args, Variant& result) {
  const ProcessLookup lookup = findProcess(args[0]);
  if (!lookup.possible) {
    reportError(engine, MessageId::CannotListProcesses, -1);
    return 1;
  }
  if (lookup.found) {
    result.setDouble(static_cast<double>(lookup.id));
  } else {
    // A process that is not running is an ordinary answer of 0, without @error.
    result.setInt32(0);
  }
  return 0;
}

int builtinProcessClose(Engine& engine, VariantList& args, Variant&) {
  const ProcessLookup lookup = findProcess(args[0]);
  if (!lookup.possible) {
    reportError(engine, MessageId::CannotListProcesses, -1);
    return 1;
  }
  // Neither a missing process nor one that may not be opened is reported. Only the first match is
  // ended; others of the same name run on.
  if (!lookup.found) return 0;
  if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, lookup.id)) {
    TerminateProcess(process, 0);
    CloseHandle(process);
  }
  return 0;
}

int builtinProcessWait(Engine& engine, VariantList& args, Variant& result) {
  return waitForProcess(engine, args, result, RunState::WaitProcessExists);
}

int builtinProcessWaitClose(Engine& engine, VariantList& args, Variant& result) {
  return waitForProcess(engine, args, result, RunState::WaitProcessClose);
}

int builtinProcessList(Engine& engine, VariantList& args, Variant& result) {
  std::vector<ProcessEntry> entries;
  if (!listProcesses(entries)) {
    // A failed listing sets @error here and the script goes on, whereas ProcessExists and
    // ProcessClose stop it.
    setError(engine, 1);
    return 0;
  }
  const bool filtered = args.count() > 0;
  const std::string wanted = filtered ? args[0].toText() : std::string();
  // These pointers refer into `entries`, which must therefore stay unchanged until the array is
  // filled.
  std::vector<const ProcessEntry*> listed;
  for (const ProcessEntry& entry : entries) {
    // The limit counts matches, not processes looked at, so a filter still reaches names late in
    // the list. The snapshot's first entry, which findProcess skips, is listed here.
    if (static_cast<int>(listed.size()) == MaxListedProcesses) break;
    if (!filtered || sameName(entry.name, wanted)) listed.push_back(&entry);
  }
  const int32_t count = static_cast<int32_t>(listed.size());
  result.reset();
  result.makeArray();
  result.beginSubscripts();
  // Three processes make 4 rows of 2 columns. Row 0 holds the count in its first column, and
  // process i fills row i + 1, so the first one goes to flat elements 2 and 3.
  result.pushSubscript(count + 1);
  result.pushSubscript(2);
  result.dimension();
  result.elementAt(0)->setInt32(count);
  for (int32_t i = 0; i < count; ++i) {
    result.elementAt((i + 1) * 2)->setString(listed[static_cast<size_t>(i)]->name);
    result.elementAt((i + 1) * 2 + 1)->setInt32(static_cast<int32_t>(listed[static_cast<size_t>(i)]->id));
  }
  return 0;
}

int builtinProcessSetPriority(Engine& engine, VariantList& args, Variant& result) {
  result.setInt32(0);
  // Failure is assumed from the start, so the early returns below need no handling of their own. A
  // list that cannot be had ends the same way as a process not found.
  setError(engine, 1);
  const ProcessLookup lookup = findProcess(args[0]);
  if (!lookup.found) return 0;
  using OpenProcessFunction = HANDLE(WINAPI*)(DWORD, BOOL, DWORD);
  using SetPriority = BOOL(WINAPI*)(HANDLE, DWORD);
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  auto openProcess = entryPoint<OpenProcessFunction>(kernel, "OpenProcess");
  auto setPriority = entryPoint<SetPriority>(kernel, "SetPriorityClass");
  if (!openProcess || !setPriority) return 0;
  HANDLE process = openProcess(PROCESS_SET_INFORMATION, FALSE, lookup.id);
  if (!process) return 0;
  // The script's level is the index, from 0 for idle to 5 for real time, so the order of this
  // table matters.
  constexpr DWORD Classes[] = {IDLE_PRIORITY_CLASS,         BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS,
                               ABOVE_NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,         REALTIME_PRIORITY_CLASS};
  const int32_t level = args[1].toInt32();
  // Windows 95/98/ME have no classes below or above normal, hence a separate @error of 2. A level
  // outside 0 to 5 passes both tests and keeps the 1 set at the start.
  if ((level == 1 || level == 3) && osVersion().is9x) {
    setError(engine, 2);
  } else if (level >= 0 && level <= 5) {
    setPriority(process, Classes[level]);
    result.setInt32(1);
    setError(engine, 0);
  }
  CloseHandle(process);
  return 0;
}

int builtinShutdown(Engine&, VariantList& args, Variant& result) {
  const OsVersionInfo& system = osVersion();
  result.setInt32(0);
  if (system.isNT) {
    HANDLE token = nullptr;
    // On NT systems a process may shut the system down only after enabling this privilege in its
    // own token.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 0;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    // AdjustTokenPrivileges reports success even when the account lacks the privilege and tells so
    // only through the last error, so that is cleared before the call and read right after it,
    // before CloseHandle.
    SetLastError(0);
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    const DWORD failure = GetLastError();
    CloseHandle(token);
    if (failure != 0) return 0;
  }
  const ShutdownPlan plan = planShutdown(args[0].toInt32(), system.is9x);
  // The windows must be gone before the system is told to act, because the plan has taken the
  // force flag out of the code.
  if (plan.closeWindowsFirst) closeAllWindows();
  BOOL done = FALSE;
  switch (plan.action) {
    case ShutdownPlan::Action::Suspend:
      // The first argument chooses suspend (TRUE) or hibernate (FALSE).
      done = SetSystemPowerState(TRUE, FALSE);
      break;
    case ShutdownPlan::Action::Hibernate:
      done = SetSystemPowerState(FALSE, FALSE);
      break;
    case ShutdownPlan::Action::ExitWindows:
      // Success means that the shutdown has begun; it goes on after the call returns, so the
      // script can still see the 1.
      done = ExitWindowsEx(plan.exitFlags, 0);
      break;
  }
  result.setInt32(done ? 1 : 0);
  return 0;
}

}  // namespace zarnik
