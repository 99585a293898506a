// The system macros on the native build, which has no registry, desktop or Windows
// version: folders read from the registry give the empty string (a missing value),
// the desktop reads 0, addresses "0.0.0.0", and the platform reports itself as an NT
// system so that scripts take their usual paths.
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/macros.h"
#include "host/os_version.h"

namespace zarnik {

// Answers system macros by name from POSIX calls, environment variables and fixed values.
// systemMacroValue runs its tests in turn, fills out and returns true at the first match; false
// means that no test knew the name, and out is then untouched. Names are compared exactly, in
// upper case. environmentValue gives an empty string for an unset variable and also for one over
// the limit, never a shortened text: with 259, a value of 260 characters comes back empty.
std::string environmentValue(const std::string& name, size_t maxLength) {
  const char* value = std::getenv(name.c_str());
  if (!value) return {};
  std::string text(value);
  return text.size() > maxLength ? std::string() : text;
}

bool systemMacroValue(Engine&, std::string_view name, Variant& out) {
  // OSLANG, ZARNIKVERSION and OSSERVICEPACK are not folders but share the empty answer, which
  // keeps them known names instead of a false return.
  static constexpr std::string_view RegistryFolders[] = {
      "PROGRAMFILESDIR",    "COMMONFILESDIR",   "MYDOCUMENTSDIR",   "APPDATACOMMONDIR",  "DESKTOPCOMMONDIR",
      "DOCUMENTSCOMMONDIR", "FAVORITESCOMMONDIR", "PROGRAMSCOMMONDIR", "STARTMENUCOMMONDIR", "STARTUPCOMMONDIR",
      "APPDATADIR",         "DESKTOPDIR",       "FAVORITESDIR",     "PROGRAMSDIR",       "STARTMENUDIR",
      "STARTUPDIR",         "USERPROFILEDIR",   "OSLANG",           "ZARNIKVERSION",     "OSSERVICEPACK",
  };
  for (std::string_view folder : RegistryFolders) {
    if (name == folder) {
      out.setString(std::string_view());
      return true;
    }
  }
  if (name == "COMPUTERNAME") {
    char host[HOST_NAME_MAX + 1] = {};
    // The call cannot reach the last byte, which stays zero, so even a name cut short is
    // terminated.
    gethostname(host, sizeof host - 1);
    out.setString(std::string_view(host));
    return true;
  }
  if (name == "USERNAME") { out.setString(environmentValue("USER", 259)); return true; }
  if (name == "WINDOWSDIR" || name == "SYSTEMDIR") { out.setString(std::string_view()); return true; }
  if (name == "WORKINGDIR") {
    char buffer[4096];
    out.setString(getcwd(buffer, sizeof buffer) ? std::string_view(buffer) : std::string_view());
    return true;
  }
  if (name == "TEMPDIR") {
    std::string temp = environmentValue("TMPDIR", 259);
    if (temp.empty()) temp = "/tmp";
    // "/var/tmp/" becomes "/var/tmp", while a lone "/" is kept because removing it would leave no
    // path.
    if (temp.size() > 1 && (temp.back() == '/' || temp.back() == '\\')) temp.pop_back();
    out.setString(temp);
    return true;
  }
  if (name == "OSTYPE") { out.setString("WIN32_NT"); return true; }
  if (name == "OSVERSION") { out.setString(osVersionName(osVersion())); return true; }
  if (name == "OSBUILD") { out.setInt32(0); return true; }
  if (name == "ZARNIKEXE") {
    char buffer[4096];
    // readlink writes no terminator, so the text's length has to come from n.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    out.setString(n > 0 ? std::string_view(buffer, static_cast<size_t>(n)) : std::string_view());
    return true;
  }
  // The length test must precede the read of name[9]. IPADDRESS4 matches; IPADDRESS5 and
  // IPADDRESS10 do not.
  if (name.starts_with("IPADDRESS") && name.size() == 10 && name[9] >= '1' && name[9] <= '4') {
    out.setString("0.0.0.0");
    return true;
  }
  if (name == "DESKTOPWIDTH" || name == "DESKTOPHEIGHT" || name == "DESKTOPDEPTH" || name == "DESKTOPREFRESH") {
    out.setInt32(0);
    return true;
  }
  if (name == "COMSPEC" || name == "HOMEDRIVE" || name == "HOMEPATH" || name == "HOMESHARE" ||
      name == "LOGONSERVER") {
    out.setString(environmentValue(std::string(name), 259));
    return true;
  }
  if (name == "LOGONDOMAIN") { out.setString(environmentValue("USERDOMAIN", 259)); return true; }
  if (name == "LOGONDNSDOMAIN") { out.setString(environmentValue("USERDNSDOMAIN", 259)); return true; }
  return false;
}

}  // namespace zarnik
