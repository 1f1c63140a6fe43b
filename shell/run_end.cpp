// shell/run_end.cpp
// One lock orders the frames counted, the run's own end and the closes posted, so the
// first of the two ends is the one whose note took the lock first.
#include "shell/run_end.h"

#include <mutex>

#include "platform/message_queue.h"
#include "shell/main_window_handle.h"

namespace {

std::mutex s_Mutex;
cRunEnd s_End;
void (*s_pfnGameClosed)() = nullptr;

// Any thread: a message posted to a window, after it was queued.
void NotePost(HWND hWnd, UINT msg) {
    if (msg != WM_CLOSE || !hWnd || hWnd != g_hWnd) return;
    void (*pfnGameClosed)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_End.bEnded) return;
        s_End.bEnded = true;
        pfnGameClosed = s_pfnGameClosed;
    }
    if (pfnGameClosed) pfnGameClosed();
}

}  // namespace

void StartNotingRunEnd(void (*pfnGameClosed)()) {
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_End = cRunEnd{};
        s_pfnGameClosed = pfnGameClosed;
    }
    SetWindowPostHook(NotePost);
}

void StopNotingRunEnd() {
    SetWindowPostHook(nullptr);
}

int64_t CountRunFrame() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_End.bEnded) return -1;
    return ++s_End.nFrames;
}

bool EndRun() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_End.bEnded) return false;
    s_End.bEnded = true;
    s_End.bByRun = true;
    return true;
}

cRunEnd RunEnd() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_End;
}
