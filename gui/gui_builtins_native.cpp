// The native build has no window system: the GUI built-ins stop the script with a
// message saying so, no event is ever queued and no window needs destroying.
#include <string>

#include "engine/host_events.h"
#include "engine/wait_conditions.h"
#include "gui/gui_builtins.h"

namespace zarnik {
namespace {

// The one way out for all the built-ins below. It pairs a reported error with the return value 1,
// as fileDialog does for a bad filter, so that the call counts as a failure that ends the script
// and not as one the script can test for.
int notAvailable(Engine& engine, const char* name) {
  // The name is made a std::string first because two character pointers cannot be added. For
  // GUICreate the text reads "GUICreate is not available without a window system."
  reportErrorText(engine, std::string(name) + " is not available without a window system.", -1);
  return 1;
}

}  // namespace

// Arguments and result are unnamed because they are not used: the call fails whatever it was
// given, and result keeps the value it came with. The quoted name is typed by hand and nothing
// ties it to the function's name, so a copied line with the old text still compiles and then
// blames the wrong built-in.
int builtinGUICreate(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICreate"); }
// Deleting fails as well, although no window can exist here; it is not treated as a harmless
// success.
int builtinGUIDelete(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUIDelete"); }
int builtinGUISwitch(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISwitch"); }
// Several window built-ins have a control twin, here GUICtrlSetState. The message must name the
// one the script called, so the two texts differ.
int builtinGUISetState(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetState"); }
int builtinGUISetBkColor(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetBkColor"); }
int builtinGUISetCoord(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetCoord"); }
int builtinGUISetCursor(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetCursor"); }
int builtinGUISetFont(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetFont"); }
int builtinGUISetHelp(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetHelp"); }
int builtinGUISetIcon(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetIcon"); }
int builtinGUIStartGroup(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUIStartGroup"); }
// From here on come the control creators. They set no result, so a script never receives a control
// ID in this build, and the later built-ins have no control to work on.
int builtinGUICtrlCreateAvi(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateAvi"); }
int builtinGUICtrlCreateButton(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateButton"); }
int builtinGUICtrlCreateCheckbox(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateCheckbox"); }
int builtinGUICtrlCreateCombo(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateCombo"); }
int builtinGUICtrlCreateContextMenu(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateContextMenu"); }
int builtinGUICtrlCreateDate(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateDate"); }
// Kinds of control are not told apart: each one is refused, with no reduced version for those that
// might show nothing.
int builtinGUICtrlCreateDummy(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateDummy"); }
int builtinGUICtrlCreateEdit(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateEdit"); }
int builtinGUICtrlCreateGroup(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateGroup"); }
int builtinGUICtrlCreateIcon(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateIcon"); }
int builtinGUICtrlCreateInput(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateInput"); }
int builtinGUICtrlCreateLabel(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateLabel"); }
int builtinGUICtrlCreateList(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateList"); }
// The list view and its items are separate built-ins, each with its own line; the same holds for
// menus, tabs and tree views.
int builtinGUICtrlCreateListView(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateListView"); }
int builtinGUICtrlCreateListViewItem(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateListViewItem"); }
int builtinGUICtrlCreateMenu(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateMenu"); }
int builtinGUICtrlCreateMenuItem(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateMenuItem"); }
int builtinGUICtrlCreatePic(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreatePic"); }
int builtinGUICtrlCreateProgress(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateProgress"); }
int builtinGUICtrlCreateRadio(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateRadio"); }
int builtinGUICtrlCreateSlider(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateSlider"); }
int builtinGUICtrlCreateTab(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateTab"); }
int builtinGUICtrlCreateTabItem(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateTabItem"); }
int builtinGUICtrlCreateTreeView(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateTreeView"); }
int builtinGUICtrlCreateTreeViewItem(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateTreeViewItem"); }
int builtinGUICtrlCreateUpdown(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlCreateUpdown"); }
// The built-ins that change or read controls do not check whether the control exists, since none
// can have been created; the message is about the window system, not about a bad ID.
int builtinGUICtrlDelete(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlDelete"); }
int builtinGUICtrlGetState(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlGetState"); }
// Reading stops the script too. An empty result would look like an empty control, and the script
// would go on with a value nobody entered.
int builtinGUICtrlRead(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlRead"); }
int builtinGUICtrlRecvMsg(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlRecvMsg"); }
int builtinGUICtrlSendMsg(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSendMsg"); }
// Nothing is pushed to an event queue here, so this cannot be used to send the script an event
// either.
int builtinGUICtrlSendToDummy(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSendToDummy"); }
int builtinGUICtrlSetBkColor(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetBkColor"); }
int builtinGUICtrlSetColor(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetColor"); }
int builtinGUICtrlSetCursor(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetCursor"); }
int builtinGUICtrlSetData(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetData"); }
int builtinGUICtrlSetFont(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetFont"); }
int builtinGUICtrlSetImage(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetImage"); }
int builtinGUICtrlSetLimit(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetLimit"); }
int builtinGUICtrlSetPos(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetPos"); }
int builtinGUICtrlSetState(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetState"); }
int builtinGUICtrlSetStyle(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetStyle"); }
int builtinGUICtrlSetTip(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetTip"); }
int builtinGUIGetCursorInfo(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUIGetCursorInfo"); }
// Scripts often call this in a loop until a close event comes. Answering with GuiEventCode::None
// (0) each time would keep such a loop running for ever, because nothing here can produce the
// close event; failing ends it at the first call.
int builtinGUIGetMsg(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUIGetMsg"); }
// Registering a function fails at once, so a script does not wait for calls that could never come.
int builtinGUISetOnEvent(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUISetOnEvent"); }
int builtinGUICtrlSetOnEvent(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetOnEvent"); }
int builtinGUICtrlSetResizing(Engine& engine, VariantList&, Variant&) { return notAvailable(engine, "GUICtrlSetResizing"); }

// Unlike the built-ins, this and the next function report nothing, so code that calls them does
// not disturb a script that uses no GUI. With no events there is no handler that could fail, hence
// the constant true.
bool dispatchGuiEvents(Engine&) { return true; }
// GUICreate never succeeds in this build, so there is nothing to release, and calling this at any
// time or more than once has no effect.
void destroyAllGuiWindows(Engine&) {}

}  // namespace zarnik
