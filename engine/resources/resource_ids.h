// Resource ids shared by the resource script and the code.
#pragma once

#define IDI_MAIN 161
#define IDI_PAUSED 164
#define IDI_GUI_DEFAULT 169
#define IDM_TRAY 166
#define IDM_TRAY_PAUSE 40001
#define IDM_TRAY_EXIT 40002
#define IDD_INPUT_BOX 1000
