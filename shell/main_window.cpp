// shell/main_window.cpp
// The main window's request hooks and the requests other threads send it. The window's
// own handler runs in the front end, which owns the main window and the threads.
#include "shell/main_window.h"

#include "platform/clock.h"
#include "platform/message_queue.h"

std::atomic<int32_t> g_bReplyDone{0};
std::atomic<int32_t> g_nReplyResult{0};
std::atomic<int32_t> g_bNameEntryDone{0};

namespace {
cMainWindowHooks s_Hooks;
}  // namespace

cMainWindowHooks& MainWindowHooks() {
    return s_Hooks;
}

int SendRequestAndWait(UINT msg, WPARAM wParam) {
    std::atomic<int32_t>& done = msg == UM_NAMEENTRY ? g_bNameEntryDone : g_bReplyDone;
    done = 0;
    SendMessageA(g_hWnd, msg, wParam, 0);
    while (!done) {
        if (IsShuttingDown() || IsQuitRequested() || !g_hWnd) return 0;
        Sleep(1);
    }
    return msg == UM_NAMEENTRY ? 0 : g_nReplyResult.load();
}
