// shell/main_window_handle.h
// The main window's handle. Error paths everywhere post WM_CLOSE to it; it is null
// before the window exists and after WM_DESTROY, and posting to null does nothing.
#pragma once

#include "platform/win_types.h"

extern HWND g_hWnd;

// Posts WM_CLOSE to the main window (when there is one).
void PostCloseToMainWindow();
