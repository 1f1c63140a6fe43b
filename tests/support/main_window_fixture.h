// tests/support/main_window_fixture.h
// The main window for tests that send it requests: the calling thread becomes the
// window thread, the window table starts empty, and the window is created with the
// main window's handler under a class name of the test's own. Its queue starts empty.
#pragma once

#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "tests/support/queue_watch.h"

// g_hWnd is the new window; null when it could not be made.
inline HWND CreateMainWindowForTest(const char* lpszClass) {
    SetWindowThread();
    ResetWindowTable();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = lpszClass;
    if (!RegisterClassExA(&wc)) return nullptr;
    g_hWnd = CreateWindowExA(0, lpszClass, "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
    DiscardQueuedMessages();
    return g_hWnd;
}

// The hooks emptied, the window gone, and sends allowed again.
inline void DestroyMainWindowForTest() {
    MainWindowHooks() = cMainWindowHooks{};
    g_hWnd = nullptr;
    g_MainWindow.m_hWnd = nullptr;
    ResetWindowTable();
    CancelShutdownForTests();
}
