// The Opt handler: one row per option in the order the names are compared, each
// saying where the value lives and which values it accepts. Out-of-range values
// never fail: they are replaced or ignored as the row says.
#include "engine/options.h"

#include <string_view>

#include "core/variant.h"
#include "engine/engine.h"
#include "engine/error_reporter.h"
#include "engine/safepoint.h"

namespace zarnik {
namespace {

// Reads and changes run-time options through one table. builtinOpt finds the row by name, and the
// row's Rule decides how the old value is reported and what is stored. Member pointers let one
// switch serve all the plain integer and flag fields, while the exit function and the two tray
// options have rules of their own because their values live elsewhere or are not numbers. A new
// plain option needs only its field and a row; a new rule also needs a case in the switch.
enum class Rule {
  Flag,         // nonzero stores 1
  AnyInteger,   // stored unchanged
  Range,        // low..high, anything else stores the replacement
  AtLeast,      // low or more, anything else is ignored
  FunctionName, // OnExitFunc: the value's string form
  TrayDebug,    // a flag in HostState
  TrayHide,     // shows or hides the icon at once
};

// The rule decides which member pointer must be set: flag for Flag, integer for AnyInteger, Range
// and AtLeast, neither for the rest. Following a null one is undefined behaviour. Only Range reads
// high and replacement; AtLeast shares low with it.
struct OptionRow {
  std::string_view name;
  Rule rule;
  int32_t Options::*integer = nullptr;
  bool Options::*flag = nullptr;
  int32_t low = 0;
  int32_t high = 0;
  int32_t replacement = 0;
};

constexpr OptionRow flagRow(std::string_view name, bool Options::*flag) {
  return {name, Rule::Flag, nullptr, flag};
}
constexpr OptionRow anyRow(std::string_view name, int32_t Options::*integer) {
  return {name, Rule::AnyInteger, integer};
}
// The replacement is stored without a check, so it should itself lie within low..high.
constexpr OptionRow rangeRow(std::string_view name, int32_t Options::*integer, int32_t low,
                             int32_t high, int32_t replacement) {
  return {name, Rule::Range, integer, nullptr, low, high, replacement};
}
constexpr OptionRow atLeastRow(std::string_view name, int32_t Options::*integer, int32_t low) {
  return {name, Rule::AtLeast, integer, nullptr, low};
}

// The scan stops at the first matching name, so a second row with the same name would never be
// reached.
const OptionRow optionRows[] = {
    anyRow("CaretCoordMode", &Options::caretCoordMode),
    flagRow("ColorMode", &Options::colorMode),
    flagRow("FtpBinaryMode", &Options::ftpBinaryMode),
    rangeRow("GUICoordMode", &Options::guiCoordMode, 0, 2, 1),
    flagRow("GUIOnEventMode", &Options::guiOnEventMode),
    rangeRow("GUIResizeMode", &Options::guiResizeMode, 0, 1022, 0),
    flagRow("ExpandEnvStrings", &Options::expandEnvStrings),
    flagRow("ExpandVarStrings", &Options::expandVarStrings),
    atLeastRow("MouseClickDelay", &Options::mouseClickDelay, 0),
    atLeastRow("MouseClickDownDelay", &Options::mouseClickDownDelay, 0),
    atLeastRow("MouseClickDragDelay", &Options::mouseClickDragDelay, 0),
    anyRow("MouseCoordMode", &Options::mouseCoordMode),
    flagRow("MustDeclareVars", &Options::mustDeclareVars),
    {"OnExitFunc", Rule::FunctionName},
    anyRow("PixelCoordMode", &Options::pixelCoordMode),
    flagRow("RunErrorsFatal", &Options::runErrorsFatal),
    flagRow("SendAttachMode", &Options::sendAttachMode),
    flagRow("SendCapslockMode", &Options::sendCapslockMode),
    atLeastRow("SendKeyDelay", &Options::sendKeyDelay, -1),
    atLeastRow("SendKeyDownDelay", &Options::sendKeyDownDelay, -1),
    {"TrayIconDebug", Rule::TrayDebug},
    {"TrayIconHide", Rule::TrayHide},
    flagRow("WinSearchChildren", &Options::winSearchChildren),
    atLeastRow("WinWaitDelay", &Options::winWaitDelay, 0),
    flagRow("WinDetectHiddenText", &Options::winDetectHiddenText),
    rangeRow("WinTextMatchMode", &Options::winTextMatchMode, 1, 2, 1),
    rangeRow("WinTitleMatchMode", &Options::winTitleMatchMode, 1, 4, 1),
};

// Folds only the ASCII letters, so the result does not depend on the locale. The length test comes
// first because the loop indexes both views by the size of a.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

int optionCount() { return static_cast<int>(sizeof(optionRows) / sizeof(optionRows[0])); }

const char* optionName(int index) { return optionRows[index].name.data(); }

// Needs two arguments, as both are read before any check. Returns 0 once a row has handled the
// call and 1 after reporting an unknown name.
int builtinOpt(Engine& engine, VariantList& args, Variant& result) {
  const std::string name = args[0].toText();
  const Variant& value = args[1];
  int32_t number = value.toInt32();
  Options& options = engine.options;

  for (const OptionRow& row : optionRows) {
    if (!sameNameIgnoringCase(row.name, name)) continue;
    switch (row.rule) {
      case Rule::Flag:
        // The previous value goes into result before the store; the other way round the script
        // would get back the value it had just set.
        result.setInt32(options.*row.flag ? 1 : 0);
        options.*row.flag = number != 0;
        break;
      case Rule::AnyInteger:
        result.setInt32(options.*row.integer);
        options.*row.integer = number;
        break;
      case Rule::Range:
        result.setInt32(options.*row.integer);
        // For WinTitleMatchMode, with range 1..4 and replacement 1, 3 is stored as 3 but 7 is
        // stored as 1.
        options.*row.integer = (number >= row.low && number <= row.high) ? number : row.replacement;
        break;
      case Rule::AtLeast:
        result.setInt32(options.*row.integer);
        // A SendKeyDelay of -1 is accepted, while -2 leaves the old delay in place; the caller
        // gets the previous value either way.
        if (number >= row.low) options.*row.integer = number;
        break;
      case Rule::FunctionName:
        result.setString(options.onExitFunc);
        options.onExitFunc = value.toText();
        break;
      case Rule::TrayDebug:
        result.setInt32(engine.host.trayIconDebug ? 1 : 0);
        engine.host.trayIconDebug = number != 0;
        break;
      case Rule::TrayHide:
        // The option means hidden and the flag means present, so both directions are inverted: a
        // visible icon reports 0, and setting 0 asks for it to be shown.
        result.setInt32(engine.host.trayIconPresent ? 0 : 1);
        showTrayIcon(engine, number == 0);
        break;
    }
    requestIdleStep(engine);  // GUIOnEventMode, for one, decides whether queued events run
    return 0;
  }
  reportError(engine, MessageId::BadOption, -1);
  return 1;
}

}  // namespace zarnik
