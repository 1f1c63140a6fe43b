// tests/shell/thread_object_test.cpp
#include "shell/thread_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<int> g_nRuns{0};
std::atomic<int> g_bFinished{0};

unsigned CountRun(void*) {
    Sleep(5);
    ++g_nRuns;
    return 0;
}

// Runs until asked to quit, as the program's loops do.
unsigned LoopUntilQuit(void*) {
    while (!IsQuitRequested()) Sleep(1);
    g_bFinished = 1;
    return 0;
}

const char kStubbornLine[] = "has not ended 200 ms after its quit request";

std::string ReadReportLog() {
    std::ifstream in("Report_Game.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Ignores the quit request until the waiter has logged that it is still waiting (or
// ten seconds have passed), then ends by itself: on a loaded machine 200 polls of
// 1 ms can take far longer than 200 ms, so a fixed sleep would race the poll count.
unsigned Stubborn(void*) {
    for (int i = 0; i < 10000 && ReadReportLog().find(kStubbornLine) == std::string::npos; ++i) Sleep(1);
    g_bFinished = 1;
    return 0;
}

// Waits at the suspension gate until released.
unsigned PassGateOnce(void*) {
    Sleep(20);
    PassSuspendGate();
    g_bFinished = 1;
    return 0;
}

TEST(ThreadObject, WaitReturnsOnceTheProcedureRanAndReleasesTheThread) {
    g_nRuns = 0;
    cThread t;
    ASSERT_TRUE(t.Start(CountRun, nullptr));
    EXPECT_TRUE(t.IsHeld());
    EXPECT_NE(t.ThreadId(), 0u);
    t.Wait();
    EXPECT_EQ(g_nRuns, 1);
    EXPECT_FALSE(t.IsHeld());
    EXPECT_EQ(t.ThreadId(), 0u);
    // The object can start again.
    ASSERT_TRUE(t.Start(CountRun, nullptr));
    t.Wait();
    EXPECT_EQ(g_nRuns, 2);
}

TEST(ThreadObject, ExitAsksALoopingThreadToQuit) {
    g_bFinished = 0;
    cThread t;
    t.Exit();  // nothing held: nothing happens
    ASSERT_TRUE(t.Start(LoopUntilQuit, nullptr));
    EXPECT_FALSE(t.Start(LoopUntilQuit, nullptr));  // still running
    t.Exit();
    EXPECT_EQ(g_bFinished, 1);
    EXPECT_FALSE(t.IsHeld());
}

TEST(ThreadObject, AThreadThatIgnoresItsQuitRequestIsWaitedForNotKilled) {
    TempDir dir(true);
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    g_bFinished = 0;
    cThread t;
    ASSERT_TRUE(t.Start(Stubborn, nullptr));
    t.Exit();
    EXPECT_EQ(g_bFinished, 1);  // it ran to its end
    EXPECT_NE(ReadReportLog().find(kStubbornLine), std::string::npos);
}

TEST(ThreadObject, ASuspendedThreadWaitsAtItsGateUntilResumed) {
    g_bFinished = 0;
    cThread t;
    EXPECT_EQ(t.Suspend(), 1);  // nothing held
    ASSERT_TRUE(t.Start(PassGateOnce, nullptr));
    EXPECT_EQ(t.Suspend(), 1);
    Sleep(60);
    EXPECT_EQ(g_bFinished, 0);
    EXPECT_EQ(t.Resume(), 1);
    t.Wait();
    EXPECT_EQ(g_bFinished, 1);
}

TEST(ThreadObject, ExitReleasesASuspendedThread) {
    g_bFinished = 0;
    cThread t;
    ASSERT_TRUE(t.Start(PassGateOnce, nullptr));
    t.Suspend();
    Sleep(40);
    t.Exit();
    EXPECT_EQ(g_bFinished, 1);
}

// The window thread asks whether a display loop is held and posts to its id while the
// game thread starts and waits for it; ThreadSanitizer flags any plain field there.
TEST(ThreadObject, HeldAndIdCanBeReadByAnotherThreadWhileTheOwnerStartsAndWaits) {
    cThread t;
    std::atomic<int> bStop{0};
    std::atomic<int> nSeenHeld{0};
    std::thread reader([&] {
        for (int i = 0; i < 200000 && bStop == 0; ++i) {
            if (t.IsHeld() && t.ThreadId() != 0) ++nSeenHeld;
        }
    });
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(t.Start(CountRun, nullptr));
        t.Wait();
    }
    bStop = 1;
    reader.join();
    EXPECT_FALSE(t.IsHeld());
    EXPECT_EQ(t.ThreadId(), 0u);
}

}  // namespace
