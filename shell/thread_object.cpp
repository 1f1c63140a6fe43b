// shell/thread_object.cpp
#include "shell/thread_object.h"

#include "platform/clock.h"
#include "shell/report_log.h"

namespace {
// Polls after which a thread that ignores its quit request is named in the report log;
// it is still waited for, never killed.
constexpr int kQuitPolls = 200;
}  // namespace

bool cThread::Start(Procedure proc, void* arg) {
    if (m_Thread.IsStarted()) {
        if (!m_Thread.HasEnded()) return false;
        m_Thread.Join();
    }
    if (!m_Thread.Start(proc, arg)) {
        m_dwThreadId = 0;
        return false;
    }
    m_dwThreadId = m_Thread.ThreadId();
    return true;
}

void cThread::Wait() {
    while (!m_Thread.HasEnded()) Sleep(1);
    m_Thread.Join();
    m_dwThreadId = 0;
}

void cThread::Exit() {
    if (!m_Thread.IsStarted()) return;
    m_Thread.Resume();
    m_Thread.RequestQuit();
    for (int nPolls = 1; !m_Thread.HasEnded(); ++nPolls) {
        Sleep(1);
        m_Thread.RequestQuit();
        if (nPolls == kQuitPolls)
            ReportLog("thread %u has not ended %d ms after its quit request", m_dwThreadId.load(), nPolls);
    }
    m_Thread.Join();
    m_dwThreadId = 0;
}

int cThread::Suspend() {
    m_Thread.Suspend();
    return 1;
}

int cThread::Resume() {
    m_Thread.Resume();
    return 1;
}
