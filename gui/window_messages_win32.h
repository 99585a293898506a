// Parts of the GUI window procedure that live in their own files: resizing controls
// with their window, list-view item dragging and file dropping.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace zarnik {

struct GuiWindow;

// The client area is now width x height (a size message).
void resizeControls(GuiWindow& window, int32_t width, int32_t height);

void beginListViewDrag(GuiWindow& window, const NMLISTVIEW& notification);
// Mouse move and left button up in client coordinates; false when no drag is going on.
bool moveListViewDrag(GuiWindow& window, POINT client);
bool endListViewDrag(GuiWindow& window, POINT client);
void dropFiles(GuiWindow& window, HDROP drop);

}  // namespace zarnik
