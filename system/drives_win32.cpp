// The drive built-ins on Windows. Every call that touches a volume runs with the
// system's critical-error boxes off, so an empty floppy or CD drive gives a failure
// result instead of a dialog that waits for a user.
#include <windows.h>
#include <winnetwk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/os_version.h"
#include "system/drives.h"

namespace zarnik {
namespace {

// Answers script questions about volumes and changes labels, network mappings and the CD tray
// through Win32 calls. Most built-ins turn their first argument into a root path, make one system
// call and translate its outcome into a result value or an error code for the script. Type names
// and filters share one table, while label, file system and serial share one volume query.
// QuietDriveErrors holds the process error mode for a scope, so it must be constructed before the
// call it is to cover. Several built-ins write result only on failure and otherwise leave it as
// the caller passed it.
class QuietDriveErrors {
 public:
  // SetErrorMode returns the mode it replaces, which the destructor puts back; nested objects
  // therefore unwind correctly in reverse order.
  QuietDriveErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~QuietDriveErrors() { SetErrorMode(previous_); }
  // A copy would restore the saved mode a second time, at the end of a different scope.
  QuietDriveErrors(const QuietDriveErrors&) = delete;
  QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

 private:
  UINT previous_;
};

// The volume functions want a root with its trailing backslash: "c:" becomes "c:\", and "c:\"
// stays as it is. An empty text becomes "\".
std::string rootPath(const Variant& drive) {
  std::string path = drive.toText();
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

// Works on its own copy and changes only A to Z, so the result does not depend on the locale.
std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct DriveTypeName {
  UINT type;
  const char* name;    // DriveGetType
  const char* filter;  // DriveGetDrive
};

// The filters must stay in lower case, since DriveGetDrive lowers the script's text before
// comparing. DRIVE_NO_ROOT_DIR has no row; both users of the table treat it apart.
constexpr DriveTypeName DriveTypeNames[] = {
    {DRIVE_UNKNOWN, "Unknown", "unknown"},       {DRIVE_REMOVABLE, "Removable", "removable"},
    {DRIVE_FIXED, "Fixed", "fixed"},             {DRIVE_REMOTE, "Network", "network"},
    {DRIVE_CDROM, "CDROM", "cdrom"},             {DRIVE_RAMDISK, "RAMDisk", "ramdisk"},
};

struct VolumeInformation {
  char label[MAX_PATH + 1] = {};
  char fileSystem[MAX_PATH + 1] = {};
  DWORD serial = 0;
};

// Each buffer is passed as one byte shorter than it is, so its last byte keeps the zero from the
// initializer. On false the contents of volume are not to be used.
bool readVolume(const Variant& drive, VolumeInformation& volume) {
  QuietDriveErrors quiet;
  return GetVolumeInformationA(rootPath(drive).c_str(), volume.label, sizeof volume.label - 1, &volume.serial,
                               nullptr, nullptr, volume.fileSystem, sizeof volume.fileSystem - 1) != 0;
}

using GetDiskFreeSpaceExFunction = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Total bytes, or the bytes free to this user; false when the volume cannot tell.
bool driveSpace(const Variant& drive, bool total, double& bytes) {
  QuietDriveErrors quiet;
  const std::string root = rootPath(drive);
  // The function is looked up at run time, so a system whose kernel32 lacks it still reaches the
  // cluster-based query below.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto freeSpaceEx = kernel ? reinterpret_cast<GetDiskFreeSpaceExFunction>(
                                  reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
                            : nullptr;
  if (freeSpaceEx) {
    ULARGE_INTEGER available{}, size{}, free{};
    // A failure here is final; the older query is for a missing export, not for a volume that
    // gives no answer.
    if (!freeSpaceEx(root.c_str(), &available, &size, &free)) return false;
    // available takes the user's quota into account, whereas free counts the whole volume and is
    // requested but not used.
    bytes = static_cast<double>(total ? size.QuadPart : available.QuadPart);
    return true;
  }
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
    return false;
  }
  bytes = static_cast<double>(static_cast<uint32_t>(sectorsPerCluster * bytesPerSector *
                                                    (total ? totalClusters : freeClusters)));
  return true;
}

// Turns a network status into the error code the script sees; two different "already in use"
// statuses share 3, and anything not listed becomes 1.
int32_t mapAddError(DWORD status) {
  switch (status) {
    case ERROR_ACCESS_DENIED: return 2;
    case ERROR_ALREADY_ASSIGNED:
    case ERROR_DEVICE_ALREADY_REMEMBERED: return 3;
    case ERROR_BAD_DEVICE: return 4;
    case ERROR_BAD_NET_NAME: return 5;
    case ERROR_INVALID_PASSWORD: return 6;
    default: return 1;
  }
}

// Zero is MCI's success code. No reply buffer is passed, so this suits only commands whose answer
// is not needed.
bool mciCommand(const std::string& command) { return mciSendStringA(command.c_str(), nullptr, 0, nullptr) == 0; }

}  // namespace

int builtinDriveGetDrive(Engine& engine, VariantList& args, Variant& result) {
  const std::string filter = lowerAscii(args[0].toText());
  const bool all = filter == "all";
  const DriveTypeName* wanted = nullptr;
  for (const DriveTypeName& entry : DriveTypeNames) {
    if (filter == entry.filter) wanted = &entry;
  }
  // After this check wanted is null only when all is set, which is what lets the loop below read
  // wanted->type.
  if (!all && !wanted) {
    setError(engine, 1);
    return 0;
  }
  std::vector<std::string> drives;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string root = std::string(1, letter) + ":\\";
    const UINT type = GetDriveTypeA(root.c_str());
    // The root "c:\" is cut to "c:" for the script. With "all", a drive of unknown type is listed
    // too; only letters without a root are left out.
    if (all ? type != DRIVE_NO_ROOT_DIR : type == wanted->type) drives.push_back(root.substr(0, 2));
  }
  if (drives.empty()) {
    setError(engine, 1);
    return 0;
  }
  // Element 0 holds the count and the names follow: drives a: and c: give an array of 3 elements,
  // 2, "a:" and "c:".
  if (!result.setArray1D(static_cast<int32_t>(drives.size() + 1))) return 0;
  result.elementAt(0)->setInt32(static_cast<int32_t>(drives.size()));
  for (size_t i = 0; i < drives.size(); ++i) result.elementAt(static_cast<int32_t>(i + 1))->setString(drives[i]);
  return 0;
}

int builtinDriveGetType(Engine& engine, VariantList& args, Variant& result) {
  const UINT type = GetDriveTypeA(rootPath(args[0]).c_str());
  if (type == DRIVE_NO_ROOT_DIR) {
    setError(engine, 1);
    return 0;
  }
  // Set before the search so that a type value without a table row still gets a name.
  result.setString("Unknown");
  for (const DriveTypeName& entry : DriveTypeNames) {
    if (entry.type == type) result.setString(entry.name);
  }
  return 0;
}

int builtinDriveGetFileSystem(Engine& engine, VariantList& args, Variant& result) {
  VolumeInformation volume;
  // On failure only the error code is set; result is not written here.
  if (!readVolume(args[0], volume)) setError(engine, 1);
  else result.setString(volume.fileSystem);
  return 0;
}

int builtinDriveGetLabel(Engine& engine, VariantList& args, Variant& result) {
  VolumeInformation volume;
  if (!readVolume(args[0], volume)) setError(engine, 1);
  else result.setString(volume.label);
  return 0;
}

int builtinDriveGetSerial(Engine& engine, VariantList& args, Variant& result) {
  VolumeInformation volume;
  if (!readVolume(args[0], volume)) {
    setError(engine, 1);
    return 0;
  }
  char text[16];
  // Printed as unsigned decimal text, because a serial above 2147483647 would not fit a signed
  // 32-bit number. The longest, 4294967295, has 10 digits and fits the buffer.
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(volume.serial));
  result.setString(text);
  return 0;
}

int builtinDriveSetLabel(Engine&, VariantList& args, Variant& result) {
  QuietDriveErrors quiet;
  // Only failure writes result; on success it keeps the value it came in with.
  if (!SetVolumeLabelA(rootPath(args[0]).c_str(), args[1].toText().c_str())) result.setInt32(0);
  return 0;
}

int builtinDriveSpaceTotal(Engine& engine, VariantList& args, Variant& result) {
  double bytes = 0;
  if (!driveSpace(args[0], true, bytes)) setError(engine, 1);
  else result.setDouble(bytes / 1048576.0);
  return 0;
}

int builtinDriveSpaceFree(Engine& engine, VariantList& args, Variant& result) {
  double bytes = 0;
  if (!driveSpace(args[0], false, bytes)) setError(engine, 1);
  else result.setDouble(bytes / 1048576.0);
  return 0;
}

int builtinDriveStatus(Engine& engine, VariantList& args, Variant& result) {
  QuietDriveErrors quiet;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  // The call serves as a probe: its counts are discarded, and only success or the reason for
  // failure matters.
  if (GetDiskFreeSpaceA(rootPath(args[0]).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                        &totalClusters)) {
    result.setString("READY");
    return 0;
  }
  // Read straight after the failed probe, before another system call can replace the thread's last
  // error.
  switch (GetLastError()) {
    case ERROR_PATH_NOT_FOUND: result.setString("INVALID"); break;
    case ERROR_WRITE_PROTECT: result.setString("READONLY"); break;
    case ERROR_NOT_READY: result.setString("NOTREADY"); break;
    default: result.setString("UNKNOWN"); break;
  }
  // Reached by every failure, so the script gets both a status text and error 1.
  setError(engine, 1);
  return 0;
}

int builtinDriveMapAdd(Engine& engine, VariantList& args, Variant& result) {
  // The resource structure takes non-const pointers into device and share, so both are local
  // copies that live until the connection call returns.
  std::string device = args[0].toText();
  std::string share = args[1].toText();
  const bool anyDrive = device.starts_with('*');
  NETRESOURCEA resource{};
  // "LPT1:" is lowered and cut to "lpt", which selects a printer connection; any other name,
  // including "*" or an empty one, asks for a disk.
  resource.dwType = lowerAscii(device.substr(0, 3)) == "lpt" ? RESOURCETYPE_PRINT : RESOURCETYPE_DISK;
  // A null local name stands for two requests: an empty device connects without a drive letter,
  // and "*" adds CONNECT_REDIRECT below so that the system picks one.
  resource.lpLocalName = device.empty() || anyDrive ? nullptr : device.data();
  resource.lpRemoteName = share.data();
  resource.lpProvider = nullptr;
  DWORD flags = static_cast<DWORD>(args[2].toInt32());
  if (anyDrive) flags |= CONNECT_REDIRECT;
  // Credentials only where the system takes them, and only when the script gave them.
  std::string user, password;
  // The user name is the fourth argument and the password the fifth. Null is passed for one that
  // is absent, which makes Windows use its defaults, unlike an empty text.
  const bool hasUser = args.count() > 3 && !osVersion().is9x;
  const bool hasPassword = args.count() > 4 && !osVersion().is9x;
  if (hasUser) user = args[3].toText();
  if (hasPassword) password = args[4].toText();
  char connected[256] = {};
  DWORD connectedSize = sizeof connected;
  DWORD resultFlags = 0;
  const DWORD status = WNetUseConnectionA(nullptr, &resource, hasPassword ? password.c_str() : nullptr,
                                          hasUser ? user.c_str() : nullptr, flags, connected, &connectedSize,
                                          &resultFlags);
  if (status != NO_ERROR) {
    result.setInt32(0);
    setError(engine, mapAddError(status));
    return 0;
  }
  // Only "*" needs a text result, since the script cannot know the letter chosen.
  // CONNECT_LOCALDRIVE tells that connected holds a local device name.
  if (anyDrive) result.setString((resultFlags & CONNECT_LOCALDRIVE) ? connected : "");
  return 0;
}

int builtinDriveMapDel(Engine&, VariantList& args, Variant& result) {
  // CONNECT_UPDATE_PROFILE also removes a remembered mapping, so it does not return at the next
  // logon; TRUE disconnects even with files open on the share.
  if (WNetCancelConnection2A(args[0].toText().c_str(), CONNECT_UPDATE_PROFILE, TRUE) != NO_ERROR) result.setInt32(0);
  return 0;
}

int builtinDriveMapGet(Engine& engine, VariantList& args, Variant& result) {
  char remote[1024 + 1] = {};
  // The size excludes the last byte, which stays zero from the initializer.
  DWORD size = sizeof remote - 1;
  if (WNetGetConnectionA(args[0].toText().c_str(), remote, &size) != NO_ERROR) {
    result.setString("");
    setError(engine, 1);
    return 0;
  }
  result.setString(remote);
  return 0;
}

int builtinCDTray(Engine&, VariantList& args, Variant& result) {
  const std::string drive = args[0].toText();
  std::string action = lowerAscii(args[1].toText());
  // MCI's word for the door state is "closed", so the script's "close" is rewritten and both
  // spellings are accepted.
  if (action == "close") action = "closed";
  QuietDriveErrors quiet;
  // The action is tested first, so an unknown one fails without the drive being queried.
  if ((action != "open" && action != "closed") || GetDriveTypeA(drive.c_str()) != DRIVE_CDROM) {
    result.setInt32(0);
    return 0;
  }
  // The alias cd names the opened device for the two commands that follow, and "wait" holds each
  // command until it has finished.
  if (!mciCommand("open " + drive + " type cdaudio alias cd wait")) {
    result.setInt32(0);
    return 0;
  }
  if (!mciCommand("set cd door " + action + " wait")) result.setInt32(0);
  // Runs even when the door command failed, because an alias left open would make the next open
  // under the same name fail.
  mciCommand("close cd wait");
  return 0;
}

}  // namespace zarnik
