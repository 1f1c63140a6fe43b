// platform/thread.h
// The base of the program's own threads: a std::thread whose message queue exists
// before the procedure runs, an atomic quit flag, and a gate for suspension. Ending a
// thread is always cooperative (ask, then join): threads are never killed, so a
// thread that is suspended only stops at the gate it passes between frames.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win_types.h"

class cPlatformThread {
public:
    using Procedure = unsigned (*)(void*);

    cPlatformThread() = default;
    cPlatformThread(const cPlatformThread&) = delete;
    cPlatformThread& operator=(const cPlatformThread&) = delete;
    ~cPlatformThread();

    // Starts the procedure on a new thread; false when no thread could be created.
    bool Start(Procedure proc, void* arg);
    // The procedure has returned (the thread may still need Join).
    bool HasEnded() const;
    // Both may be read by another thread (the window thread asking whether a display
    // loop runs) while the owner starts or joins the thread, hence atomic.
    bool IsStarted() const { return m_bStarted.load(); }
    DWORD ThreadId() const { return m_dwThreadId.load(); }
    // Posts WM_QUIT to the thread and raises its quit flag.
    void RequestQuit();
    // Waits for the thread to end and releases it. Nothing when none was started. Two
    // threads may join at once (the game thread ending its wait while the window
    // thread closes): the second waits for the first and finds nothing left to join.
    void Join();
    // Suspension holds the thread at its next PassSuspendGate call.
    void Suspend();
    void Resume();

private:
    std::thread m_Thread;
    std::mutex m_JoinMutex;  // guards m_Thread against a join from another thread
    std::atomic<DWORD> m_dwThreadId{0};
    std::atomic<bool> m_bStarted{false};
    std::shared_ptr<std::atomic<int>> m_pEnded;
    std::shared_ptr<std::atomic<int>> m_pSuspended;
};

// Called by a thread at its frame boundaries: waits while the thread is suspended
// (and returns at once when it is asked to quit).
void PassSuspendGate();
