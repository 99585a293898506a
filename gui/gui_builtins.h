// The GUI built-ins: script windows, control creation and events. Each follows the
// BuiltinHandler contract; without a window system they stop the script with a
// message saying so.
#pragma once

#include "core/builtin_handler.h"

namespace zarnik {

// Windows.
int builtinGUICreate(Engine& engine, VariantList& args, Variant& result);
// Every handler here has this same signature. The native definitions show the failing side of the
// contract: the error is reported through engine, 1 is returned and result is left untouched.
int builtinGUIDelete(Engine& engine, VariantList& args, Variant& result);
// Each declaration needs a definition in every build. A built-in added here also needs its line in
// gui_builtins_native.cpp, or a native program that refers to it does not link.
int builtinGUISwitch(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetState(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetBkColor(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetCoord(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetCursor(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetFont(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetHelp(Engine& engine, VariantList& args, Variant& result);
int builtinGUISetIcon(Engine& engine, VariantList& args, Variant& result);
int builtinGUIStartGroup(Engine& engine, VariantList& args, Variant& result);

// Control creation.
int builtinGUICtrlCreateAvi(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateButton(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateCheckbox(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateCombo(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateContextMenu(Engine& engine, VariantList& args, Variant& result);
// The text forms of a date picker are read by readDateTimeText, which takes the year first and
// keeps the starting value of fields the text leaves out.
int builtinGUICtrlCreateDate(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateDummy(Engine& engine, VariantList& args, Variant& result);
// Controls of kind Edit and Input are the only ones that dropTarget lets receive a dragged item or
// a dropped file.
int builtinGUICtrlCreateEdit(Engine& engine, VariantList& args, Variant& result);
// A Group control covers the controls placed on it, so a drop on one is resolved by searching the
// controls of the same tab page by area.
int builtinGUICtrlCreateGroup(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateIcon(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateInput(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateLabel(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateList(Engine& engine, VariantList& args, Variant& result);
// Only a control of kind ListView can start a drag; beginListViewDrag ignores notifications from
// others.
int builtinGUICtrlCreateListView(Engine& engine, VariantList& args, Variant& result);
// List view items have control IDs of their own: the drag code looks the selected one up with
// findControl, then puts its text into the target.
int builtinGUICtrlCreateListViewItem(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateMenu(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateMenuItem(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreatePic(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateProgress(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateRadio(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateSlider(Engine& engine, VariantList& args, Variant& result);
// A drop on a Tab control is searched for among the controls of the page shown at that moment, so
// controls of hidden pages are passed over.
int builtinGUICtrlCreateTab(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateTabItem(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateTreeView(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateTreeViewItem(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlCreateUpdown(Engine& engine, VariantList& args, Variant& result);

// Changing and reading controls.
int builtinGUICtrlDelete(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlGetState(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlRead(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlRecvMsg(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSendMsg(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSendToDummy(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetBkColor(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetColor(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetCursor(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetData(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetFont(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetImage(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetLimit(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetPos(Engine& engine, VariantList& args, Variant& result);
// The control's state includes the DropAccepted bit; without it even an Edit or Input control
// refuses a drop with a beep.
int builtinGUICtrlSetState(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetStyle(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetTip(Engine& engine, VariantList& args, Variant& result);
int builtinGUIGetCursorInfo(Engine& engine, VariantList& args, Variant& result);

// Events.
int builtinGUIGetMsg(Engine& engine, VariantList& args, Variant& result);
// Events wait in the one GuiEventQueue whichever way the script takes them, and pop removes what
// it returns, so an event is delivered once.
int builtinGUISetOnEvent(Engine& engine, VariantList& args, Variant& result);
// A queued event carries its own copy of the function name, so a change of function shows only in
// events pushed later.
int builtinGUICtrlSetOnEvent(Engine& engine, VariantList& args, Variant& result);
int builtinGUICtrlSetResizing(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
