// The macro table's portable part (error values, time, show-window constants, the
// script identity, control characters) and the literal expansions. Everything that
// asks the operating system is answered by systemMacroValue in the platform files.
#include "engine/macros.h"

#include <cstdio>
#include <ctime>

#include "core/variable_store.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

// Resolves a macro name to its value and expands the names embedded in string literals. macroValue
// tries the engine's own fields and control characters, the show constants, the clock, the
// operating system and last the published variables; the first match wins, so a variable cannot
// replace a built-in macro. Names are compared exactly, so they must arrive in upper case. The two
// expansions rewrite their Variant in place, and expandVariables sends each @name@ part back
// through macroValue.
struct ShowConstant {
  const char* name;
  int32_t value;
};

constexpr ShowConstant ShowConstants[] = {
    {"SW_HIDE", 0},          {"SW_MINIMIZE", 6},         {"SW_MAXIMIZE", 3},        {"SW_RESTORE", 9},
    {"SW_SHOW", 5},          {"SW_SHOWDEFAULT", 10},     {"SW_ENABLE", 64},         {"SW_DISABLE", 65},
    {"SW_SHOWMAXIMIZED", 3}, {"SW_SHOWMINIMIZED", 2},    {"SW_SHOWMINNOACTIVE", 7}, {"SW_SHOWNA", 8},
    {"SW_SHOWNOACTIVATE", 4}, {"SW_SHOWNORMAL", 1},
};

// The precision in the format sets the width, not this function's name: 7 gives "07" with "%.2d"
// and "007" with "%.3d".
std::string twoDigits(int v, const char* format) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// The position in Names selects the case in the switch below, so both must keep the same order.
// Each call reads the clock again, so two macros in one script expression can fall on either side
// of a second's change.
bool timeMacro(std::string_view name, Variant& out) {
  static constexpr const char* Names[] = {"SEC", "MIN", "HOUR", "MDAY", "MON", "YEAR", "WDAY", "YDAY"};
  int which = -1;
  for (int i = 0; i < 8; ++i) {
    if (name == Names[i]) which = i;
  }
  if (which < 0) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  switch (which) {
    case 0: out.setString(twoDigits(local.tm_sec, "%.2d")); break;
    case 1: out.setString(twoDigits(local.tm_min, "%.2d")); break;
    case 2: out.setString(twoDigits(local.tm_hour, "%.2d")); break;
    case 3: out.setString(twoDigits(local.tm_mday, "%.2d")); break;
    case 4: out.setString(twoDigits(local.tm_mon + 1, "%.2d")); break;
    // tm_mon counts from 0, so January's 0 becomes "01".
    case 5: out.setInt32(local.tm_year + 1900); break;
    // tm_year counts from 1900: 124 gives 2024. A plain integer serves here because there are no
    // leading zeros to keep.
    case 6: out.setInt32(local.tm_wday + 1); break;
    default: out.setString(twoDigits(local.tm_yday, "%.3d")); break;
  }
  return true;
}

}  // namespace

bool macroValue(ScriptState& state, const std::string& upperName, Variant& out) {
  Engine& engine = static_cast<Engine&>(state);
  if (upperName == "ERROR") { out.setInt32(engine.error); return true; }
  if (upperName == "EXTENDED") { out.setInt32(engine.extended); return true; }
  if (upperName == "CRLF") { out.setString("\r\n"); return true; }
  if (upperName == "CR") { out.setString("\r"); return true; }
  if (upperName == "LF") { out.setString("\n"); return true; }
  if (upperName == "TAB") { out.setString("\t"); return true; }
  if (upperName == "NUMPARAMS") { out.setInt32(engine.numParams); return true; }
  if (upperName == "COMPILED") { out.setInt32(1); return true; }
  if (upperName == "INETGETACTIVE") { out.setInt32(engine.internet.download.busy ? 1 : 0); return true; }
  if (upperName == "INETGETBYTESREAD") {
    // Past 2 GiB the count no longer fits the 32-bit form; a wrapped negative number
    // would read as a failed download.
    const int64_t bytes = engine.internet.download.bytesRead;
    // The cast back tests whether the count fits: 3000000000 would wrap to -1294967296, which
    // differs, so the 64-bit form is stored. The -1 of a failed download passes as 32-bit.
    if (bytes == static_cast<int32_t>(bytes)) out.setInt32(static_cast<int32_t>(bytes));
    else out.setInt64(bytes);
    return true;
  }
  if (upperName == "SCRIPTFULLPATH") { out.setString(engine.scriptFullPath); return true; }
  if (upperName == "SCRIPTNAME") { out.setString(engine.scriptName); return true; }
  if (upperName == "SCRIPTDIR") { out.setString(engine.scriptDir); return true; }
  if (upperName.starts_with("SW_")) {
    for (const ShowConstant& constant : ShowConstants) {
      if (upperName == constant.name) {
        out.setInt32(constant.value);
        return true;
      }
    }
  }
  if (timeMacro(upperName, out)) return true;
  if (systemMacroValue(engine, upperName, out)) return true;
  // The "@" is put back because published values are stored with it: EXITCODE finds the variable
  // "@EXITCODE" that the exit path declares.
  const VariableRef published = engine.variables.lookupUpper("@" + upperName, Scope::Auto);
  if (!published) return false;
  out.assign(*published.value);
  return true;
}

// Text without a percent sign returns early and is not stored again. The result is built apart and
// stored last, since in may refer to storage inside text.
void expandEnvironment(Variant& text) {
  const std::string& in = text.toText();
  if (in.find('%') == std::string::npos) return;
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '%') {
      out += in[i++];
      continue;
    }
    if (i + 1 < in.size() && in[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    const size_t close = in.find('%', i + 1);
    // Without a closing percent sign the rest of the text is taken as the name, so "a%b" gives "a"
    // followed by the value of b.
    const std::string name = in.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    out += environmentValue(name, 4095);
    i = close == std::string::npos ? in.size() : close + 1;
  }
  text.setString(std::move(out));
}

// A name ends at the same sign that opened it, and a doubled sign stands for itself: with x
// holding 3, "$x$ costs $$5" becomes "3 costs $5". Inserted values are not scanned again, and an
// unknown name adds nothing.
void expandVariables(ScriptState& state, Variant& text) {
  Engine& engine = static_cast<Engine&>(state);
  const std::string in = text.toText();
  if (in.find_first_of("$@") == std::string::npos) return;
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    const char c = in[i];
    if (c != '$' && c != '@') {
      out += in[i++];
      continue;
    }
    if (i + 1 < in.size() && in[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    const size_t close = in.find(c, i + 1);
    if (close == std::string::npos) break;  // unclosed: the rest is dropped
    const std::string name = in.substr(i + 1, close - i - 1);
    if (c == '$') {
      const VariableRef variable = engine.variables.lookup(name, Scope::Auto);
      if (variable) out += variable.value->toText();
    } else {
      Variant value;
      if (macroValue(engine, upperAscii(name), value)) out += value.toText();
    }
    i = close + 1;
  }
  text.setString(std::move(out));
}

}  // namespace zarnik
