// The built-in table: every function with its argument counts, compared with a list
// kept here in reading order and mixed case, and the sorted order the lexer's binary
// search depends on.
#include <doctest/doctest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "core/builtin_handler.h"
#include "core/variant.h"
#include "engine/engine.h"

using namespace zarnik;

namespace {

// "Name n" or "Name low-high", separated by commas and lines; "#" starts a heading.
const char* const expectedFunctions = R"(
# user functions
Call 1
# language
Assign 2-3, Break 1, ConsoleWrite 1, Eval 1, IsDeclared 1, SetError 1, UBound 1-2,
VarType 1
# options
Opt 2, ZarnikSetOption 2
# host window and events
AdlibDisable 0, AdlibEnable 1-2, HotKeySet 1-2, Sleep 1, ZarnikWinGetTitle 0,
ZarnikWinSetTitle 1
# script archive
FileInstall 2-3
# windows
WinActivate 1-2, WinActive 1-2, WinClose 1-2, WinExists 1-2, WinGetCaretPos 0,
WinGetClassList 1-2, WinGetClientSize 1-2, WinGetHandle 1-2, WinGetPos 1-2,
WinGetProcess 1-2, WinGetState 1-2, WinGetText 1-2, WinGetTitle 1-2, WinKill 1-2,
WinList 0-2, WinMenuSelectItem 3-9, WinMinimizeAll 0, WinMinimizeAllUndo 0,
WinMove 4-6, WinSetOnTop 3, WinSetState 3, WinSetTitle 3, WinSetTrans 3, WinShow 3,
WinWait 1-3, WinWaitActive 1-3, WinWaitClose 1-3, WinWaitNotActive 1-3
# controls
ControlClick 3-5, ControlCommand 4-5, ControlDisable 3, ControlEnable 3,
ControlFocus 3, ControlGetFocus 1-2, ControlGetHandle 3, ControlGetPos 3,
ControlGetText 3, ControlHide 3, ControlListView 4-6, ControlMove 5-7, ControlSend 4-5,
ControlSetText 4, ControlShow 3, StatusbarGetText 1-3
# keystrokes
Send 1-2
# mouse and pixels
MouseClick 1-5, MouseClickDrag 5-6, MouseDown 1, MouseGetCursor 0, MouseGetPos 0,
MouseMove 2-3, MouseUp 1, MouseWheel 1-2, PixelChecksum 4-5, PixelGetColor 2,
PixelSearch 5-7
# processes
ProcessClose 1, ProcessExists 1, ProcessList 0-1, ProcessSetPriority 2,
ProcessWait 1-2, ProcessWaitClose 1-2, Run 1-3, RunAsSet 0-4, RunWait 1-3, Shutdown 1
# file input and output
FileClose 1, FileOpen 2, FileRead 2, FileReadLine 1-2, FileWrite 2, FileWriteLine 2,
IniDelete 3, IniRead 4, IniWrite 4
# files and directories
DirCopy 2-3, DirCreate 1, DirGetSize 1-2, DirMove 2-3, DirRemove 1-2, FileChangeDir 1,
FileCopy 2-3, FileCreateShortcut 2-9, FileDelete 1, FileExists 1, FileFindFirstFile 1,
FileFindNextFile 1, FileGetAttrib 1, FileGetLongName 1, FileGetShortcut 1,
FileGetShortName 1, FileGetSize 1, FileGetTime 1-3, FileGetVersion 1, FileMove 2-3,
FileRecycle 1, FileRecycleEmpty 0-1, FileSetAttrib 2-3, FileSetTime 2-4
# registry
RegDelete 1-2, RegEnumKey 2, RegEnumVal 2, RegRead 2, RegWrite 1-4
# drives, environment, clipboard and system
BlockInput 1, CDTray 2, ClipGet 0, ClipPut 1, DriveGetDrive 1, DriveGetFileSystem 1,
DriveGetLabel 1, DriveGetSerial 1, DriveGetType 1, DriveMapAdd 2-5, DriveMapDel 1,
DriveMapGet 1, DriveSetLabel 2, DriveSpaceFree 1, DriveSpaceTotal 1, DriveStatus 1,
EnvGet 1, EnvSet 1-2, EnvUpdate 0, IsAdmin 0, MemGetStats 0, SoundPlay 1-2,
SoundSetWaveVolume 1, TimerDiff 1, TimerInit 0, TimerStart 0, TimerStop 1
# internet
FtpSetProxy 1-4, HttpSetProxy 1-4, InetGet 2-4, InetGetSize 1, Ping 1-2,
URLDownloadToFile 2
# library calls
DllCall 3-255, DllClose 1, DllOpen 1
# GUI windows
GUICreate 1-8, GUIDelete 0-1, GUISetBkColor 1-2, GUISetCoord 2-5, GUISetCursor 0-3,
GUISetFont 1-5, GUISetHelp 1-2, GUISetIcon 1-3, GUISetState 0-2, GUIStartGroup 0-1,
GUISwitch 1
# GUI control creation
GUICtrlCreateAvi 4-8, GUICtrlCreateButton 3-7, GUICtrlCreateCheckbox 3-7,
GUICtrlCreateCombo 3-7, GUICtrlCreateContextMenu 0-1, GUICtrlCreateDate 3-7,
GUICtrlCreateDummy 0, GUICtrlCreateEdit 3-7, GUICtrlCreateGroup 3-7,
GUICtrlCreateIcon 4-8, GUICtrlCreateInput 3-7, GUICtrlCreateLabel 3-7,
GUICtrlCreateList 3-7, GUICtrlCreateListView 3-7, GUICtrlCreateListViewItem 2,
GUICtrlCreateMenu 1-3, GUICtrlCreateMenuItem 2-4, GUICtrlCreatePic 3-7,
GUICtrlCreateProgress 2-6, GUICtrlCreateRadio 3-7, GUICtrlCreateSlider 2-6,
GUICtrlCreateTab 2-6, GUICtrlCreateTabItem 1, GUICtrlCreateTreeView 2-6,
GUICtrlCreateTreeViewItem 2, GUICtrlCreateUpdown 1-2
# GUI events
GUICtrlSetOnEvent 2, GUICtrlSetResizing 2, GUIGetMsg 0-1, GUISetOnEvent 2-3
# GUI control update and read
GUICtrlDelete 1, GUICtrlGetState 0-1, GUICtrlRead 1, GUICtrlRecvMsg 2-4,
GUICtrlSendMsg 4, GUICtrlSendToDummy 1-2, GUICtrlSetBkColor 2, GUICtrlSetColor 2,
GUICtrlSetCursor 2, GUICtrlSetData 2-3, GUICtrlSetFont 2-5, GUICtrlSetImage 2-4,
GUICtrlSetLimit 2-3, GUICtrlSetPos 3-5, GUICtrlSetState 2, GUICtrlSetStyle 2-3,
GUICtrlSetTip 2, GUIGetCursorInfo 0-1
# standard dialogs
FileOpenDialog 3-5, FileSaveDialog 3-5, FileSelectFolder 2-4, InputBox 2-9, MsgBox 3-4,
ProgressOff 0, ProgressOn 2-6, ProgressSet 1-3, SplashImageOn 2-7, SplashOff 0,
SplashTextOn 2-10, ToolTip 1-3, TrayTip 3-4
# strings
StringAddCR 1, StringFormat 1-33, StringInStr 2-4, StringIsAlNum 1, StringIsAlpha 1,
StringIsASCII 1, StringIsDigit 1, StringIsFloat 1, StringIsInt 1, StringIsLower 1,
StringIsSpace 1, StringIsUpper 1, StringIsXDigit 1, StringLeft 2, StringLen 1,
StringLower 1, StringMid 2-3, StringReplace 3-5, StringRight 2, StringSplit 2-3,
StringStripCR 1, StringStripWS 2, StringTrimLeft 2, StringTrimRight 2, StringUpper 1
# regular expressions
StringRegExp 2-3
# math and conversion
Abs 1, ACos 1, Asc 1, ASin 1, ATan 1, BitAND 2-255, BitNOT 1, BitOR 2-255, BitShift 2,
BitXOR 2-255, Chr 1, Cos 1, Dec 1, Exp 1, Hex 2, Int 1, IsArray 1, IsFloat 1, IsInt 1,
IsNumber 1, IsString 1, Log 1, Mod 2, Number 1, Random 0-3, Round 1-2, Sin 1, Sqrt 1,
String 1, Tan 1
)";

// The smallest and largest number of arguments a function accepts, both inclusive. A function with
// a fixed count has the same number in both fields.
struct Counts {
  int minArgs;
  int maxArgs;
};

// Turns the readable list into a map that table rows can be looked up in. It splits the text at
// line ends, then at commas, then at spaces, and converts names to upper case because the table
// stores them that way. It contains a CHECK, so it has to be called from inside a test case.
std::map<std::string, Counts> parseExpected() {
  std::map<std::string, Counts> functions;
  std::istringstream lines(expectedFunctions);
  std::string line;
  while (std::getline(lines, line)) {
    // The raw string begins with a line break, so the first line is empty. Testing for that first
    // also makes reading line[0] meaningful.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream items(line);
    std::string item;
    while (std::getline(items, item, ',')) {
      std::istringstream fields(item);
      std::string name;
      std::string counts;
      fields >> name >> counts;
      // An item made up of spaces alone has no name or counts, and std::stoi would throw on the
      // empty text.
      if (name.empty()) continue;
      // std::toupper is defined for unsigned char values and EOF, so a plain char that happens to
      // be negative must be converted first.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      size_t dash = counts.find('-');
      // Without a dash, find returns npos and substr takes the whole text, so "2" gives 2 and 2.
      // For "3-9" the dash is at index 1, giving 3 and 9.
      int low = std::stoi(counts.substr(0, dash));
      int high = dash == std::string::npos ? low : std::stoi(counts.substr(dash + 1));
      // The assignment below would silently replace an earlier entry, so a name listed twice is
      // reported here. CHECK lets parsing go on, and further duplicates show up in the same run.
      CHECK_MESSAGE(functions.count(name) == 0, name);
      functions[name] = {low, high};
    }
  }
  return functions;
}

}  // namespace

TEST_CASE("the table holds every built-in with its argument counts") {
  std::map<std::string, Counts> expected = parseExpected();
  // Equal sizes let the loop look in one direction only. If each row is found in the list and no
  // row repeats, which the strict ordering in the next case ensures, then no listed function can
  // be missing from the table. Adding or removing a built-in means changing the list and both
  // numbers.
  REQUIRE(expected.size() == 286);
  REQUIRE(builtinCount() == 286);
  for (int i = 0; i < builtinCount(); ++i) {
    const BuiltinEntry& entry = builtinEntry(i);
    INFO(entry.name);
    auto found = expected.find(entry.name);
    // Must be REQUIRE: found is dereferenced next, and the end iterator can't be.
    REQUIRE(found != expected.end());
    CHECK(entry.minArgs == found->second.minArgs);
    CHECK(entry.maxArgs == found->second.maxArgs);
    // A row without a handler would pass the count checks and fail only when a script called it.
    CHECK(static_cast<bool>(entry.handler));
  }
}

TEST_CASE("rows are in strictly ascending byte order and found by binary search") {
  for (int i = 1; i < builtinCount(); ++i) {
    INFO(builtinEntry(i - 1).name, " before ", builtinEntry(i).name);
    // The comparison must be strictly below zero, so equal neighbours fail too. A name that is the
    // beginning of another sorts first: STRING comes before STRINGADDCR.
    CHECK(std::strcmp(builtinEntry(i - 1).name, builtinEntry(i).name) < 0);
  }
  // Looking up each row's own name must return that row's index, which covers the first and last
  // rows, where a binary search with wrong bounds would miss.
  for (int i = 0; i < builtinCount(); ++i) CHECK(findBuiltin(builtinEntry(i).name) == i);
}

TEST_CASE("names that are not built-ins are not found") {
  // The names probe different ways to miss. "A" sorts before the first row and "ZZZ" after the
  // last; "STRINGLEN2" extends a real name and "STRINGLE" cuts one short, so comparing only a
  // common prefix would accept them. "StringLen" shows that the lookup doesn't fold case: the
  // caller has to pass upper case.
  for (const char* name : {"", "A", "ZZZ", "STRINGLEN2", "STRINGLE", "StringLen", "$STRINGLEN"}) {
    INFO(name);
    CHECK(findBuiltin(name) == -1);
  }
}

TEST_CASE("Opt and ZarnikSetOption share their handler") {
  // Compares the handlers themselves, so giving either name a handler of its own fails here even
  // if both behave alike.
  bool same = builtinEntry(findBuiltin("OPT")).handler == builtinEntry(findBuiltin("ZARNIKSETOPTION")).handler;
  CHECK(same);
}

TEST_CASE("a built-in missing from this build stops the script instead of succeeding") {
  Engine engine;
  // The case holds as long as MSGBOX has no working handler in the build under test; once it gets
  // one, another missing function has to take its place.
  const BuiltinEntry& entry = builtinEntry(findBuiltin("MSGBOX"));
  VariantList args;
  Variant result;
  // The handler is called directly with an empty list, although MSGBOX takes 3 or 4 arguments, so
  // it must refuse without reading any. A nonzero return marks the failure, where a completed call
  // returns 0.
  CHECK(entry.handler(engine, args, result) != 0);
  // The return value alone isn't enough: the engine must also be put into the stopped state, so
  // that the script doesn't run on as if the call had worked.
  CHECK(engine.runState == RunState::Stopped);
}
