// objects/display_thread.cpp
#include "objects/display_thread.h"

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "shell/report_log.h"

bool RunDisplayThread(cThread& thread, cThread::Procedure loop, void* arg, bool bWake) {
    if (!thread.Start(loop, arg)) {
        ReportLog("The display thread could not be started; the game goes on without the wait.");
        return false;
    }
    if (bWake) {
        // The queue exists once the thread runs; a loop that already ended takes nothing.
        while (!PostThreadMessageA(thread.ThreadId(), WM_APP, 0, 0) && !thread.HasEnded()) Sleep(0);
    }
    thread.Wait();
    return true;
}
