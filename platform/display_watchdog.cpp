// platform/display_watchdog.cpp
#include "platform/display_watchdog.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/display_loss.h"
#include "platform/file_write_gate.h"
#include "platform/message_queue.h"

namespace {

// A present takes milliseconds; a window thread still inside the driver this long after
// the display went away is not coming back.
constexpr DWORD kGraceMs = 3000;
// How long the writes running may take to end, and the last words with them.
constexpr DWORD kWritesMs = 5000;
constexpr unsigned kLastWordsSeconds = 8;
constexpr auto kLook = std::chrono::milliseconds(100);

std::atomic<DWORD> s_dwInside{0};  // when the window thread entered the driver (| 1), 0 outside
std::atomic<void (*)()> s_pfnLastWords{nullptr};
std::atomic<DWORD> s_dwGraceMs{kGraceMs};
std::atomic<void (*)()> s_pfnEnd{nullptr};

std::mutex s_Mutex;
std::condition_variable s_Wake;
bool s_bStop = false;
std::thread s_Thread;

void EndNow(int) {
    _exit(0);
}

bool WindowThreadStuck() {
    const DWORD dwInside = s_dwInside.load();
    if (dwInside == 0 || timeGetTime() - dwInside < s_dwGraceMs.load()) return false;
    return DisplayLost() || DisplayServerHungUp();
}

// The process ends here, everything written before it whole.
void End() {
    void (*pfnEnd)() = s_pfnEnd.load();
    if (!pfnEnd) {
        // Whatever keeps what follows from ending, the process still ends.
        std::signal(SIGALRM, EndNow);
        alarm(kLastWordsSeconds);
    }
    // No thread waits on the window thread any more.
    BeginShutdown();
    const bool bWritten = CloseFileWriteGate(kWritesMs);
    if (!bWritten) std::fprintf(stderr, "player: a file write did not end in time\n");
    if (void (*pfnLastWords)() = s_pfnLastWords.load()) pfnLastWords();
    std::fprintf(stderr,
                 "player: the display was lost while a frame was being shown; the program ends here\n");
    if (pfnEnd) {
        pfnEnd();
        return;
    }
    std::fflush(stdout);
    _exit(0);
}

void Watch() {
    std::unique_lock<std::mutex> lock(s_Mutex);
    while (!s_bStop) {
        s_Wake.wait_for(lock, kLook);
        if (s_bStop || !WindowThreadStuck()) continue;
        lock.unlock();
        End();
        return;
    }
}

}  // namespace

cDriverCall::cDriverCall() {
    s_dwInside = timeGetTime() | 1;
}

cDriverCall::~cDriverCall() {
    s_dwInside = 0;
}

void SetDisplayLastWords(void (*pfnLastWords)()) {
    s_pfnLastWords = pfnLastWords;
}

void StartDisplayWatchdog() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Thread.joinable()) return;
    s_bStop = false;
    s_Thread = std::thread(Watch);
}

void StopDisplayWatchdog() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_bStop = true;
        thread = std::move(s_Thread);
    }
    s_Wake.notify_all();
    if (thread.joinable()) thread.join();
}

void SetDisplayWatchdogForTests(DWORD dwGraceMs, void (*pfnEnd)()) {
    s_dwGraceMs = dwGraceMs ? dwGraceMs : kGraceMs;
    s_pfnEnd = pfnEnd;
}
