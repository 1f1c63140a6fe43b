// platform/display_watchdog.cpp
#include "platform/display_watchdog.h"

#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/display_loss.h"
#include "platform/file_write_gate.h"
#include "platform/message_queue.h"
#include "platform/program_thread.h"

// The bounds of the executable's text, set by the linker.
extern "C" const char __executable_start[];
extern "C" const char etext[];

namespace {

// A present takes milliseconds; a window thread still inside the driver this long after
// the display went away is not coming back.
constexpr DWORD kGraceMs = 3000;
// A close in the usual order (the threads asked to stop and joined, the game's end)
// takes well under a second; one not ended after this long never will be. A lost
// display that has not ended the process after this long is ended the same way.
constexpr DWORD kCloseGraceMs = 5000;
// How long the writes running may take to end, and the last words with them.
constexpr DWORD kWritesMs = 5000;
constexpr unsigned kLastWordsSeconds = 8;
constexpr auto kLook = std::chrono::milliseconds(100);

std::atomic<DWORD> s_dwInside{0};      // when the window thread entered the driver (| 1), 0 outside
std::atomic<long> s_nInsideThread{0};  // that thread's id while it is inside
std::atomic<void (*)()> s_pfnLastWords{nullptr};
std::atomic<DWORD> s_dwGraceMs{kGraceMs};
std::atomic<DWORD> s_dwCloseGraceMs{kCloseGraceMs};
std::atomic<void (*)()> s_pfnEnd{nullptr};
// Lock-free, so a signal handler may set it.
std::atomic<int> s_bCloseAsked{0};
std::atomic<bool> s_bWatchCloses{false};
std::atomic<void (*)()> s_pfnCloseLastWords{nullptr};
// When the window thread last pumped while a dialog ran (| 1), 0 never.
std::atomic<DWORD> s_dwDialogPumped{0};
// A dialog pumped this recently waits for the user, not for a stuck thread.
constexpr int32_t kDialogPumpedMs = 500;
static_assert(std::atomic<int>::is_always_lock_free);

// The watchdog thread and what it waits on. Never destroyed: an exit() that ran the
// process's destructors while the watchdog still runs would end it by std::terminate,
// or destroy the condition it waits on under it.
struct cWatchThread {
    std::mutex mutex;
    std::condition_variable wake;
    bool bStop = false;
    std::thread thread;
};
cWatchThread& s_Watch = *new cWatchThread;
// Whether the watchdog thread runs (read by the fault handler).
std::atomic<bool> s_bWatching{false};
// Set by the first end begun: a second one waits for it.
std::atomic<bool> s_bEnding{false};
// Set by the fault handler when it took a fault as the driver's: nothing more comes from
// that driver call, so the watchdog ends the process at its next look.
std::atomic<bool> s_bDriverFailed{false};
// Faults handed on to the handler before this one (a sanitizer's report) or to the
// default end, not yet over: they end the process by themselves, and an end with code 0
// meanwhile would make a fault of the program look like a clean end.
std::atomic<int> s_nFaultsHandedOn{0};

struct sigaction s_OldSegv, s_OldBus, s_OldAbort;
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<DWORD>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void EndNow(int) {
    // A fault still being reported ends the process itself; this end looks again later.
    if (s_nFaultsHandedOn.load() != 0) {
        alarm(1);
        return;
    }
    _exit(0);
}

bool WindowThreadInDriver() {
    const DWORD dwInside = s_dwInside.load();
    return dwInside != 0 && timeGetTime() - dwInside >= s_dwGraceMs.load();
}

enum eEnd { END_DISPLAY_LOST, END_CLOSE_NOT_TAKEN, END_START_FAILED };

// The process ends here with the code, everything written before it whole.
void End(eEnd why, int nCode) {
    void (*pfnEnd)() = s_pfnEnd.load();
    if (!pfnEnd && s_bEnding.exchange(true)) {
        // Another thread is ending the process.
        for (;;) pause();
    }
    if (!pfnEnd) {
        // Whatever keeps what follows from ending, the process still ends.
        std::signal(SIGALRM, EndNow);
        alarm(kLastWordsSeconds);
    }
    // No thread waits on the window thread any more.
    BeginShutdown();
    const bool bWritten = CloseFileWriteGate(kWritesMs);
    if (!bWritten) std::fprintf(stderr, "player: a file write did not end in time\n");
    if (why == END_DISPLAY_LOST) {
        if (void (*pfnLastWords)() = s_pfnLastWords.load()) pfnLastWords();
        std::fprintf(stderr,
                     "player: the display was lost and the program did not end in its usual order; "
                     "it ends here\n");
    } else if (why == END_CLOSE_NOT_TAKEN) {
        if (void (*pfnLastWords)() = s_pfnCloseLastWords.load()) pfnLastWords();
        std::fprintf(stderr, "player: the close asked for was not taken up in %u s; the program ends here\n",
                     static_cast<unsigned>(s_dwCloseGraceMs.load() / 1000));
    }
    if (pfnEnd) {
        pfnEnd();
        return;
    }
    std::fflush(stdout);
    while (s_nFaultsHandedOn.load() != 0) std::this_thread::sleep_for(kLook);
    _exit(nCode);
}

// Where the faulting thread was, from the context the kernel saved (0: unknown).
uintptr_t FaultPlace(const void* pContext) {
    const auto* pUser = static_cast<const ucontext_t*>(pContext);
#if defined(__x86_64__)
    return pUser ? static_cast<uintptr_t>(pUser->uc_mcontext.gregs[REG_RIP]) : 0;
#elif defined(__aarch64__)
    return pUser ? static_cast<uintptr_t>(pUser->uc_mcontext.pc) : 0;
#else
    return 0;
#endif
}

// Whether the place is in the program's own code (the executable's text, as the linker
// bounds it); the driver's code, and the code it makes as it runs, lie elsewhere.
bool InProgramCode(uintptr_t place) {
    return place >= reinterpret_cast<uintptr_t>(__executable_start) &&
           place < reinterpret_cast<uintptr_t>(etext);
}

// Whether a fault is the driver's after the loss: one of the window thread inside a marked
// driver call, or, while it is inside one, one of a thread the program does not run,
// outside the program's own code (a GL driver draws on threads of its own, which go on
// with the same answers of a server that has gone). The program's own threads call
// libraries all the time and, through a freed object, land anywhere: theirs never counts.
// An abort counts only in the window thread itself: Xlib ends the process so when a driver
// reads more of a reply than the gone server gave.
bool DriversFault(int nSignal, const siginfo_t* pInfo, const void* pContext) {
    if (!pInfo || s_dwInside.load() == 0) return false;
    const bool bInCall = s_nInsideThread.load() == syscall(SYS_gettid);
    if (nSignal == SIGABRT) {
        // Raised by the thread itself (abort); the same signal sent from outside is not.
        if (!bInCall || pInfo->si_code != SI_TKILL || pInfo->si_pid != getpid()) return false;
    } else {
        // The kernel's own (si_code > 0): the same signal sent by kill or raise is no fault
        // of the driver's, wherever the thread is.
        if (pInfo->si_code <= 0) return false;
        if (!bInCall) {
            if (IsProgramThread()) return false;
            const uintptr_t place = FaultPlace(pContext);
            if (place == 0 || InProgramCode(place)) return false;
        }
    }
    return DisplayLost() || DisplayServerHungUp();
}

// A fault of the driver's after the loss: its thread stays here and the watchdog ends the
// process at its next look. Anything else goes on to the handler before this one, or ends
// the process as the signal does by default.
void OnFault(int nSignal, siginfo_t* pInfo, void* pContext) {
    const bool bFault = pInfo && pInfo->si_code > 0;
    if (DriversFault(nSignal, pInfo, pContext)) {
        static const char kLine[] = "player: the display driver failed after the display was lost\n";
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kLine, sizeof kLine - 1);
        s_bDriverFailed = true;
        if (!s_bWatching.load()) _exit(0);
        for (;;) pause();
    }
    ++s_nFaultsHandedOn;
    const struct sigaction& old = nSignal == SIGBUS ? s_OldBus : nSignal == SIGABRT ? s_OldAbort : s_OldSegv;
    if ((old.sa_flags & SA_SIGINFO) != 0 && old.sa_sigaction) {
        old.sa_sigaction(nSignal, pInfo, pContext);
        --s_nFaultsHandedOn;
        return;
    }
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
        old.sa_handler(nSignal);
        --s_nFaultsHandedOn;
        return;
    }
    if (!bFault && old.sa_handler == SIG_IGN) {
        // Ignored before this handler came: still ignored.
        --s_nFaultsHandedOn;
        return;
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(nSignal, &byDefault, nullptr);
    // A fault comes again on the return and ends the process as it would have; a signal
    // that no fault raised would not, so it is raised again, to be taken as the handler
    // returns.
    if (!bFault) raise(nSignal);
}

void Watch() {
    MarkProgramThread();
    std::unique_lock<std::mutex> lock(s_Watch.mutex);
    DWORD dwCloseSeen = 0;  // when this thread first saw the close asked for (| 1), 0 before
    DWORD dwLostSeen = 0;   // when it first saw the display lost (| 1), 0 before
    while (!s_Watch.bStop) {
        s_Watch.wake.wait_for(lock, kLook);
        if (s_Watch.bStop) continue;
        const DWORD dwNow = timeGetTime();
        // Looked at on every round, wherever the window thread is: one held where it cannot
        // see the loss (in the driver, in a wait of SDL's or Xlib's) never turns it into a
        // close.
        if (dwLostSeen == 0 && (DisplayLost() || DisplayServerHungUp())) dwLostSeen = dwNow | 1;
        if (dwCloseSeen == 0 && s_bWatchCloses && s_bCloseAsked) dwCloseSeen = dwNow | 1;
        // A box that the close brought up counts from its end; after a loss nobody can
        // answer it.
        const DWORD dwDialog = s_dwDialogPumped.load();
        if (dwLostSeen == 0 && dwCloseSeen != 0 && dwDialog != 0 &&
            static_cast<int32_t>(dwNow - dwDialog) < kDialogPumpedMs)
            dwCloseSeen = dwNow | 1;
        const auto grace = static_cast<int32_t>(s_dwCloseGraceMs.load());
        // -1 just after a mark.
        const bool bLostLong = dwLostSeen != 0 && static_cast<int32_t>(dwNow - dwLostSeen) >= grace;
        const bool bCloseLong = dwCloseSeen != 0 && static_cast<int32_t>(dwNow - dwCloseSeen) >= grace;
        // A fault handed on ends the process by itself, however long its report takes.
        if (s_nFaultsHandedOn.load() != 0) continue;
        eEnd why;
        if (s_bDriverFailed.load() || (dwLostSeen != 0 && WindowThreadInDriver()) || bLostLong)
            why = END_DISPLAY_LOST;
        else if (bCloseLong)
            why = END_CLOSE_NOT_TAKEN;
        else
            continue;
        lock.unlock();
        End(why, 0);
        return;
    }
}

}  // namespace

cDriverCall::cDriverCall() {
    s_nInsideThread = syscall(SYS_gettid);
    s_dwInside = timeGetTime() | 1;
}

cDriverCall::~cDriverCall() {
    s_dwInside = 0;
    s_nInsideThread = 0;
}

cOutsideDriverCall::cOutsideDriverCall() {
    if (s_dwInside.load() == 0 || s_nInsideThread.load() != syscall(SYS_gettid)) return;
    m_dwInside = s_dwInside.exchange(0);
    s_nInsideThread = 0;
}

cOutsideDriverCall::~cOutsideDriverCall() {
    if (m_dwInside == 0) return;
    s_nInsideThread = syscall(SYS_gettid);
    s_dwInside = m_dwInside;
}

void SetDisplayLastWords(void (*pfnLastWords)()) {
    s_pfnLastWords = pfnLastWords;
}

void WatchCloseRequests() {
    s_bWatchCloses = true;
    StartDisplayWatchdog();
}

void SetCloseLastWords(void (*pfnLastWords)()) {
    s_pfnCloseLastWords = pfnLastWords;
}

void NoteCloseAsked() {
    s_bCloseAsked = 1;
}

void NoteDialogPumped() {
    s_dwDialogPumped = timeGetTime() | 1;
}

void StartDisplayWatchdog() {
    std::lock_guard<std::mutex> lock(s_Watch.mutex);
    if (s_Watch.thread.joinable()) return;
    s_Watch.bStop = false;
    s_Watch.thread = std::thread(Watch);
    s_bWatching = true;
}

void StopDisplayWatchdog() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(s_Watch.mutex);
        s_Watch.bStop = true;
        thread = std::move(s_Watch.thread);
    }
    s_bWatchCloses = false;
    s_bCloseAsked = 0;
    s_dwDialogPumped = 0;
    s_Watch.wake.notify_all();
    if (thread.joinable()) thread.join();
    s_bWatching = false;
}

void EndForLostDisplay() {
    End(END_DISPLAY_LOST, 0);
}

void EndStartWithCode(int nCode) {
    End(END_START_FAILED, nCode);
}

void InstallDriverFaultHandler() {
    static std::once_flag s_Installed;
    std::call_once(s_Installed, [] {
        // On the thread's alternate stack: the fault of a stack overflow finds no room on the
        // stack itself, and without one the kernel ends the process there, before this
        // handler or a sanitizer's report of the overflow can run. The sanitizers give each
        // thread one; the window thread, whose driver calls are marked, gets its own where it
        // has none (never freed: the handler stays to the process's end).
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
            constexpr size_t kAltStackBytes = 64 * 1024;
            static char* s_pAltStack = new char[kAltStackBytes];
            stack_t own{};
            own.ss_sp = s_pAltStack;
            own.ss_size = kAltStackBytes;
            sigaltstack(&own, nullptr);
        }
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &s_OldSegv);
        sigaction(SIGBUS, &action, &s_OldBus);
        sigaction(SIGABRT, &action, &s_OldAbort);
    });
}

void SetDisplayWatchdogForTests(DWORD dwGraceMs, void (*pfnEnd)()) {
    s_dwGraceMs = dwGraceMs ? dwGraceMs : kGraceMs;
    s_dwCloseGraceMs = dwGraceMs ? dwGraceMs : kCloseGraceMs;
    s_pfnEnd = pfnEnd;
    s_bEnding = false;
}
