// frontend/globals.cpp
// Every global object of the program is defined here, in one file, so they are
// constructed in this file's order at start and destroyed in reverse at exit. Each
// is declared by the header of the folder that uses it.
#include "content/serial_record.h"
#include "frontend/menu_cursor.h"
#include "shell/input_key_config.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"

HWND g_hWnd = nullptr;

// The record format's settings come first: records built below register with them.
int32_t g_nDataVersion = DATA_VERSION;
thread_local int32_t g_nFileVersion = DATA_VERSION;
int32_t g_bStripCR = 0;
int32_t g_nRetiredField = 0;

cMenuCursor g_MenuCursor;
std::vector<cInputState> g_InputStates(1);  // player 1
KEYCONFIG g_KeyConfig;
