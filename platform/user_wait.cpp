// platform/user_wait.cpp
#include "platform/user_wait.h"

#include <mutex>

#include "platform/clock.h"

namespace {

std::mutex s_Mutex;
DWORD s_dwWaited = 0;  // the modal loops that have ended
int s_nDepth = 0;      // modal loops running
DWORD s_dwOuterStart = 0;

}  // namespace

DWORD UserWaitTime() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_nDepth > 0 ? s_dwWaited + (timeGetTime() - s_dwOuterStart) : s_dwWaited;
}

cUserWait::cUserWait() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_nDepth++ == 0) s_dwOuterStart = timeGetTime();
}

cUserWait::~cUserWait() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (--s_nDepth == 0) s_dwWaited += timeGetTime() - s_dwOuterStart;
}

void cStartClock::Start() {
    m_dwWaited = UserWaitTime();
    m_dwStart = timeGetTime();
}

DWORD cStartClock::Elapsed() const {
    const DWORD dwWaited = UserWaitTime() - m_dwWaited;
    const DWORD dwElapsed = timeGetTime() - m_dwStart;
    // Both clocks are read apart; a wait never makes the start shorter than nothing.
    return dwElapsed > dwWaited ? dwElapsed - dwWaited : 0;
}
