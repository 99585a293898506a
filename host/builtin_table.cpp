// The table of the 286 built-in functions, written in ascending byte order of the
// upper-case names because findBuiltin searches it by halves. Natively, the
// built-ins that need a window system stop the script with a message saying so.
//
// The table names the handlers of every family, so it sits at the top of the layout
// where it may include them all. A new built-in is its handler in its family's folder
// plus its row here (and the include of the family's header, the first time).
#include "core/builtin_handler.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "automation/control_builtins.h"
#include "automation/input_builtins.h"
#include "automation/window_builtins.h"
#include "engine/builtins_archive.h"
#include "engine/builtins_language.h"
#include "engine/options.h"
#include "engine/user_functions.h"
#include "gui/gui_builtins.h"
#include "gui/standard_dialogs.h"
#include "host/builtins_events.h"
#include "system/clipboard.h"
#include "system/dll_call.h"
#include "system/drives.h"
#include "system/environment.h"
#include "system/file_io.h"
#include "system/file_management.h"
#include "system/ini_files.h"
#include "system/internet.h"
#include "system/processes.h"
#include "system/registry.h"
#include "system/sound.h"
#include "system/system_info.h"
#include "system/timers.h"
#include "text/math_functions.h"
#include "text/string_functions.h"
#include "text/string_regexp.h"

namespace zarnik {
namespace {

// Maps each upper-case function name to its handler and two argument limits, and looks names up by
// binary search. A caller turns a name into an index with findBuiltin, then reads the row through
// builtinEntry. The limits fit how handlers index their arguments: SplashTextOn reads args[0] and
// args[1] unguarded and tests the count before reading as far as args[9], hence 2 and 10. Keep
// them in step with the handler. Some rows are second names for one handler, and their limits may
// differ: URLDOWNLOADTOFILE takes exactly 2 arguments where INETGET takes 2 to 4.
const BuiltinEntry builtinTable[] = {
    {"ABS", builtinAbs, 1, 1},
    {"ACOS", builtinACos, 1, 1},
    {"ADLIBDISABLE", builtinAdlibDisable, 0, 0},
    {"ADLIBENABLE", builtinAdlibEnable, 1, 2},
    {"ASC", builtinAsc, 1, 1},
    {"ASIN", builtinASin, 1, 1},
    {"ASSIGN", builtinAssign, 2, 3},
    {"ATAN", builtinATan, 1, 1},
    {"BITAND", builtinBitAND, 2, 255},
    {"BITNOT", builtinBitNOT, 1, 1},
    {"BITOR", builtinBitOR, 2, 255},
    {"BITSHIFT", builtinBitShift, 2, 2},
    {"BITXOR", builtinBitXOR, 2, 255},
    {"BLOCKINPUT", builtinBlockInput, 1, 1},
    {"BREAK", builtinBreak, 1, 1},
    {"CALL", builtinCall, 1, 1},
    {"CDTRAY", builtinCDTray, 2, 2},
    {"CHR", builtinChr, 1, 1},
    {"CLIPGET", builtinClipGet, 0, 0},
    {"CLIPPUT", builtinClipPut, 1, 1},
    {"CONSOLEWRITE", builtinConsoleWrite, 1, 1},
    {"CONTROLCLICK", builtinControlClick, 3, 5},
    {"CONTROLCOMMAND", builtinControlCommand, 4, 5},
    {"CONTROLDISABLE", builtinControlDisable, 3, 3},
    {"CONTROLENABLE", builtinControlEnable, 3, 3},
    {"CONTROLFOCUS", builtinControlFocus, 3, 3},
    {"CONTROLGETFOCUS", builtinControlGetFocus, 1, 2},
    {"CONTROLGETHANDLE", builtinControlGetHandle, 3, 3},
    {"CONTROLGETPOS", builtinControlGetPos, 3, 3},
    {"CONTROLGETTEXT", builtinControlGetText, 3, 3},
    {"CONTROLHIDE", builtinControlHide, 3, 3},
    {"CONTROLLISTVIEW", builtinControlListView, 4, 6},
    {"CONTROLMOVE", builtinControlMove, 5, 7},
    {"CONTROLSEND", builtinControlSend, 4, 5},
    {"CONTROLSETTEXT", builtinControlSetText, 4, 4},
    {"CONTROLSHOW", builtinControlShow, 3, 3},
    {"COS", builtinCos, 1, 1},
    {"DEC", builtinDec, 1, 1},
    {"DIRCOPY", builtinDirCopy, 2, 3},
    {"DIRCREATE", builtinDirCreate, 1, 1},
    {"DIRGETSIZE", builtinDirGetSize, 1, 2},
    {"DIRMOVE", builtinDirMove, 2, 3},
    {"DIRREMOVE", builtinDirRemove, 1, 2},
    {"DLLCALL", builtinDllCall, 3, 255},
    {"DLLCLOSE", builtinDllClose, 1, 1},
    {"DLLOPEN", builtinDllOpen, 1, 1},
    {"DRIVEGETDRIVE", builtinDriveGetDrive, 1, 1},
    {"DRIVEGETFILESYSTEM", builtinDriveGetFileSystem, 1, 1},
    {"DRIVEGETLABEL", builtinDriveGetLabel, 1, 1},
    {"DRIVEGETSERIAL", builtinDriveGetSerial, 1, 1},
    {"DRIVEGETTYPE", builtinDriveGetType, 1, 1},
    {"DRIVEMAPADD", builtinDriveMapAdd, 2, 5},
    {"DRIVEMAPDEL", builtinDriveMapDel, 1, 1},
    {"DRIVEMAPGET", builtinDriveMapGet, 1, 1},
    {"DRIVESETLABEL", builtinDriveSetLabel, 2, 2},
    {"DRIVESPACEFREE", builtinDriveSpaceFree, 1, 1},
    {"DRIVESPACETOTAL", builtinDriveSpaceTotal, 1, 1},
    {"DRIVESTATUS", builtinDriveStatus, 1, 1},
    {"ENVGET", builtinEnvGet, 1, 1},
    {"ENVSET", builtinEnvSet, 1, 2},
    {"ENVUPDATE", builtinEnvUpdate, 0, 0},
    {"EVAL", builtinEval, 1, 1},
    {"EXP", builtinExp, 1, 1},
    {"FILECHANGEDIR", builtinFileChangeDir, 1, 1},
    {"FILECLOSE", builtinFileClose, 1, 1},
    {"FILECOPY", builtinFileCopy, 2, 3},
    {"FILECREATESHORTCUT", builtinFileCreateShortcut, 2, 9},
    {"FILEDELETE", builtinFileDelete, 1, 1},
    {"FILEEXISTS", builtinFileExists, 1, 1},
    {"FILEFINDFIRSTFILE", builtinFileFindFirstFile, 1, 1},
    {"FILEFINDNEXTFILE", builtinFileFindNextFile, 1, 1},
    {"FILEGETATTRIB", builtinFileGetAttrib, 1, 1},
    {"FILEGETLONGNAME", builtinFileGetLongName, 1, 1},
    {"FILEGETSHORTCUT", builtinFileGetShortcut, 1, 1},
    {"FILEGETSHORTNAME", builtinFileGetShortName, 1, 1},
    {"FILEGETSIZE", builtinFileGetSize, 1, 1},
    {"FILEGETTIME", builtinFileGetTime, 1, 3},
    {"FILEGETVERSION", builtinFileGetVersion, 1, 1},
    {"FILEINSTALL", builtinFileInstall, 2, 3},
    {"FILEMOVE", builtinFileMove, 2, 3},
    {"FILEOPEN", builtinFileOpen, 2, 2},
    {"FILEOPENDIALOG", builtinFileOpenDialog, 3, 5},
    {"FILEREAD", builtinFileRead, 2, 2},
    {"FILEREADLINE", builtinFileReadLine, 1, 2},
    {"FILERECYCLE", builtinFileRecycle, 1, 1},
    {"FILERECYCLEEMPTY", builtinFileRecycleEmpty, 0, 1},
    {"FILESAVEDIALOG", builtinFileSaveDialog, 3, 5},
    {"FILESELECTFOLDER", builtinFileSelectFolder, 2, 4},
    {"FILESETATTRIB", builtinFileSetAttrib, 2, 3},
    {"FILESETTIME", builtinFileSetTime, 2, 4},
    {"FILEWRITE", builtinFileWrite, 2, 2},
    {"FILEWRITELINE", builtinFileWriteLine, 2, 2},
    {"FTPSETPROXY", builtinFtpSetProxy, 1, 4},
    {"GUICREATE", builtinGUICreate, 1, 8},
    {"GUICTRLCREATEAVI", builtinGUICtrlCreateAvi, 4, 8},
    {"GUICTRLCREATEBUTTON", builtinGUICtrlCreateButton, 3, 7},
    {"GUICTRLCREATECHECKBOX", builtinGUICtrlCreateCheckbox, 3, 7},
    {"GUICTRLCREATECOMBO", builtinGUICtrlCreateCombo, 3, 7},
    {"GUICTRLCREATECONTEXTMENU", builtinGUICtrlCreateContextMenu, 0, 1},
    {"GUICTRLCREATEDATE", builtinGUICtrlCreateDate, 3, 7},
    {"GUICTRLCREATEDUMMY", builtinGUICtrlCreateDummy, 0, 0},
    {"GUICTRLCREATEEDIT", builtinGUICtrlCreateEdit, 3, 7},
    {"GUICTRLCREATEGROUP", builtinGUICtrlCreateGroup, 3, 7},
    {"GUICTRLCREATEICON", builtinGUICtrlCreateIcon, 4, 8},
    {"GUICTRLCREATEINPUT", builtinGUICtrlCreateInput, 3, 7},
    {"GUICTRLCREATELABEL", builtinGUICtrlCreateLabel, 3, 7},
    {"GUICTRLCREATELIST", builtinGUICtrlCreateList, 3, 7},
    {"GUICTRLCREATELISTVIEW", builtinGUICtrlCreateListView, 3, 7},
    {"GUICTRLCREATELISTVIEWITEM", builtinGUICtrlCreateListViewItem, 2, 2},
    {"GUICTRLCREATEMENU", builtinGUICtrlCreateMenu, 1, 3},
    {"GUICTRLCREATEMENUITEM", builtinGUICtrlCreateMenuItem, 2, 4},
    {"GUICTRLCREATEPIC", builtinGUICtrlCreatePic, 3, 7},
    {"GUICTRLCREATEPROGRESS", builtinGUICtrlCreateProgress, 2, 6},
    {"GUICTRLCREATERADIO", builtinGUICtrlCreateRadio, 3, 7},
    {"GUICTRLCREATESLIDER", builtinGUICtrlCreateSlider, 2, 6},
    {"GUICTRLCREATETAB", builtinGUICtrlCreateTab, 2, 6},
    {"GUICTRLCREATETABITEM", builtinGUICtrlCreateTabItem, 1, 1},
    {"GUICTRLCREATETREEVIEW", builtinGUICtrlCreateTreeView, 2, 6},
    {"GUICTRLCREATETREEVIEWITEM", builtinGUICtrlCreateTreeViewItem, 2, 2},
    {"GUICTRLCREATEUPDOWN", builtinGUICtrlCreateUpdown, 1, 2},
    {"GUICTRLDELETE", builtinGUICtrlDelete, 1, 1},
    {"GUICTRLGETSTATE", builtinGUICtrlGetState, 0, 1},
    {"GUICTRLREAD", builtinGUICtrlRead, 1, 1},
    {"GUICTRLRECVMSG", builtinGUICtrlRecvMsg, 2, 4},
    {"GUICTRLSENDMSG", builtinGUICtrlSendMsg, 4, 4},
    {"GUICTRLSENDTODUMMY", builtinGUICtrlSendToDummy, 1, 2},
    {"GUICTRLSETBKCOLOR", builtinGUICtrlSetBkColor, 2, 2},
    {"GUICTRLSETCOLOR", builtinGUICtrlSetColor, 2, 2},
    {"GUICTRLSETCURSOR", builtinGUICtrlSetCursor, 2, 2},
    {"GUICTRLSETDATA", builtinGUICtrlSetData, 2, 3},
    {"GUICTRLSETFONT", builtinGUICtrlSetFont, 2, 5},
    {"GUICTRLSETIMAGE", builtinGUICtrlSetImage, 2, 4},
    {"GUICTRLSETLIMIT", builtinGUICtrlSetLimit, 2, 3},
    {"GUICTRLSETONEVENT", builtinGUICtrlSetOnEvent, 2, 2},
    {"GUICTRLSETPOS", builtinGUICtrlSetPos, 3, 5},
    {"GUICTRLSETRESIZING", builtinGUICtrlSetResizing, 2, 2},
    {"GUICTRLSETSTATE", builtinGUICtrlSetState, 2, 2},
    {"GUICTRLSETSTYLE", builtinGUICtrlSetStyle, 2, 3},
    {"GUICTRLSETTIP", builtinGUICtrlSetTip, 2, 2},
    {"GUIDELETE", builtinGUIDelete, 0, 1},
    {"GUIGETCURSORINFO", builtinGUIGetCursorInfo, 0, 1},
    {"GUIGETMSG", builtinGUIGetMsg, 0, 1},
    {"GUISETBKCOLOR", builtinGUISetBkColor, 1, 2},
    {"GUISETCOORD", builtinGUISetCoord, 2, 5},
    {"GUISETCURSOR", builtinGUISetCursor, 0, 3},
    {"GUISETFONT", builtinGUISetFont, 1, 5},
    {"GUISETHELP", builtinGUISetHelp, 1, 2},
    {"GUISETICON", builtinGUISetIcon, 1, 3},
    {"GUISETONEVENT", builtinGUISetOnEvent, 2, 3},
    {"GUISETSTATE", builtinGUISetState, 0, 2},
    {"GUISTARTGROUP", builtinGUIStartGroup, 0, 1},
    {"GUISWITCH", builtinGUISwitch, 1, 1},
    {"HEX", builtinHex, 2, 2},
    {"HOTKEYSET", builtinHotKeySet, 1, 2},
    {"HTTPSETPROXY", builtinHttpSetProxy, 1, 4},
    {"INETGET", builtinInetGet, 2, 4},
    {"INETGETSIZE", builtinInetGetSize, 1, 1},
    {"INIDELETE", builtinIniDelete, 3, 3},
    {"INIREAD", builtinIniRead, 4, 4},
    {"INIWRITE", builtinIniWrite, 4, 4},
    {"INPUTBOX", builtinInputBox, 2, 9},
    {"INT", builtinInt, 1, 1},
    {"ISADMIN", builtinIsAdmin, 0, 0},
    {"ISARRAY", builtinIsArray, 1, 1},
    {"ISDECLARED", builtinIsDeclared, 1, 1},
    {"ISFLOAT", builtinIsFloat, 1, 1},
    {"ISINT", builtinIsInt, 1, 1},
    {"ISNUMBER", builtinIsNumber, 1, 1},
    {"ISSTRING", builtinIsString, 1, 1},
    {"LOG", builtinLog, 1, 1},
    {"MEMGETSTATS", builtinMemGetStats, 0, 0},
    {"MOD", builtinMod, 2, 2},
    {"MOUSECLICK", builtinMouseClick, 1, 5},
    {"MOUSECLICKDRAG", builtinMouseClickDrag, 5, 6},
    {"MOUSEDOWN", builtinMouseDown, 1, 1},
    {"MOUSEGETCURSOR", builtinMouseGetCursor, 0, 0},
    {"MOUSEGETPOS", builtinMouseGetPos, 0, 0},
    {"MOUSEMOVE", builtinMouseMove, 2, 3},
    {"MOUSEUP", builtinMouseUp, 1, 1},
    {"MOUSEWHEEL", builtinMouseWheel, 1, 2},
    {"MSGBOX", builtinMsgBox, 3, 4},
    {"NUMBER", builtinNumber, 1, 1},
    {"OPT", builtinOpt, 2, 2},
    {"PING", builtinPing, 1, 2},
    {"PIXELCHECKSUM", builtinPixelChecksum, 4, 5},
    {"PIXELGETCOLOR", builtinPixelGetColor, 2, 2},
    {"PIXELSEARCH", builtinPixelSearch, 5, 7},
    {"PROCESSCLOSE", builtinProcessClose, 1, 1},
    {"PROCESSEXISTS", builtinProcessExists, 1, 1},
    {"PROCESSLIST", builtinProcessList, 0, 1},
    {"PROCESSSETPRIORITY", builtinProcessSetPriority, 2, 2},
    {"PROCESSWAIT", builtinProcessWait, 1, 2},
    {"PROCESSWAITCLOSE", builtinProcessWaitClose, 1, 2},
    {"PROGRESSOFF", builtinProgressOff, 0, 0},
    {"PROGRESSON", builtinProgressOn, 2, 6},
    {"PROGRESSSET", builtinProgressSet, 1, 3},
    {"RANDOM", builtinRandom, 0, 3},
    {"REGDELETE", builtinRegDelete, 1, 2},
    {"REGENUMKEY", builtinRegEnumKey, 2, 2},
    {"REGENUMVAL", builtinRegEnumVal, 2, 2},
    {"REGREAD", builtinRegRead, 2, 2},
    {"REGWRITE", builtinRegWrite, 1, 4},
    {"ROUND", builtinRound, 1, 2},
    {"RUN", builtinRun, 1, 3},
    {"RUNASSET", builtinRunAsSet, 0, 4},
    {"RUNWAIT", builtinRunWait, 1, 3},
    {"SEND", builtinSend, 1, 2},
    {"SETERROR", builtinSetError, 1, 1},
    {"SHUTDOWN", builtinShutdown, 1, 1},
    {"SIN", builtinSin, 1, 1},
    {"SLEEP", builtinSleep, 1, 1},
    {"SOUNDPLAY", builtinSoundPlay, 1, 2},
    {"SOUNDSETWAVEVOLUME", builtinSoundSetWaveVolume, 1, 1},
    {"SPLASHIMAGEON", builtinSplashImageOn, 2, 7},
    {"SPLASHOFF", builtinSplashOff, 0, 0},
    {"SPLASHTEXTON", builtinSplashTextOn, 2, 10},
    {"SQRT", builtinSqrt, 1, 1},
    {"STATUSBARGETTEXT", builtinStatusbarGetText, 1, 3},
    {"STRING", builtinString, 1, 1},
    {"STRINGADDCR", builtinStringAddCR, 1, 1},
    {"STRINGFORMAT", builtinStringFormat, 1, 33},
    {"STRINGINSTR", builtinStringInStr, 2, 4},
    {"STRINGISALNUM", builtinStringIsAlNum, 1, 1},
    {"STRINGISALPHA", builtinStringIsAlpha, 1, 1},
    {"STRINGISASCII", builtinStringIsASCII, 1, 1},
    {"STRINGISDIGIT", builtinStringIsDigit, 1, 1},
    {"STRINGISFLOAT", builtinStringIsFloat, 1, 1},
    {"STRINGISINT", builtinStringIsInt, 1, 1},
    {"STRINGISLOWER", builtinStringIsLower, 1, 1},
    {"STRINGISSPACE", builtinStringIsSpace, 1, 1},
    {"STRINGISUPPER", builtinStringIsUpper, 1, 1},
    {"STRINGISXDIGIT", builtinStringIsXDigit, 1, 1},
    {"STRINGLEFT", builtinStringLeft, 2, 2},
    {"STRINGLEN", builtinStringLen, 1, 1},
    {"STRINGLOWER", builtinStringLower, 1, 1},
    {"STRINGMID", builtinStringMid, 2, 3},
    {"STRINGREGEXP", builtinStringRegExp, 2, 3},
    {"STRINGREPLACE", builtinStringReplace, 3, 5},
    {"STRINGRIGHT", builtinStringRight, 2, 2},
    {"STRINGSPLIT", builtinStringSplit, 2, 3},
    {"STRINGSTRIPCR", builtinStringStripCR, 1, 1},
    {"STRINGSTRIPWS", builtinStringStripWS, 2, 2},
    {"STRINGTRIMLEFT", builtinStringTrimLeft, 2, 2},
    {"STRINGTRIMRIGHT", builtinStringTrimRight, 2, 2},
    {"STRINGUPPER", builtinStringUpper, 1, 1},
    {"TAN", builtinTan, 1, 1},
    {"TIMERDIFF", builtinTimerDiff, 1, 1},
    {"TIMERINIT", builtinTimerInit, 0, 0},
    {"TIMERSTART", builtinTimerInit, 0, 0},
    {"TIMERSTOP", builtinTimerDiff, 1, 1},
    {"TOOLTIP", builtinToolTip, 1, 3},
    {"TRAYTIP", builtinTrayTip, 3, 4},
    {"UBOUND", builtinUBound, 1, 2},
    {"URLDOWNLOADTOFILE", builtinInetGet, 2, 2},
    {"VARTYPE", builtinVarType, 1, 1},
    {"WINACTIVATE", builtinWinActivate, 1, 2},
    {"WINACTIVE", builtinWinActive, 1, 2},
    {"WINCLOSE", builtinWinClose, 1, 2},
    {"WINEXISTS", builtinWinExists, 1, 2},
    {"WINGETCARETPOS", builtinWinGetCaretPos, 0, 0},
    {"WINGETCLASSLIST", builtinWinGetClassList, 1, 2},
    {"WINGETCLIENTSIZE", builtinWinGetClientSize, 1, 2},
    {"WINGETHANDLE", builtinWinGetHandle, 1, 2},
    {"WINGETPOS", builtinWinGetPos, 1, 2},
    {"WINGETPROCESS", builtinWinGetProcess, 1, 2},
    {"WINGETSTATE", builtinWinGetState, 1, 2},
    {"WINGETTEXT", builtinWinGetText, 1, 2},
    {"WINGETTITLE", builtinWinGetTitle, 1, 2},
    {"WINKILL", builtinWinKill, 1, 2},
    {"WINLIST", builtinWinList, 0, 2},
    {"WINMENUSELECTITEM", builtinWinMenuSelectItem, 3, 9},
    {"WINMINIMIZEALL", builtinWinMinimizeAll, 0, 0},
    {"WINMINIMIZEALLUNDO", builtinWinMinimizeAllUndo, 0, 0},
    {"WINMOVE", builtinWinMove, 4, 6},
    {"WINSETONTOP", builtinWinSetOnTop, 3, 3},
    {"WINSETSTATE", builtinWinSetState, 3, 3},
    {"WINSETTITLE", builtinWinSetTitle, 3, 3},
    {"WINSETTRANS", builtinWinSetTrans, 3, 3},
    {"WINSHOW", builtinWinSetState, 3, 3},
    {"WINWAIT", builtinWinWait, 1, 3},
    {"WINWAITACTIVE", builtinWinWaitActive, 1, 3},
    {"WINWAITCLOSE", builtinWinWaitClose, 1, 3},
    {"WINWAITNOTACTIVE", builtinWinWaitNotActive, 1, 3},
    {"ZARNIKSETOPTION", builtinOpt, 2, 2},
    {"ZARNIKWINGETTITLE", builtinZarnikWinGetTitle, 0, 0},
    {"ZARNIKWINSETTITLE", builtinZarnikWinSetTitle, 1, 1},
};

// Taken from the array itself, so a new row is counted without a number to update here. This works
// only while builtinTable is a true array in scope; through a pointer, sizeof would give the
// pointer's size. The cast to int matters to the search, whose upper bound can fall to -1, which
// an unsigned type could not hold.
constexpr int tableSize = static_cast<int>(sizeof(builtinTable) / sizeof(builtinTable[0]));

}  // namespace

// Returns the row index of a name, or -1 when there is none. The name must already be in upper
// case: lower-case letters have higher byte values than upper-case ones, so "msgbox" compares
// above every row and is not found. The search trusts the order of the table and does not check
// it. A row put in the wrong place can become impossible to find, and can also send searches for
// its neighbours into the wrong half.
int findBuiltin(std::string_view upperName) {
  // From here on, low and high enclose the rows that can still match, both ends included. Every
  // row below low is known to sort before the name, and every row above high is known to sort
  // after it.
  int low = 0;
  // With 286 rows this is 285, the last valid index. It has to be the last row and not the count,
  // because high is itself a candidate and can be read as middle.
  int high = tableSize - 1;
  // The equal case must stay in the condition: when low and high meet, one row is still unchecked.
  // ABS, for instance, is reached only with both bounds at 0, after probes at 142, 70, 34, 16, 7,
  // 3 and 1. Each pass at least halves the range, so 286 rows need at most 9 passes.
  while (low <= high) {
    // Rounds down, so middle stays between low and high and is always a valid index inside the
    // loop. Adding half the distance to low avoids forming low + high, which could overflow in a
    // very large table. The first probe is 0 + 285 / 2 = 142, GUISETBKCOLOR; for a later name the
    // next is 143 + 142 / 2 = 214, SPLASHOFF.
    int middle = low + (high - low) / 2;
    // Compares by byte value, without regard to locale, which is the order the rows must follow.
    // When one name begins another, the shorter sorts first, so STRING stands before STRINGADDCR
    // and WINWAIT before WINWAITACTIVE. Only the sign of the result has meaning: negative when the
    // name sought sorts before the row, positive when it sorts after.
    int order = upperName.compare(builtinTable[middle].name);
    // Zero means the same length and the same bytes, so a mere beginning such as "WINWAITA" does
    // not match. Returning the first hit is enough as long as no name appears in two rows; with
    // duplicates, the probe order would decide which one answers.
    if (order == 0) return middle;
    // The name sorts before this row, and so before all the rows after it, which rules out the
    // upper half together with the row itself.
    if (order < 0) {
      // The step past middle is what makes the loop end: with high = middle, a range of one row
      // would never shrink. For a name that sorts before ABS, such as "ABC", the probe at 0 sets
      // high to -1 and the loop stops.
      high = middle - 1;
    } else {
      // The mirror case drops middle and everything below it. MSGBOX, at index 180, shows both
      // moves: after 142 low becomes 143, after 214 high becomes 213, and the probes 178, 196, 187
      // and 182 narrow the range to 179 to 181, whose middle is the match. A name that sorts after
      // the last row ends with low at 286, which is never used as an index.
      low = middle + 1;
    }
  }
  // The bounds have crossed, so no row is left that could match. Since 0 is a real index, that of
  // ABS, callers must test for a negative result and not for zero.
  return -1;
}

// Does not check the index, so pass only a result of findBuiltin that is not -1, or a number from
// 0 to builtinCount() - 1. The reference points into the constant table and stays valid for the
// whole run, so it may be kept. An index is a position, not a lasting identifier: inserting a row
// shifts all the rows after it by one.
const BuiltinEntry& builtinEntry(int index) { return builtinTable[index]; }

// Counts rows, and so names rather than distinct handlers: TIMERINIT and TIMERSTART count as two
// although both run builtinTimerInit. It is the exclusive upper bound for walking the table with
// builtinEntry, which then yields the names in ascending order.
int builtinCount() { return tableSize; }

}  // namespace zarnik
