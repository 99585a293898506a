// TrayTip: a balloon over the host window's tray icon, with a title, a text, a time
// and an icon kind (0 none, 1 information, 2 warning, 3 error).
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "gui/standard_dialogs.h"
#include "host/host_window_win32.h"
#include "host/os_version.h"

namespace zarnik {
namespace {

// Balloon tips came with Windows 2000 and every NT system since has them.
bool systemHasBalloons() {
  const OsVersionInfo& version = osVersion();
  return version.isNT && version.major >= 5;
}

}  // namespace

int builtinTrayTip(Engine&, VariantList& args, Variant&) {
  if (!systemHasBalloons()) return 0;
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = hostWindowHandle();
  data.uID = TrayIconId;
  data.uFlags = NIF_INFO;
  lstrcpynA(data.szInfoTitle, args[0].toText().c_str(), sizeof data.szInfoTitle);  // 63 characters
  lstrcpynA(data.szInfo, args[1].toText().c_str(), sizeof data.szInfo);            // 255 characters
  const double seconds = args[2].toDouble();
  data.uTimeout = seconds > 0 && seconds < 4294967.0 ? static_cast<UINT>(seconds * 1000) : 0;
  data.dwInfoFlags = args.count() > 3 ? static_cast<DWORD>(args[3].toInt32()) : NIIF_NONE;
  Shell_NotifyIconA(NIM_MODIFY, &data);
  return 0;
}

}  // namespace zarnik
