// InputBox: the program's dialog resource 1000 shown modally, with a password
// character, a length limit, a mandatory entry, a size and position of the script's
// choosing, a layout that follows resizing, and a time-out.
#include <windows.h>

#include <string>

#include "gui/dialog_settings.h"
#include "gui/standard_dialogs.h"
#include "host/resources/resource_ids.h"

namespace zarnik {
namespace {

// Runs one modal dialog and turns the way it ended into a script result. builtinInputBox gathers
// its arguments in an InputBoxCall and passes the address to DialogBoxParamA; inputBoxProcedure
// keeps that address in DWLP_USER from WM_INITDIALOG on. OK, Cancel and the timer each set the
// call's text and end the dialog with their own code, which becomes the returned string and error
// value. Both the first layout and later resizing go through WM_SIZE and layOut.
constexpr UINT_PTR TimeoutTimerId = 1034;
// Must differ from IDOK (1), IDCANCEL (2) and the 0 or -1 of a dialog that could not be shown.
constexpr INT_PTR TimedOutResult = 3;

// Lives on the stack of builtinInputBox, which is enough because DialogBoxParamA returns only
// after the dialog has ended.
struct InputBoxCall {
  std::string title;
  std::string prompt;
  std::string defaultText;
  InputBoxOptions options;
  int32_t width = 0;  // 0 or less: the template's size
  int32_t height = 0;
  int32_t left = -1;  // below 0: centred
  int32_t top = -1;
  UINT timeout = 0;   // milliseconds, 0: none
  HICON smallIcon = nullptr;
  std::string text;   // what OK read
};

DialogRect windowRectIn(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // Maps both corners from the screen to the dialog's client area. With the client origin at (300,
  // 200), a child at (310, 240) to (385, 263) gives left 10, top 40, width 75, height 23.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void moveControl(HWND dialog, int id, const DialogRect& place) {
  // Moved without repainting; layOut invalidates the whole dialog once after the last control.
  MoveWindow(GetDlgItem(dialog, id), place.left, place.top, place.width, place.height, FALSE);
}

void layOut(HWND dialog, int32_t clientWidth, int32_t clientHeight) {
  const DialogRect ok = windowRectIn(dialog, GetDlgItem(dialog, IDOK));
  const DialogRect entry = windowRectIn(dialog, GetDlgItem(dialog, IDC_INPUT_ENTRY));
  const InputBoxLayout layout = layoutInputBox(clientWidth, clientHeight, ok.width, ok.height, entry.height);
  moveControl(dialog, IDOK, layout.ok);
  moveControl(dialog, IDCANCEL, layout.cancel);
  moveControl(dialog, IDC_INPUT_ENTRY, layout.entry);
  moveControl(dialog, IDC_INPUT_PROMPT, layout.prompt);
  InvalidateRect(dialog, nullptr, TRUE);
}

void initialise(HWND dialog, InputBoxCall& call) {
  SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(call.smallIcon));
  SetWindowTextA(dialog, call.title.c_str());
  // An empty prompt leaves the template's own text in place.
  if (!call.prompt.empty()) SetDlgItemTextA(dialog, IDC_INPUT_PROMPT, call.prompt.c_str());
  HWND entry = GetDlgItem(dialog, IDC_INPUT_ENTRY);
  // The entry gets no more of the default text than OK reads back (and than the
  // length limit lets it hold): a text of megabytes would only cost the edit control
  // its time, which with a password character it spends before the box appears.
  if (!call.defaultText.empty()) {
    SetWindowTextA(entry, inputBoxEntryText(call.defaultText, call.options.maxLength).c_str());
  }
  if (call.options.passwordChar != 0) {
    SendMessageA(entry, EM_SETPASSWORDCHAR, static_cast<unsigned char>(call.options.passwordChar), 0);
  }
  if (call.options.maxLength > 0) SendMessageA(entry, EM_LIMITTEXT, call.options.maxLength, 0);

  RECT own{};
  GetWindowRect(dialog, &own);
  int32_t width = call.width > 0 ? call.width : own.right - own.left;
  int32_t height = call.height > 0 ? call.height : own.bottom - own.top;
  if (width < InputBoxMinWidth) width = InputBoxMinWidth;
  if (height < InputBoxMinHeight) height = InputBoxMinHeight;
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const int32_t left = call.left >= 0 ? call.left : (desktop.right - desktop.left - width) / 2;
  const int32_t top = call.top >= 0 ? call.top : (desktop.bottom - desktop.top - height) / 2;
  MoveWindow(dialog, left, top, width, height, FALSE);
  RECT client{};
  GetClientRect(dialog, &client);
  PostMessageA(dialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  if (call.timeout > 0) SetTimer(dialog, TimeoutTimerId, call.timeout, nullptr);
}

INT_PTR CALLBACK inputBoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has run. Messages such as WM_GETMINMAXINFO can come earlier, so a
  // case that uses the call tests it first.
  auto* call = reinterpret_cast<InputBoxCall*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // Stored before initialise, whose changes to the entry field already send WM_COMMAND back to
      // this procedure.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      initialise(dialog, *reinterpret_cast<InputBoxCall*>(lParam));
      return TRUE;
    case WM_SIZE:
      // A minimized window reports no usable client size, so the controls stay where they were.
      if (wParam != SIZE_MINIMIZED) layOut(dialog, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = InputBoxMinWidth;
      limits->ptMinTrackSize.y = InputBoxMinHeight;
      return TRUE;
    }
    case WM_COMMAND:
      if (call == nullptr) break;
      if (LOWORD(wParam) == IDOK) {
        char text[InputBoxMaxText + 1] = {};
        GetDlgItemTextA(dialog, IDC_INPUT_ENTRY, text, sizeof text);
        // Only a wholly empty entry is refused; a single space passes. The timer is not stopped on
        // this path, so the time-out still counts.
        if (call->options.mandatory && text[0] == '\0') {
          MessageBeep(MB_OK);
          return TRUE;
        }
        KillTimer(dialog, TimeoutTimerId);
        call->text = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Esc and the close box also arrive here, because the dialog manager turns them into
      // IDCANCEL.
      if (LOWORD(wParam) == IDCANCEL) {
        KillTimer(dialog, TimeoutTimerId);
        call->text.clear();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    case WM_TIMER:
      if (call != nullptr && wParam == TimeoutTimerId) {
        KillTimer(dialog, TimeoutTimerId);
        call->text.clear();
        EndDialog(dialog, TimedOutResult);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

UINT timeoutMilliseconds(double seconds) {
  // Written as a negation so that NaN, like zero and negative values, means no time-out.
  if (!(seconds > 0)) return 0;
  const double milliseconds = seconds * 1000.0;
  // Limited before the cast, since converting a double beyond UINT's range is undefined. 1.5
  // seconds gives 1500, while 0.0004 seconds is raised to 1 so that it does not turn into 0, which
  // means none.
  if (milliseconds >= USER_TIMER_MAXIMUM) return USER_TIMER_MAXIMUM;
  return milliseconds < 1 ? 1 : static_cast<UINT>(milliseconds);
}

}  // namespace

int builtinInputBox(Engine& engine, VariantList& args, Variant& result) {
  const int count = args.count();
  // These counts would give a width without a height, or a left without a top.
  if (count == 5 || count == 7) {
    reportError(engine, MessageId::WrongParameterCount, -1);
    return 1;
  }
  InputBoxCall call;
  call.title = args[0].toText();
  call.prompt = args[1].toText();
  if (count > 2) call.defaultText = args[2].toText();
  if (count > 3) {
    const std::optional<InputBoxOptions> options = parseInputBoxOptions(args[3].toText());
    if (!options) {
      setError(engine, 3);
      return 0;  // result stays 1
    }
    call.options = *options;
  }
  if (count > 5) {
    call.width = args[4].toInt32();
    call.height = args[5].toInt32();
  }
  if (count > 7) {
    call.left = args[6].toInt32();
    call.top = args[7].toInt32();
  }
  if (count > 8) call.timeout = timeoutMilliseconds(args[8].toDouble());

  HINSTANCE instance = GetModuleHandleA(nullptr);
  call.smallIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  const INT_PTR ended = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INPUT_BOX), nullptr, inputBoxProcedure,
                                        reinterpret_cast<LPARAM>(&call));
  if (call.smallIcon) DestroyIcon(call.smallIcon);
  if (ended == IDOK) {
    result.setString(call.text);
    return 0;
  }
  result.setString("");
  // Cancel gives 1, the time-out 2, and anything else, such as a dialog that could not be created,
  // 3. An empty entry confirmed with OK also returns an empty string, so the error value tells
  // them apart.
  setError(engine, ended == IDCANCEL ? 1 : ended == TimedOutResult ? 2 : 3);
  return 0;
}

}  // namespace zarnik
