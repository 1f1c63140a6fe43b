// shell/thread_object.h
// The program's own threads (game, display loops, stage loading) as thread objects:
// start, wait for the end, and stop. Stopping is cooperative: the thread is asked to
// quit (WM_QUIT and its quit flag) until it returns; a thread is never killed.
#pragma once

#include <atomic>

#include "platform/thread.h"
#include "platform/win_types.h"

class cThread {
public:
    using Procedure = cPlatformThread::Procedure;

    cThread() = default;
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;
    // A thread still running is stopped.
    ~cThread() { Exit(); }

    // Creates the thread, running at once; false when no thread could be created or
    // the object still holds a thread that has not ended.
    bool Start(Procedure proc, void* arg);
    // Polls in 1 ms steps until the thread has ended, then releases it.
    void Wait();
    // Nothing when no thread is held; otherwise resumes it and asks it to quit again
    // every millisecond until it has ended, then releases it.
    void Exit();
    // 1 when no thread runs or the thread was suspended (it then waits at its next
    // suspension gate); the same for Resume.
    int Suspend();
    int Resume();

    // A thread is held: started and not yet released by Wait or Exit. This and
    // ThreadId are safe to read from another thread (the window thread's close).
    bool IsHeld() const { return m_Thread.IsStarted(); }
    // The held thread's procedure has returned (true when none is held).
    bool HasEnded() const { return m_Thread.HasEnded(); }
    // The id messages are posted to; 0 while no thread is held.
    DWORD ThreadId() const { return m_dwThreadId.load(); }

private:
    cPlatformThread m_Thread;
    std::atomic<DWORD> m_dwThreadId{0};  // cleared by the thread that joins, read by others
};

// Reads a stage file while the thread that started it keeps its messages flowing.
extern cThread thStageLoad;
