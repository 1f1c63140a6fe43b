// tests/platform/display_watchdog_test.cpp
#include "platform/display_watchdog.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/display_loss.h"
#include "platform/file_write_gate.h"
#include "platform/message_queue.h"
#include "platform/program_thread.h"
#include "platform/thread.h"
#include "tests/support/wait_limit.h"

namespace {

constexpr DWORD kGrace = 100;

std::atomic<int> s_nEnds{0};
std::atomic<int> s_nLastWords{0};
std::atomic<int> s_nCloseLastWords{0};
std::atomic<bool> s_bWriteRunning{false};
std::atomic<bool> s_bEndedDuringWrite{false};

void TestEnd() {
    if (s_bWriteRunning) s_bEndedDuringWrite = true;
    ++s_nEnds;
}

void TestLastWords() {
    ++s_nLastWords;
}

void TestCloseLastWords() {
    ++s_nCloseLastWords;
}

// Waits the time for the watchdog to end the process: whether it did.
bool EndsWithin(DWORD dwMs) {
    const DWORD dwStart = timeGetTime();
    while (s_nEnds == 0 && timeGetTime() - dwStart < dwMs) Sleep(5);
    return s_nEnds != 0;
}

// A connected pair of TCP sockets on the loopback address.
bool TcpPair(int fds[2]) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bool bMade = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&a), len) == 0 &&
                 listen(listener, 1) == 0 &&
                 getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    fds[0] = bMade ? socket(AF_INET, SOCK_STREAM, 0) : -1;
    bMade = bMade && fds[0] >= 0 && connect(fds[0], reinterpret_cast<sockaddr*>(&a), len) == 0;
    fds[1] = bMade ? accept(listener, nullptr, nullptr) : -1;
    if (listener >= 0) close(listener);
    return bMade && fds[1] >= 0;
}

// Waits for the watchdog to end the process, however long the machine takes; one that
// has not within the limit fails the test.
void WaitForTheEnd() {
    if (!wait_limit::WaitUntil([] { return s_nEnds != 0; }, std::chrono::milliseconds(5)))
        ADD_FAILURE() << "the watchdog's end of the process did not come " << wait_limit::WithinTheLimit();
}

class DisplayWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_nEnds = 0;
        s_nLastWords = 0;
        s_nCloseLastWords = 0;
        s_bWriteRunning = false;
        s_bEndedDuringWrite = false;
        ResetDisplayLossForTests();
        SetDisplayWatchdogForTests(kGrace, TestEnd);
        SetDisplayLastWords(TestLastWords);
        SetCloseLastWords(TestCloseLastWords);
        StartDisplayWatchdog();
    }
    void TearDown() override {
        StopDisplayWatchdog();
        SetDisplayLastWords(nullptr);
        SetCloseLastWords(nullptr);
        SetDisplayWatchdogForTests(0, nullptr);
        OpenFileWriteGateForTests();
        CancelShutdownForTests();
        ResetDisplayLossForTests();
    }
};

}  // namespace

// A lost display ends the process wherever the window thread is: at once when it stays
// inside the driver, else when the process has not ended in the close grace time.
TEST_F(DisplayWatchdogTest, EndsWhenTheDisplayIsLostAndTheProcessDoesNotEnd) {
    const struct {
        const char* name;
        bool bLost;
        bool bInDriver;
        bool bEnds;
    } kCases[] = {
        {"lost, held in the driver", true, true, true},
        {"display there, a long driver call", false, true, false},
        {"lost, the window thread elsewhere", true, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::unique_ptr<cDriverCall> inDriver;
        if (c.bInDriver) inDriver = std::make_unique<cDriverCall>();
        if (c.bLost) NoteConnectionLostForTests();
        if (c.bEnds)
            WaitForTheEnd();
        else
            EXPECT_FALSE(EndsWithin(6 * kGrace));
        EXPECT_EQ(s_nLastWords.load(), c.bEnds ? 1 : 0);
        EXPECT_EQ(IsShuttingDown(), c.bEnds);
    }
}

TEST_F(DisplayWatchdogTest, AWriteRunningEndsBeforeTheProcessAndNoneStartsAfter) {
    BeginFileWrite();
    s_bWriteRunning = true;
    const cDriverCall inDriver;
    NoteConnectionLostForTests();
    Sleep(6 * kGrace);
    EXPECT_EQ(s_nEnds.load(), 0);  // waiting for the write
    s_bWriteRunning = false;
    EndFileWrite();
    WaitForTheEnd();
    EXPECT_FALSE(s_bEndedDuringWrite);
    // A write that would begin now waits at the gate: it never starts.
    std::atomic<bool> bBegun{false};
    std::thread writer([&] {
        BeginFileWrite();
        bBegun = true;
        EndFileWrite();
    });
    Sleep(50);
    EXPECT_FALSE(bBegun);
    OpenFileWriteGateForTests();
    {
        const wait_limit::cHangGuard guard("the write let through by the gate's opening");
        writer.join();
    }
    EXPECT_TRUE(bBegun);
}

// The server's end of the connection, on a local socket and over TCP (where the peer's
// close leaves the socket readable but not hung up), with an event still unread.
TEST_F(DisplayWatchdogTest, AServerThatHungUpCountsAsLostThoughNoHandlerSawIt) {
    for (const bool bTcp : {false, true}) {
        SCOPED_TRACE(bTcp ? "TCP" : "local socket");
        TearDown();
        SetUp();
        int fds[2];
        if (bTcp) {
            ASSERT_TRUE(TcpPair(fds));
        } else {
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        }
        WatchConnectionForTests(fds[0]);
        const cDriverCall inDriver;
        // The server there, with an event waiting: nothing lost, and the event stays.
        ASSERT_EQ(write(fds[1], "e", 1), 1);
        EXPECT_FALSE(EndsWithin(6 * kGrace));
        EXPECT_FALSE(DisplayLost());
        char c = 0;
        EXPECT_EQ(recv(fds[0], &c, 1, MSG_PEEK | MSG_DONTWAIT), 1);
        // The server goes away, the event still unread.
        close(fds[1]);
        WaitForTheEnd();
        EXPECT_EQ(DisplayLoss(), DISPLAY_CONNECTION_LOST);
        close(fds[0]);
    }
}

// A close asked for that the process has not ended in the grace time ends it, with the
// close's last words and the write gate closed; a box the window thread keeps showing
// meanwhile waits for the user and does not count. Closes are watched only where the
// player asks for it.
TEST_F(DisplayWatchdogTest, ACloseNotTakenUpInTheGraceTimeEndsTheProcess) {
    const struct {
        const char* name;
        bool bWatched;
        bool bAsked;
        bool bEnds;
    } kCases[] = {
        {"asked, nothing takes it up", true, true, true},
        {"closes not watched", false, true, false},
        {"nothing asked", true, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.bWatched) WatchCloseRequests();
        if (c.bAsked) NoteCloseAsked();
        if (c.bEnds)
            WaitForTheEnd();
        else
            EXPECT_FALSE(EndsWithin(6 * kGrace));
        EXPECT_EQ(s_nCloseLastWords.load(), c.bEnds ? 1 : 0);
        EXPECT_EQ(s_nLastWords.load(), 0);
        EXPECT_EQ(IsShuttingDown(), c.bEnds);
    }
}

// After a loss nobody can answer a box: it does not hold the end.
TEST_F(DisplayWatchdogTest, ABoxShownAfterTheDisplayWasLostDoesNotHoldTheEnd) {
    WatchCloseRequests();
    NoteCloseAsked();
    NoteWindowLostForTests();
    std::atomic<bool> bPumping{true};
    std::thread pump([&] {
        while (bPumping) {
            NoteDialogPumped();
            Sleep(10);
        }
    });
    WaitForTheEnd();
    bPumping = false;
    pump.join();
    EXPECT_EQ(s_nLastWords.load(), 1);
}

TEST_F(DisplayWatchdogTest, ABoxShownDuringTheCloseHoldsItsEndUntilTheBoxIsGone) {
    WatchCloseRequests();
    NoteCloseAsked();
    // The window thread pumps a dialog for well over the grace time.
    for (int i = 0; i < 100; ++i) {
        NoteDialogPumped();
        Sleep(10);
    }
    EXPECT_EQ(s_nEnds.load(), 0);
    WaitForTheEnd();
    EXPECT_EQ(s_nCloseLastWords.load(), 1);
}

namespace {

// A write to a page that may not be written: a real fault, which comes again if its
// handler returns.
void FaultHere() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// The same fault in a library's code (the C library's memset), as a driver's own thread
// would meet it, or a thread of the program's in the C library, FreeType or a decoder.
void FaultInALibrary() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* (*volatile pfnSet)(void*, int, size_t) = std::memset;
    pfnSet(page, 1, 4096);
}

unsigned FaultInALibraryOnAPlatformThread(void*) {
    FaultInALibrary();
    return 0;
}

// A thread of the program's that no platform thread wraps (the audio callback's, a
// loader's): it says so itself.
void FaultInALibraryMarked() {
    MarkProgramThread();
    FaultInALibrary();
}

bool NotEndedWithZero(int status) {
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A row's process that has not ended by this time never will: it is ended by SIGALRM,
// which the row's check names ("Terminated by signal 14"), rather than held to the runner's
// time-out.
constexpr unsigned kRowBoundSeconds = 300;

// A fault's end (by its signal, or by the report of the handler before), not the bound's.
bool EndedAsAFault(int status) {
    return NotEndedWithZero(status) && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM);
}

// A handler in place before the driver fault handler whose report of a fault takes ten
// times the watchdog's grace, then ends the process with code 1 (as a sanitizer's does).
// The display is lost as the report begins: only once the fault is being handed on is
// there anything the watchdog could end the process for.
void ReportSlowly(int) {
    NoteConnectionLostForTests();
    constexpr long kMs = kGrace * 10;
    const timespec wait{kMs / 1000, kMs % 1000 * 1000 * 1000};
    nanosleep(&wait, nullptr);
    _exit(1);
}

// How the signal comes: a fault of the thread, one in the program's own code that the
// driver call calls back (an X handler), one after such a callback returned, a fault
// reported slowly by the handler before, SIGSEGV raised (sent, as kill sends it from
// outside), a fault of another thread in the program's own code, one in a library's of a
// thread the program does not run (a plain thread of the test's, as the driver's own are),
// of a platform thread or of a thread that marked itself as the program's, or an abort of
// the thread.
enum eFault {
    FAULT,
    FAULT_IN_A_CALLBACK,
    FAULT_AFTER_A_CALLBACK,
    FAULT_SLOWLY_REPORTED,
    SENT,
    OTHER_THREAD,
    UNMARKED_THREAD_IN_A_LIBRARY,
    PLATFORM_THREAD_IN_A_LIBRARY,
    MARKED_THREAD_IN_A_LIBRARY,
    ABORT
};

// The watchdog's grace in the rows below: longer than any row takes, so only the fault
// handler's word can make the watchdog end a row (a watchdog that never ends one is
// caught by the row's bound).
constexpr DWORD kGraceNeverReached = 24 * 60 * 60 * 1000;

}  // namespace

// The ends of a process that nothing else can end well, each in a process of its own: a
// driver call that faults or aborts once the display is lost, or a thread the program does
// not run faulting in a library's code meanwhile (the driver's own), ends the program with
// code 0 by the watchdog at its next look, its line said; a fault in a driver call with the
// display there, or a fault or abort outside one after the loss (however long the handler
// before takes to report it), one in the program's own code that the driver call calls
// back, another thread's in the program's own code, a program thread's anywhere, and
// SIGSEGV sent where the driver's fault would be, stay what they are; and an exit() while
// the watchdog runs (as Xlib's own handler would make) ends with exit()'s code, the
// watchdog's thread not destroyed under it.
TEST(DisplayWatchdogEnd, ALostDisplaysDriverFaultEndsWithZeroAndOtherFaultsStayFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        bool bInDriver, bLost;
        eFault fault;
        bool bEndsWithZero;
    } kCases[] = {{true, true, FAULT, true},
                  {true, true, FAULT_IN_A_CALLBACK, false},
                  {true, true, FAULT_AFTER_A_CALLBACK, true},
                  {true, false, FAULT, false},
                  {false, true, FAULT, false},
                  {false, true, FAULT_SLOWLY_REPORTED, false},
                  {true, true, SENT, false},
                  {true, true, UNMARKED_THREAD_IN_A_LIBRARY, true},
                  {false, true, UNMARKED_THREAD_IN_A_LIBRARY, false},
                  {true, true, OTHER_THREAD, false},
                  {true, true, PLATFORM_THREAD_IN_A_LIBRARY, false},
                  {true, true, MARKED_THREAD_IN_A_LIBRARY, false},
                  {true, true, ABORT, true},
                  {false, true, ABORT, false}};
    static constexpr const char* kFaultNames[] = {"a fault",
                                                  "a fault in the program's callback",
                                                  "a fault after the program's callback returned",
                                                  "a fault slowly reported, the loss as its report begins",
                                                  "sent",
                                                  "an unmarked thread's fault in the program's code",
                                                  "an unmarked thread's fault in a library",
                                                  "a platform thread's fault in a library",
                                                  "a marked thread's fault in a library",
                                                  "an abort"};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.bInDriver ? "in" : "outside") + " a driver call, the display " +
                     (c.bLost ? "lost, " : "there, ") + kFaultNames[c.fault]);
        const auto run = [&] {
            alarm(kRowBoundSeconds);
            const bool bSlowly = c.fault == FAULT_SLOWLY_REPORTED;
            if (bSlowly) std::signal(SIGSEGV, ReportSlowly);
            InstallDriverFaultHandler();
            // The slow report's row asks that a fault being handed on holds the watchdog's
            // end, which comes soon after the loss.
            SetDisplayWatchdogForTests(bSlowly ? kGrace : kGraceNeverReached, nullptr);
            StartDisplayWatchdog();
            if (c.bLost && !bSlowly) NoteConnectionLostForTests();
            std::unique_ptr<cDriverCall> inDriver;
            if (c.bInDriver) inDriver = std::make_unique<cDriverCall>();
            switch (c.fault) {
                case SENT:
                    raise(SIGSEGV);
                    break;
                case ABORT:
                    std::abort();
                case OTHER_THREAD:
                    std::thread(FaultHere).join();
                    break;
                case UNMARKED_THREAD_IN_A_LIBRARY:
                    std::thread(FaultInALibrary).join();
                    break;
                case MARKED_THREAD_IN_A_LIBRARY:
                    std::thread(FaultInALibraryMarked).join();
                    break;
                case PLATFORM_THREAD_IN_A_LIBRARY: {
                    cPlatformThread thread;
                    ASSERT_TRUE(thread.Start(FaultInALibraryOnAPlatformThread, nullptr));
                    thread.Join();
                    break;
                }
                case FAULT_IN_A_CALLBACK: {
                    const cOutsideDriverCall own;
                    FaultHere();
                    break;
                }
                case FAULT_AFTER_A_CALLBACK:
                    [] { const cOutsideDriverCall own; }();
                    FaultHere();
                    break;
                case FAULT:
                case FAULT_SLOWLY_REPORTED:
                    FaultHere();
                    break;
            }
        };
        if (c.bEndsWithZero)
            EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                        "the display driver failed after the display was lost");
        else
            EXPECT_EXIT(run(), EndedAsAFault, "");
    }
    EXPECT_EXIT(
        {
            StartDisplayWatchdog();
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

namespace {

volatile bool s_bDeepEnough = false;

// Deeper without end, each call's frame kept (its byte is read after the call returns).
int Deeper(int nDepth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(nDepth);
    if (s_bDeepEnough) return 0;
    return Deeper(nDepth + 1) + frame[0];
}

}  // namespace

// With the driver fault handler in place, a stack overflow is still reported as one by
// the sanitizer that watches for it: the handler runs on the thread's alternate stack,
// where the fault of an overflow finds room.
TEST(DisplayWatchdogEnd, AStackOverflowIsStillReportedAsOne) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports stack overflows";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallDriverFaultHandler();
            Deeper(0);
        },
        NotEndedWithZero, "AddressSanitizer: stack-overflow");
#endif
}
