// Opt: every option's default, what it stores for accepted, replaced and ignored
// values, the previous value as result, and the fatal unknown name.
#include <doctest/doctest.h>

#include <string>

#include "builtin_call.h"

using namespace zarnik;
using namespace zarnik::test;

namespace {

// Sets an option and returns its previous value as text. To read back what was stored, a caller
// makes a second call on the same engine, which stores its own value in turn.
std::string opt(Engine& engine, const char* name, const Variant& value) {
  CallOutcome outcome = callBuiltin(engine, "OPT", {S(name), value});
  REQUIRE(outcome.status == 0);
  return outcome.result.toText();
}

}  // namespace

TEST_CASE("each option starts at its default and takes values by its rule") {
  struct Case {
    const char* name;
    // What the first Opt call on a new engine returns.
    const char* byDefault;
    int32_t value;
    const char* stored;  // what the next Opt call returns
  };
  // The rules differ by option. CaretCoordMode stores any number as it is, ColorMode turns 5 into
  // 1, and SendKeyDelay takes -1 but not -2. A refused value leaves the default in these cases; as
  // each engine starts at the default, they cannot tell an ignored value from a reset.
  const Case cases[] = {
      {"CaretCoordMode", "1", -7, "-7"},
      {"ColorMode", "0", 5, "1"},
      {"FtpBinaryMode", "1", 0, "0"},
      {"GUICoordMode", "1", 2, "2"},
      {"GUICoordMode", "1", 3, "1"},
      {"GUICoordMode", "1", -1, "1"},
      {"GUICoordMode", "1", 0, "0"},
      {"GUIOnEventMode", "0", -3, "1"},
      {"GUIResizeMode", "0", 1022, "1022"},
      {"GUIResizeMode", "0", 1023, "0"},
      {"ExpandEnvStrings", "0", 1, "1"},
      {"ExpandVarStrings", "0", 1, "1"},
      {"MouseClickDelay", "10", -5, "10"},
      {"MouseClickDelay", "10", 0, "0"},
      {"MouseClickDownDelay", "10", 20, "20"},
      {"MouseClickDragDelay", "250", -1, "250"},
      {"MouseCoordMode", "1", 0, "0"},
      {"MustDeclareVars", "0", 1, "1"},
      {"PixelCoordMode", "1", 2, "2"},
      {"RunErrorsFatal", "1", 0, "0"},
      {"SendAttachMode", "0", 1, "1"},
      {"SendCapslockMode", "1", 0, "0"},
      {"SendKeyDelay", "5", -1, "-1"},
      {"SendKeyDelay", "5", -2, "5"},
      {"SendKeyDownDelay", "1", -2, "1"},
      {"SendKeyDownDelay", "1", 0, "0"},
      {"TrayIconDebug", "0", 2, "1"},
      {"WinSearchChildren", "0", 1, "1"},
      {"WinWaitDelay", "250", -1, "250"},
      {"WinWaitDelay", "250", 0, "0"},
      {"WinDetectHiddenText", "0", 1, "1"},
      {"WinTextMatchMode", "1", 2, "2"},
      {"WinTextMatchMode", "1", 3, "1"},
      {"WinTitleMatchMode", "1", 4, "4"},
      {"WinTitleMatchMode", "1", 5, "1"},
      {"WinTitleMatchMode", "1", 0, "1"},
  };
  for (const Case& c : cases) {
    INFO(c.name, " = ", c.value);
    // A new engine for each case, because several options appear more than once and an earlier
    // value would hide the default.
    Engine engine;
    CHECK(opt(engine, c.name, V(c.value)) == c.byDefault);
    // Passing the same value again returns what the first call really stored.
    CHECK(opt(engine, c.name, V(c.value)) == c.stored);
  }
}

// Each call returns the value set by the one before, so 1, 3 and 2 show that all three spellings
// reach a single option.
TEST_CASE("names match in any letter case and both spellings of Opt share the options") {
  Engine engine;
  CHECK(opt(engine, "wintitlematchmode", V(3)) == "1");
  CHECK(opt(engine, "WINTITLEMATCHMODE", V(2)) == "3");
  CHECK(callBuiltin(engine, "ZARNIKSETOPTION", {S("WinTitleMatchMode"), V(4)}).result.toText() == "2");
  CHECK(engine.options.winTitleMatchMode == 4);
}

TEST_CASE("values are read as 32-bit integers") {
  Engine engine;
  // Text is read up to the first character that is not part of the number, so "12ms" stores 12.
  // The 5 returned is the old default.
  CHECK(opt(engine, "SendKeyDelay", S("12ms")) == "5");
  CHECK(engine.options.sendKeyDelay == 12);
  CHECK(opt(engine, "MustDeclareVars", D(0.5)) == "0");
  CHECK_FALSE(engine.options.mustDeclareVars);  // 0.5 truncates to 0
}

TEST_CASE("OnExitFunc takes and returns a name") {
  Engine engine;
  CallOutcome first = callBuiltin(engine, "OPT", {S("OnExitFunc"), S("MyExit")});
  CHECK(typed(first.result) == "4:OnZarnikExit");
  CHECK(engine.options.onExitFunc == "MyExit");
  // The number 7 is stored as the text "7", and the result is again a string.
  CHECK(typed(callBuiltin(engine, "OPT", {S("onexitfunc"), V(7)}).result) == "4:MyExit");
  CHECK(engine.options.onExitFunc == "7");
}

TEST_CASE("TrayIconHide reports whether the icon was hidden") {
  Engine engine;
  engine.host.trayIconPresent = true;
  // The result describes the icon before the call and is the opposite of trayIconPresent: an icon
  // still showing gives 0. Hiding it twice therefore gives 0 and then 1.
  CHECK(opt(engine, "TrayIconHide", V(1)) == "0");
  CHECK_FALSE(engine.host.trayIconPresent);
  CHECK(opt(engine, "TrayIconHide", V(1)) == "1");
  CHECK(opt(engine, "TrayIconHide", V(0)) == "1");
  CHECK(engine.host.trayIconPresent);
}

TEST_CASE("an unknown option stops the script") {
  Engine engine;
  // The whole name must match, so a trailing space makes a known name unknown.
  for (const char* name : {"NoSuchOption", "", "WinTitleMatchMode "}) {
    INFO(name);
    // The previous name left the engine stopped; without this reset the check below would pass
    // whatever the call did.
    engine.runState = RunState::Running;
    // The opt helper is of no use here, since it requires a status of 0.
    CallOutcome outcome = callBuiltin(engine, "OPT", {S(name), V(1)});
    CHECK(outcome.status != 0);
    CHECK(engine.runState == RunState::Stopped);
  }
}
