// ControlCommand: the commands that drive buttons, tab controls, combo and list
// boxes and edit controls through their own messages. The list and combo commands
// pick their message family from the control argument as the script wrote it
// (ComboBox1 or ListBox2), so a control named by number or handle never gets them.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "automation/control_builtins.h"
#include "automation/control_click.h"
#include "automation/control_search.h"
#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"
#include "host/host_window_win32.h"

namespace zarnik {
namespace {

constexpr int LineBufferSize = 32768;
constexpr int TextLimit = 32767;

enum class Family { None, Combo, List };

// The family by the leading letters of the control argument: "Combo"/"List" for the
// commands that add, delete, find and select by index, "ComboBox"/"ListBox" for the
// ones that read or select by text.
Family familyOf(const Variant& control, bool longPrefixes) {
  if (control.isPointer() || control.isNumber()) return Family::None;
  const std::string& text = control.toText();
  if (startsWithIgnoringCase(text, longPrefixes ? "ComboBox" : "Combo")) return Family::Combo;
  if (startsWithIgnoringCase(text, longPrefixes ? "ListBox" : "List")) return Family::List;
  return Family::None;
}

UINT byFamily(Family family, UINT comboMessage, UINT listMessage) {
  return family == Family::Combo ? comboMessage : listMessage;
}

// What a changed selection tells the control's parent, as a user's choice would.
void notifySelection(HWND control, Family family) {
  HWND parent = GetParent(control);
  const WORD identifier = static_cast<WORD>(GetDlgCtrlID(control));
  const WORD first = family == Family::Combo ? CBN_SELCHANGE : LBN_SELCHANGE;
  const WORD second = family == Family::Combo ? CBN_SELENDOK : LBN_DBLCLK;
  for (WORD code : {first, second}) {
    sendBounded(parent, WM_COMMAND, MAKEWPARAM(identifier, code), reinterpret_cast<LPARAM>(control));
  }
}

void postTabKey(HWND control, WPARAM key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(key), 0)) << 16;
  PostMessageA(control, WM_KEYDOWN, key, scan | 1);
  Sleep(0);
  PostMessageA(control, WM_KEYUP, key, scan | static_cast<LPARAM>(0xC0000000u) | 1);
  pumpPostedTo(control);
}

// A list or combo item's text, or false when the control answers -1 to any step.
// The item is fetched in UTF-16 and converted to the ANSI code page: Wine hands the
// ANSI form of these messages across processes without converting it.
bool currentSelectionText(HWND control, Family family, std::string& text) {
  const LRESULT index = sendBounded(control, byFamily(family, CB_GETCURSEL, LB_GETCURSEL), 0, 0, -1);
  if (index == -1) return false;
  const LRESULT length = sendBoundedWide(control, byFamily(family, CB_GETLBTEXTLEN, LB_GETTEXTLEN),
                                         static_cast<WPARAM>(index), 0, -1);
  // The item is copied without a capacity, so the buffer must hold what the control
  // says the length is; an absurd length is refused rather than believed.
  if (length < 0 || length > 64 * 1024 * 1024) return false;
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 257, L'\0');
  const LRESULT copied = sendBoundedWide(control, byFamily(family, CB_GETLBTEXT, LB_GETTEXT),
                                         static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()), -1);
  if (copied == -1) return false;
  text = ansiFromWide(buffer.data());
  return true;
}

bool selectedEditText(HWND control, std::string& text) {
  DWORD start = 0, end = 0;
  sendBounded(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) return false;
  const LRESULT length = sendBounded(control, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0 || length > 64 * 1024 * 1024) return false;
  std::vector<char> buffer(static_cast<size_t>(length) + 256, '\0');
  if (sendBounded(control, WM_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(buffer.data())) == 0) {
    return false;
  }
  if (end > TextLimit || start > end) return false;
  std::string_view whole(buffer.data());
  if (end < whole.size()) whole = whole.substr(0, end);
  text.assign(start < whole.size() ? whole.substr(start) : std::string_view());
  return true;
}

// The caret's column from 1: its distance from the start of its line, plus one.
int32_t currentColumn(HWND control) {
  DWORD start = 0;
  sendBounded(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  const LRESULT line = sendBounded(control, EM_LINEFROMCHAR, start, 0);
  if (line < 1) return static_cast<int32_t>(start) + 1;
  const LRESULT lineStart = sendBounded(control, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  return static_cast<int32_t>(static_cast<LRESULT>(start) - lineStart + 1);
}

void runCommand(Engine& engine, const std::string& command, const VariantList& args, HWND window, HWND control,
                Variant& result) {
  const Variant& option = args[4];
  const Variant& controlArgument = args[2];
  auto fail = [&engine] { engine.error = 1; };

  if (equalsIgnoringCase(command, "ISVISIBLE")) {
    result.setInt32(IsWindowVisible(control) ? 1 : 0);
  } else if (equalsIgnoringCase(command, "ISENABLED")) {
    result.setInt32(IsWindowEnabled(control) ? 1 : 0);
  } else if (equalsIgnoringCase(command, "TABLEFT")) {
    postTabKey(control, VK_LEFT);
  } else if (equalsIgnoringCase(command, "TABRIGHT")) {
    postTabKey(control, VK_RIGHT);
  } else if (equalsIgnoringCase(command, "CURRENTTAB")) {
    const LRESULT tab = sendBounded(control, TCM_GETCURSEL, 0, 0, -1);
    result.setInt32(static_cast<int32_t>(tab) + 1);
    if (tab == -1) fail();
  } else if (equalsIgnoringCase(command, "SHOWDROPDOWN") || equalsIgnoringCase(command, "HIDEDROPDOWN")) {
    const bool show = equalsIgnoringCase(command, "SHOWDROPDOWN");
    if (sendBounded(control, CB_SHOWDROPDOWN, show ? TRUE : FALSE, 0) == 0) fail();
  } else if (equalsIgnoringCase(command, "ADDSTRING")) {
    // The message answers the new item's index, or a negative error code.
    const Family family = familyOf(controlArgument, false);
    if (family != Family::None &&
        sendBounded(control, byFamily(family, CB_ADDSTRING, LB_ADDSTRING), 0,
                    reinterpret_cast<LPARAM>(option.toText().c_str()), -1) < 0) {
      fail();
    }
  } else if (equalsIgnoringCase(command, "DELSTRING")) {
    // The message answers the number of items left, or a negative error code.
    const Family family = familyOf(controlArgument, false);
    if (family != Family::None &&
        sendBounded(control, byFamily(family, CB_DELETESTRING, LB_DELETESTRING),
                    static_cast<WPARAM>(option.toInt32()), 0, -1) < 0) {
      fail();
    }
  } else if (equalsIgnoringCase(command, "FINDSTRING")) {
    const Family family = familyOf(controlArgument, false);
    if (family == Family::None) {
      fail();
      return;
    }
    const LRESULT index = sendBounded(control, byFamily(family, CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT), 1,
                                      reinterpret_cast<LPARAM>(option.toText().c_str()), -1);
    result.setInt32(static_cast<int32_t>(index));
    if (index == -1) fail();
  } else if (equalsIgnoringCase(command, "SETCURRENTSELECTION")) {
    const Family family = familyOf(controlArgument, false);
    if (family == Family::None) return;
    if (sendBounded(control, byFamily(family, CB_SETCURSEL, LB_SETCURSEL), static_cast<WPARAM>(option.toInt32()),
                    0, -1) == -1) {
      fail();
    } else {
      notifySelection(control, family);
    }
  } else if (equalsIgnoringCase(command, "GETCURRENTSELECTION")) {
    const Family family = familyOf(controlArgument, true);
    if (family == Family::None) return;
    std::string text;
    if (currentSelectionText(control, family, text)) {
      result.setString(std::move(text));
    } else {
      result.setString("");
      fail();
    }
  } else if (equalsIgnoringCase(command, "SELECTSTRING")) {
    const Family family = familyOf(controlArgument, true);
    if (family == Family::None) return;
    if (sendBounded(control, byFamily(family, CB_SELECTSTRING, LB_SELECTSTRING), 1,
                    reinterpret_cast<LPARAM>(option.toText().c_str()), -1) == -1) {
      fail();
    } else {
      notifySelection(control, family);
    }
  } else if (equalsIgnoringCase(command, "ISCHECKED")) {
    result.setInt32(sendBounded(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  } else if (equalsIgnoringCase(command, "CHECK") || equalsIgnoringCase(command, "UNCHECK")) {
    const LRESULT wanted = equalsIgnoringCase(command, "CHECK") ? BST_UNCHECKED : BST_CHECKED;
    if (sendBounded(control, BM_GETCHECK, 0, 0, -1) == wanted && answers(window)) {
      clickControl(window, control, MouseButton::Left, 1, -1);
    }
  } else if (equalsIgnoringCase(command, "GETSELECTED")) {
    std::string text;
    if (selectedEditText(control, text)) {
      result.setString(std::move(text));
    } else {
      result.setString("");
      fail();
    }
  } else if (equalsIgnoringCase(command, "GETLINECOUNT")) {
    result.setInt32(static_cast<int32_t>(sendBounded(control, EM_GETLINECOUNT, 0, 0)));
  } else if (equalsIgnoringCase(command, "GETCURRENTLINE")) {
    result.setInt32(static_cast<int32_t>(sendBounded(control, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1);
  } else if (equalsIgnoringCase(command, "GETCURRENTCOL")) {
    result.setInt32(currentColumn(control));
  } else if (equalsIgnoringCase(command, "EDITPASTE")) {
    sendBounded(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(option.toText().c_str()));
  } else if (equalsIgnoringCase(command, "GETLINE")) {
    std::vector<char> buffer(LineBufferSize, '\0');
    // The first word of the buffer tells the control its capacity; one character is
    // kept back for the terminating zero.
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(LineBufferSize - 1);
    const LRESULT length = sendBounded(control, EM_GETLINE, static_cast<WPARAM>(option.toInt32() - 1),
                                       reinterpret_cast<LPARAM>(buffer.data()));
    if (length <= 0) {
      result.setString("");
      fail();
    } else {
      result.setString(std::string_view(buffer.data(), static_cast<size_t>(length < TextLimit ? length : TextLimit)));
    }
  } else {
    fail();
  }
}

}  // namespace

int builtinControlCommand(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    engine.error = 1;
    return 0;
  }
  while (args.count() < 5) args.append(Variant::fromString(""));
  HWND window = lastFoundWindow(engine);
  InputAttachment attachment(window);
  runCommand(engine, args[3].toText(), args, window, control, result);
  return 0;
}

}  // namespace zarnik
