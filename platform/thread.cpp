// platform/thread.cpp
// The thread wrapper's base. The new thread's id and queue exist before Start
// returns, so the starter can post to it at once.
#include "platform/thread.h"

#include <system_error>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/program_thread.h"

namespace {
// Points at the flag owned by the running procedure's lambda; null on a thread not started here,
// which therefore passes the gate at once.
thread_local std::atomic<int>* t_pSuspended = nullptr;
}

// Destroying a std::thread that is still joinable would terminate the program, so the thread is
// asked to quit and waited for.
cPlatformThread::~cPlatformThread() {
    if (m_Thread.joinable()) {
        RequestQuit();
        Join();
    }
}

bool cPlatformThread::Start(Procedure proc, void* arg) {
    std::lock_guard<std::mutex> lock(m_JoinMutex);
    // A thread whose procedure has returned stays joinable, so a second Start fails until Join has
    // run.
    if (m_Thread.joinable()) return false;
    const DWORD id = AllocateThreadId();
    m_dwThreadId = id;
    // Each start gets fresh flags, shared with the lambda so that they live as long as either side
    // uses them.
    m_pEnded = std::make_shared<std::atomic<int>>(0);
    m_pSuspended = std::make_shared<std::atomic<int>>(0);
    try {
        m_Thread = std::thread([proc, arg, id, ended = m_pEnded, suspended = m_pSuspended]() {
            MarkProgramThread();
            AdoptThreadId(id);
            t_pSuspended = suspended.get();
            proc(arg);
            t_pSuspended = nullptr;
            EndThreadQueue(id);
            *ended = 1;
        });
    } catch (const std::system_error&) {
        // The lambda never ran, so the id's queue is ended here instead.
        EndThreadQueue(id);
        m_dwThreadId = 0;
        return false;
    }
    m_bStarted = true;
    return true;
}

bool cPlatformThread::HasEnded() const {
    return !m_pEnded || *m_pEnded != 0;
}

void cPlatformThread::RequestQuit() {
    const DWORD id = m_dwThreadId;
    if (id == 0) return;
    if (m_pSuspended) *m_pSuspended = 0;
    PostThreadMessageA(id, WM_QUIT, 0, 0);
}

void cPlatformThread::Join() {
    std::lock_guard<std::mutex> lock(m_JoinMutex);
    if (m_Thread.joinable()) m_Thread.join();
    m_bStarted = false;
    // With the id back at 0, a later RequestQuit posts nothing.
    m_dwThreadId = 0;
}

void cPlatformThread::Suspend() {
    if (m_pSuspended) *m_pSuspended = 1;
}

void cPlatformThread::Resume() {
    if (m_pSuspended) *m_pSuspended = 0;
}

void PassSuspendGate() {
    while (t_pSuspended && *t_pSuspended != 0 && !IsQuitRequested()) Sleep(1);
}
