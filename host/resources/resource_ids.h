// Resource ids shared by the resource script and the code.
#pragma once

#define IDI_MAIN 161
#define IDI_PAUSED 164
#define IDI_GUI_DEFAULT 169
#define IDM_TRAY 166
#define IDM_TRAY_PAUSE 167
#define IDM_TRAY_EXIT 168
#define IDD_INPUT_BOX 1000
#define IDC_INPUT_ENTRY 1001
#define IDC_INPUT_PROMPT 1002
