// tests/support/win_main_reset.h
// What a test that ran WinMain in process puts back afterwards, so the next one starts
// with no scenes, no main window and a window table and message queues open again.
#pragma once

#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"

inline void ResetAfterWinMain() {
    g_SceneManager.DeleteAllScenes();
    g_SceneManager.m_nScene = 0;
    g_bAppActive = 0;
    g_hWnd = nullptr;
    ResetWindowTable();
    CancelShutdownForTests();
}
