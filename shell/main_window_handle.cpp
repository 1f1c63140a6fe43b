// shell/main_window_handle.cpp
#include "shell/main_window_handle.h"

#include "platform/message_queue.h"

HWND g_hWnd = nullptr;

void PostCloseToMainWindow() {
    // Posted, not sent: the caller does not wait for the handler.
    PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
}
