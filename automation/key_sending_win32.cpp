// The keystroke sender: walks the tokens of a key string and presses, taps and
// releases keys, either as synthesised input (keybd_event) for the focus window or as
// key messages posted to one control. Modifier bits live in the engine so that keys
// held by one call stay held in the next.
#include "automation/key_sending.h"

#include <array>
#include <cstdint>

#include "automation/key_grammar.h"
#include "automation/key_names.h"
#include "automation/long_work.h"
#include "automation/posted_key_pacing.h"
#include "core/platform.h"
#include "engine/engine.h"
#include "host/host_window_win32.h"

namespace zarnik {
namespace {

constexpr uint32_t OneShotBits = OneShotAlt | OneShotShift | OneShotCtrl | OneShotWin;
constexpr uint32_t HeldAlt = 16;
constexpr uint32_t HeldShift = 32;
constexpr uint32_t HeldCtrl = 64;
constexpr uint32_t HeldLWin = 128;
constexpr uint32_t HeldRWin = 256;

// How often, at most, the sender asks whether the user holds a modifier down; asking
// costs a round trip to the window system per key, several times what typing costs.
constexpr DWORD HeldKeyCheckInterval = 10;

// Key-message lParam bits.
constexpr LPARAM ExtendedBit = LPARAM{1} << 24;
constexpr LPARAM ContextBit = LPARAM{1} << 29;
constexpr LPARAM KeyUpBits = (LPARAM{1} << 30) | (LPARAM{1} << 31);

// What the sender takes from the keyboard layout, read once: the scan codes of the
// modifiers, and the accents this layout has a dead key for.
struct LayoutSnapshot {
  BYTE ctrlScan = 0;
  BYTE altScan = 0;
  BYTE shiftScan = 0;
  BYTE lwinScan = 0;
  std::array<char, 8> deadKeys{};  // by accent index; ' ' where the layout has none
};

LayoutSnapshot readLayout() {
  LayoutSnapshot layout;
  layout.ctrlScan = static_cast<BYTE>(MapVirtualKeyA(VK_CONTROL, 0));
  layout.altScan = static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0));
  layout.shiftScan = static_cast<BYTE>(MapVirtualKeyA(VK_SHIFT, 0));
  layout.lwinScan = static_cast<BYTE>(MapVirtualKeyA(VK_LWIN, 0));
  // space, space, acute, circumflex, tilde, diaeresis, grave, space
  layout.deadKeys = {' ', ' ', '\xB4', '^', '~', '\xA8', '`', ' '};
  for (size_t i = 1; i < layout.deadKeys.size(); ++i) {
    if (VkKeyScanA(layout.deadKeys[i]) == -1) layout.deadKeys[i] = ' ';
  }
  char name[KL_NAMELENGTH] = {};
  if (GetKeyboardLayoutNameA(name)) {
    const std::string_view id(name);
    const std::string_view language = id.size() >= 2 ? id.substr(id.size() - 2) : id;
    // English layouts type these accents as plain characters; German ones have no
    // tilde dead key.
    if (language == "09") layout.deadKeys.fill(' ');
    if (language == "07") layout.deadKeys[4] = ' ';
  }
  return layout;
}

const LayoutSnapshot& keyboardLayout() {
  static const LayoutSnapshot layout = readLayout();
  return layout;
}

// Accented capitals (and a few small letters) that a layout with dead keys composes
// from an accent and a base letter: accent index * 16 + base-letter index.
constexpr char BaseLetters[] = " aAeEiIoOuUyYnN ";
struct Composition {
  unsigned char character;
  unsigned char parts;
};
constexpr Composition Compositions[] = {
    {193, 0x22}, {205, 0x26}, {211, 0x28}, {218, 0x2A}, {221, 0x2C}, {253, 0x2B},  // acute
    {194, 0x32}, {202, 0x34}, {206, 0x36}, {212, 0x38}, {219, 0x3A},               // circumflex
    {195, 0x42}, {213, 0x48}, {227, 0x41}, {245, 0x47},                            // tilde
    {203, 0x54}, {207, 0x56},                                                      // diaeresis
    {192, 0x62}, {200, 0x64}, {204, 0x66}, {210, 0x68}, {217, 0x6A},               // grave
};

const Composition* findComposition(unsigned char character) {
  for (const Composition& composition : Compositions) {
    if (composition.character == character) return &composition;
  }
  return nullptr;
}

bool isLockKey(BYTE vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

bool isModifierKey(BYTE vk) {
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN:
      return true;
    default:
      return false;
  }
}

class KeySender {
 public:
  KeySender(Engine& engine, HWND target)
      : engine_(engine),
        modifiers_(engine.sendKeys.modifiers),
        target_(target),
        keyDelay_(engine.options.sendKeyDelay),
        keyDownDelay_(engine.options.sendKeyDownDelay),
        layout_(keyboardLayout()),
        work_(engine),
        pacing_(engine, target) {
    pumpPostedTo(target);
  }

  void send(std::string_view text, bool raw) {
    attach(true);
    const bool capslockMode = engine_.options.sendCapslockMode;
    const bool capslockWasOn = capslockMode && setToggle(VK_CAPITAL, false);
    KeyTokenizer tokens(text, raw);
    KeyToken token;
    while (!stopped_ && tokens.next(token)) {
      switch (token.kind) {
        case KeyTokenKind::Modifier:
          modifiers_ |= token.modifier;
          continue;
        case KeyTokenKind::Character:
          typeChar(token.character, 1);
          break;
        case KeyTokenKind::Braced:
          keyName(token);
          break;
      }
      modifiers_ &= ~OneShotBits;
      keepResponsive();
    }
    if (capslockMode) setToggle(VK_CAPITAL, capslockWasOn);
    // The target takes the last keys while the keyboard state is still shared, and
    // the script's next line sees what they did.
    pacing_.awaitTarget();
    attach(false);
  }

 private:
  void keyName(const KeyToken& token) {
    if (token.row == nullptr) {
      characterKey(token);
      return;
    }
    if (!token.row->special) {
      namedKey(static_cast<BYTE>(token.row->code), token);
      return;
    }
    switch (static_cast<SpecialKey>(token.row->code)) {
      case SpecialKey::CtrlDown: hold(HeldCtrl, VK_CONTROL); return;
      case SpecialKey::CtrlUp: letGo(HeldCtrl, VK_CONTROL); return;
      case SpecialKey::ShiftDown: hold(HeldShift, VK_SHIFT); return;
      case SpecialKey::ShiftUp: letGo(HeldShift, VK_SHIFT); return;
      case SpecialKey::LWinDown: hold(HeldLWin, VK_LWIN); return;
      case SpecialKey::LWinUp: letGo(HeldLWin, VK_LWIN); return;
      case SpecialKey::RWinDown: hold(HeldRWin, VK_RWIN); return;
      case SpecialKey::RWinUp: letGo(HeldRWin, VK_RWIN); return;
      case SpecialKey::AltDown:
        if (modifiers_ & HeldAlt) return;
        modifiers_ |= HeldAlt | OneShotAlt;
        keyDown(VK_MENU, false);
        return;
      case SpecialKey::AltUp:
        if (!(modifiers_ & HeldAlt)) return;
        modifiers_ = (modifiers_ | OneShotAlt) & ~HeldAlt;
        keyUp(VK_MENU, false);
        return;
      case SpecialKey::Alt:
        if (modifiers_ & HeldAlt) return;
        modifiers_ |= OneShotAlt;
        if (token.mode == KeyMode::Down) keyDown(VK_MENU, false);
        else if (token.mode == KeyMode::Up) keyUp(VK_MENU, false);
        else tapKey(VK_MENU, false);
        return;
      case SpecialKey::NumpadEnter:
        if (token.mode == KeyMode::Down) keyDown(VK_RETURN, false);
        else if (token.mode == KeyMode::Up) keyUp(VK_RETURN, false);
        else tapKey(VK_RETURN, true);
        return;
      case SpecialKey::Asc:
        altNumpad(token.parameter);
        return;
    }
  }

  // {NAME} of an ordinary row: a key state, or count taps with the one-shot modifiers.
  void namedKey(BYTE vk, const KeyToken& token) {
    switch (token.mode) {
      case KeyMode::Down: keyDown(vk, false); return;
      case KeyMode::Up: keyUp(vk, false); return;
      case KeyMode::On: setToggle(vk, true); return;
      case KeyMode::Off: setToggle(vk, false); return;
      case KeyMode::Repeat: break;
    }
    prepareModifiers(0);
    pressModifiers();
    for (int32_t i = 0; i < token.count && !stopped_; ++i) {
      tapKey(vk, false);
      keepResponsive();
    }
    releaseModifiers();
  }

  // A braced name that is not in the table stands for its first character: {!} types
  // an exclamation mark, {a 3} three a's, {a down} presses the a key.
  void characterKey(const KeyToken& token) {
    if (token.name.empty()) return;  // {} names no key
    const char character = token.name[0];
    if (token.mode == KeyMode::Down || token.mode == KeyMode::Up) {
      const SHORT scan = VkKeyScanA(character);
      if (scan == -1) return;
      const BYTE vk = static_cast<BYTE>(scan & 0xFF);
      if (token.mode == KeyMode::Down) keyDown(vk, false);
      else keyUp(vk, false);
      return;
    }
    typeChar(character, token.count);
  }

  void typeChar(char character, int32_t count) {
    const SHORT scan = VkKeyScanA(character);
    if (scan == -1) {
      typeUnmapped(character, count);
      return;
    }
    prepareModifiers(static_cast<unsigned>(scan >> 8) & 0xFF);
    pressModifiers();
    for (int32_t i = 0; i < count && !stopped_; ++i) {
      tapKey(static_cast<BYTE>(scan & 0xFF), false);
      if (count > 1) keepResponsive();
    }
    releaseModifiers();
  }

  // A character that no key of the layout types: an accented letter composed with the
  // layout's dead key where it has one, otherwise the character itself by its code, so
  // that exactly this character arrives whatever the layout and the code pages.
  void typeUnmapped(char character, int32_t count) {
    if (const Composition* composition = findComposition(static_cast<unsigned char>(character))) {
      const char deadKey = layout_.deadKeys[composition->parts / 16];
      if (deadKey != ' ') {
        for (int32_t i = 0; i < count && !stopped_; ++i) {
          typeChar(deadKey, 1);
          modifiers_ &= ~OneShotBits;
          typeChar(BaseLetters[composition->parts % 16], 1);
          modifiers_ &= ~OneShotBits;
          keepResponsive();
        }
        return;
      }
    }
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &character, 1, &wide, 1) != 1 || wide == 0) return;
    prepareModifiers(0);
    for (int32_t i = 0; i < count && !stopped_; ++i) {
      characterByCode(wide, false);
      platform::delay(keyDownDelay_);
      characterByCode(wide, true);
      platform::delay(keyDelay_);
      if (count > 1) keepResponsive();
    }
  }

  void characterByCode(wchar_t wide, bool up) {
    if (target_ != nullptr) {
      if (!up) pacing_.post(WM_CHAR, wide, 1);
      return;
    }
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = wide;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
  }

  // {ASC nnn}: the digits on the numeric keypad while Alt is down. Only digits are
  // tapped: any other character would land on an unrelated key (a browser, media or
  // sleep key).
  void altNumpad(std::string_view digits) {
    const bool altHeld = (modifiers_ & HeldAlt) != 0;
    if (!altHeld) {
      keybd_event(VK_MENU, layout_.altScan, 0, 0);
      platform::delay(keyDownDelay_);
    }
    for (const char digit : digits) {
      if (stopped_) break;
      if (digit >= '0' && digit <= '9') tapKey(static_cast<BYTE>(VK_NUMPAD0 + (digit - '0')), false);
      keepResponsive();
    }
    if (!altHeld) {
      keybd_event(VK_MENU, layout_.altScan, KEYEVENTF_KEYUP, 0);
      platform::delay(keyDelay_);
    }
  }

  void hold(uint32_t bit, BYTE vk) {
    if (modifiers_ & bit) return;
    modifiers_ |= bit;
    keyDown(vk, false);
  }

  void letGo(uint32_t bit, BYTE vk) {
    if (!(modifiers_ & bit)) return;
    modifiers_ &= ~bit;
    keyUp(vk, false);
  }

  void tapKey(BYTE vk, bool extended) {
    keyDown(vk, extended);
    platform::delay(keyDownDelay_);
    keyUp(vk, extended);
    platform::delay(keyDelay_);
  }

  void keyDown(BYTE vk, bool extended) { keyEvent(vk, extended, false); }
  void keyUp(BYTE vk, bool extended) { keyEvent(vk, extended, true); }

  void keyEvent(BYTE vk, bool extended, bool up) {
    const UINT scan = MapVirtualKeyA(vk, 0);
    extended = extended || isExtendedKey(vk);
    if (target_ != nullptr && !isLockKey(vk)) {
      LPARAM lParam = 1 | static_cast<LPARAM>(scan & 0xFF) << 16;
      if (extended) lParam |= ExtendedBit;
      if (up) lParam |= KeyUpBits;
      UINT message = up ? WM_KEYUP : WM_KEYDOWN;
      if ((modifiers_ & OneShotAlt) && !(modifiers_ & OneShotCtrl)) {
        message = up ? WM_SYSKEYUP : WM_SYSKEYDOWN;
        lParam |= ContextBit;
      }
      pacing_.post(message, vk, lParam);
      return;
    }
    keybd_event(vk, static_cast<BYTE>(scan), (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0), 0);
    // A modifier pressed by the string itself ({LSHIFT down}) is released before the
    // next character, like one the user holds: look again before it.
    if (!up && isModifierKey(vk)) heldKeysCheckedAt_.reset();
  }

  // Before every character or named key: the character's own shift state becomes
  // one-shot modifiers, held modifiers are not pressed again, and modifiers that are
  // down without the string holding them are let go.
  void prepareModifiers(unsigned shiftState) {
    if (shiftState & 1) modifiers_ |= OneShotShift;
    if (shiftState & 2) modifiers_ |= OneShotCtrl;
    if (shiftState & 4) modifiers_ |= OneShotAlt;
    if (modifiers_ & HeldCtrl) modifiers_ &= ~OneShotCtrl;
    if (modifiers_ & HeldAlt) modifiers_ &= ~OneShotAlt;
    if (modifiers_ & HeldShift) modifiers_ &= ~OneShotShift;
    if (modifiers_ & HeldLWin) modifiers_ &= ~OneShotWin;
    if (target_ != nullptr) {
      pacing_.awaitTarget();
      BYTE state[256];
      if (!GetKeyboardState(state)) return;
      if (!(modifiers_ & HeldCtrl)) state[VK_CONTROL] = 0;
      if (!(modifiers_ & HeldAlt)) state[VK_MENU] = 0;
      if (!(modifiers_ & HeldShift)) state[VK_SHIFT] = 0;
      if (!(modifiers_ & HeldLWin)) state[VK_LWIN] = 0;
      SetKeyboardState(state);
      return;
    }
    const DWORD now = GetTickCount();
    if (heldKeysCheckedAt_.checked && now - heldKeysCheckedAt_.tick < HeldKeyCheckInterval) return;
    heldKeysCheckedAt_ = {true, now};
    releaseIfDown(VK_CONTROL, HeldCtrl);
    releaseIfDown(VK_MENU, HeldAlt);
    releaseIfDown(VK_SHIFT, HeldShift);
    releaseIfDown(VK_LWIN, HeldLWin);
  }

  void releaseIfDown(BYTE vk, uint32_t heldBit) {
    if (modifiers_ & heldBit) return;
    if (!(GetAsyncKeyState(vk) & 0x8000) && !(GetKeyState(vk) & 0x8000)) return;
    keyUp(vk, false);
    platform::delay(keyDelay_);
  }

  void pressModifiers() {
    const uint32_t asked = modifiers_ & OneShotBits;
    if (asked == 0) return;
    if (target_ != nullptr) {
      pacing_.awaitTarget();
      BYTE state[256];
      GetKeyboardState(state);
      if (asked & OneShotWin) state[VK_LWIN] |= 0x80;
      if (asked & OneShotShift) state[VK_SHIFT] |= 0x80;
      if (asked & OneShotCtrl) state[VK_CONTROL] |= 0x80;
      if (asked & OneShotAlt) state[VK_MENU] |= 0x80;
      SetKeyboardState(state);
      const LPARAM down = 1;
      if (asked & OneShotWin) pacing_.post(WM_KEYDOWN, VK_LWIN, down | LPARAM{layout_.lwinScan} << 16);
      if (asked & OneShotShift) pacing_.post(WM_KEYDOWN, VK_SHIFT, down | LPARAM{layout_.shiftScan} << 16);
      if (asked & OneShotCtrl) pacing_.post(WM_KEYDOWN, VK_CONTROL, down | LPARAM{layout_.ctrlScan} << 16);
      if (asked & OneShotAlt) {
        const LPARAM lParam = down | LPARAM{layout_.altScan} << 16;
        if (asked & OneShotCtrl) pacing_.post(WM_KEYDOWN, VK_MENU, lParam);
        else pacing_.post(WM_SYSKEYDOWN, VK_MENU, lParam | ContextBit);
      }
    } else {
      if (asked & OneShotWin) keybd_event(VK_LWIN, layout_.lwinScan, 0, 0);
      if (asked & OneShotShift) keybd_event(VK_SHIFT, layout_.shiftScan, 0, 0);
      if (asked & OneShotCtrl) keybd_event(VK_CONTROL, layout_.ctrlScan, 0, 0);
      if (asked & OneShotAlt) keybd_event(VK_MENU, layout_.altScan, 0, 0);
    }
    platform::delay(keyDownDelay_);
  }

  void releaseModifiers() {
    const uint32_t asked = modifiers_ & OneShotBits;
    if (asked == 0) return;
    if (target_ != nullptr) {
      pacing_.awaitTarget();
      BYTE state[256];
      GetKeyboardState(state);
      const LPARAM up = 1 | KeyUpBits;
      if (asked & OneShotAlt) {
        const LPARAM lParam = up | LPARAM{layout_.altScan} << 16;
        if (asked & OneShotCtrl) pacing_.post(WM_KEYUP, VK_MENU, lParam);
        else pacing_.post(WM_SYSKEYUP, VK_MENU, lParam | ContextBit);
      }
      if (asked & OneShotCtrl) pacing_.post(WM_KEYUP, VK_CONTROL, up | LPARAM{layout_.ctrlScan} << 16);
      if (asked & OneShotShift) pacing_.post(WM_KEYUP, VK_SHIFT, up | LPARAM{layout_.shiftScan} << 16);
      if (asked & OneShotWin) pacing_.post(WM_KEYUP, VK_LWIN, up | LPARAM{layout_.lwinScan} << 16);
      if (asked & OneShotWin) state[VK_LWIN] &= 0x7F;
      if (asked & OneShotShift) state[VK_SHIFT] &= 0x7F;
      if (asked & OneShotCtrl) state[VK_CONTROL] &= 0x7F;
      if (asked & OneShotAlt) state[VK_MENU] &= 0x7F;
      SetKeyboardState(state);
    } else {
      if (asked & OneShotAlt) keybd_event(VK_MENU, layout_.altScan, KEYEVENTF_KEYUP, 0);
      if (asked & OneShotCtrl) keybd_event(VK_CONTROL, layout_.ctrlScan, KEYEVENTF_KEYUP, 0);
      if (asked & OneShotShift) keybd_event(VK_SHIFT, layout_.shiftScan, KEYEVENTF_KEYUP, 0);
      if (asked & OneShotWin) keybd_event(VK_LWIN, layout_.lwinScan, KEYEVENTF_KEYUP, 0);
    }
    platform::delay(keyDelay_);
  }

  // The toggle state of a lock key, switched when it differs; the previous state.
  // Lock keys are always toggled for the whole system.
  bool setToggle(BYTE vk, bool on) {
    const bool previous = (GetKeyState(vk) & 1) != 0;
    if (previous == on) return previous;
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyA(vk, 0));
    keybd_event(vk, scan, 0, 0);
    platform::delay(keyDownDelay_);
    keybd_event(vk, scan, KEYEVENTF_KEYUP, 0);
    platform::delay(keyDelay_);
    return previous;
  }

  // With a target, or in attach mode, this thread's input is attached to the
  // foreground window's thread (and both to the target's) for the call, so that the
  // keyboard state written here is the one the receiving thread reads.
  void attach(bool on) {
    if (target_ == nullptr && !engine_.options.sendAttachMode) return;
    const DWORD script = GetCurrentThreadId();
    if (on) {
      foregroundThread_ = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
      AttachThreadInput(script, foregroundThread_, TRUE);
      if (target_ != nullptr) {
        targetThread_ = GetWindowThreadProcessId(target_, nullptr);
        AttachThreadInput(foregroundThread_, targetThread_, TRUE);
        AttachThreadInput(script, targetThread_, TRUE);
      }
      return;
    }
    if (target_ != nullptr) {
      AttachThreadInput(script, targetThread_, FALSE);
      AttachThreadInput(foregroundThread_, targetThread_, FALSE);
    }
    AttachThreadInput(script, foregroundThread_, FALSE);
  }

  // A long string (a huge repeat count) can be paused and ended from the tray menu.
  void keepResponsive() {
    if (!work_.keepGoing()) stopped_ = true;
  }

  struct CheckTime {
    bool checked = false;
    DWORD tick = 0;
    void reset() { checked = false; }
  };

  Engine& engine_;
  uint32_t& modifiers_;
  HWND target_;
  int32_t keyDelay_;
  int32_t keyDownDelay_;
  const LayoutSnapshot& layout_;
  LongWork work_;
  PostedKeyPacing pacing_;
  CheckTime heldKeysCheckedAt_;
  DWORD foregroundThread_ = 0;
  DWORD targetThread_ = 0;
  bool stopped_ = false;
};

}  // namespace

void sendKeys(Engine& engine, std::string_view text, HWND target) { KeySender(engine, target).send(text, false); }

void sendRaw(Engine& engine, std::string_view text, HWND target) { KeySender(engine, target).send(text, true); }

}  // namespace zarnik
