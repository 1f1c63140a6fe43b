// tests/shell/main_window_test.cpp
// The main window's requests, sent from a worker thread while the test thread pumps
// as the window thread.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/win_main.h"
#include "support/main_window_fixture.h"
#include "support/wait_limit.h"
#include "support/window_pump.h"

namespace {

// Gives each test its own main window, with the reply words back at 0. The test thread acts as the
// window thread, so a request sent from a worker is answered only while this thread pumps.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test sends to a window
        // that was not created.
        ASSERT_NE(CreateMainWindowForTest("Vanteco4"), nullptr);
        g_bReplyDone = 0;
        g_nReplyResult = 0;
        g_bNameEntryDone = 0;
    }
    void TearDown() override { DestroyMainWindowForTest(); }

    // Sends from a worker and pumps here until it has its answer.
    int SendFromWorker(UINT msg, WPARAM wParam) {
        // No request here answers -1, so a result that was never written shows up as a failure.
        int result = -1;
        RunWhilePumping([&] { result = SendRequestAndWait(msg, wParam); });
        return result;
    }
};

// The hooks in these tests are lambdas without captures, so they leave their arguments in these
// globals. No test sends -1, so it means the hook has not run.
int g_nWhich = -1;
int g_nSound = -1;
int g_nSlot = -1;
LPARAM g_lBgm = -1;
std::atomic<int> g_bDialogRan{0};

}  // namespace

TEST_F(MainWindowTest, FileRequestsWithoutHooksStillReplyZeroAndDone) {
    for (UINT msg : {UM_OPENSTAGE, UM_OPENREPLAY, UM_SAVEREPLAY}) {
        SCOPED_TRACE(msg);
        // A leftover value: without it, the 0 checked below could simply be the one from SetUp.
        g_nReplyResult = 7;
        EXPECT_EQ(SendFromWorker(msg, 0), 0);
        EXPECT_EQ(g_bReplyDone, 1);
        EXPECT_EQ(g_nReplyResult, 0);
    }
}

TEST_F(MainWindowTest, FileRequestsReplyWhatTheirHooksAnswer) {
    MainWindowHooks().pfnOpenReplay = [] { return 1; };
    MainWindowHooks().pfnSaveReplay = [](int which) {
        g_nWhich = which;
        return 1;
    };
    EXPECT_EQ(SendFromWorker(UM_OPENREPLAY, 0), 1);
    // The request's wParam reaches the hook as which, and the hook's return value becomes the
    // reply.
    EXPECT_EQ(SendFromWorker(UM_SAVEREPLAY, 1), 1);
    EXPECT_EQ(g_nWhich, 1);
    // A load that failed answers 0, not "done".
    MainWindowHooks().pfnOpenStage = [] { return 0; };
    EXPECT_EQ(SendFromWorker(UM_OPENSTAGE, 0), 0);
}

TEST_F(MainWindowTest, NameEntryWaitsOnItsOwnWordAfterTheDialog) {
    MainWindowHooks().pfnNameEntry = [] { g_bDialogRan = 1; };
    // Name entry has no result to hand back, so the answer is 0 even though the dialog ran.
    EXPECT_EQ(SendFromWorker(UM_NAMEENTRY, 0), 0);
    EXPECT_EQ(g_bNameEntryDone, 1);
    EXPECT_EQ(g_bDialogRan, 1);
    // The file requests' word is not the one it waited on.
    EXPECT_EQ(g_bReplyDone, 0);
}

TEST_F(MainWindowTest, ARefusedSendEndsTheWaitAtOnce) {
    BeginShutdown();
    std::atomic<int> result{-1};
    // A bare thread instead of SendFromWorker, which would pump and so might serve the request.
    std::thread worker([&] { result = SendRequestAndWait(UM_OPENSTAGE, 0); });
    {
        // The block limits the guard to the join, so it ends as soon as the worker has come back.
        const wait_limit::cHangGuard guard("the refusal of a send that nobody serves");
        worker.join();  // nobody pumps: only the refusal can end the wait
    }
    EXPECT_EQ(result, 0);
    // The reply word was never set, so the 0 above comes from the refusal and not from the window.
    EXPECT_EQ(g_bReplyDone, 0);
}

TEST_F(MainWindowTest, SoundAndMusicRequestsReachTheirHooks) {
    MainWindowHooks().pfnPlaySe = [](int index) { g_nSound = index; };
    MainWindowHooks().pfnPlayBgm = [](int slot, LPARAM l) {
        g_nSlot = slot;
        g_lBgm = l;
    };
    // Sent on the window's own thread, so the procedure runs inside the call and the hook has
    // finished when it returns; no pumping is needed.
    SendMessageA(g_hWnd, UM_PLAYSE, 17, 0);
    SendMessageA(g_hWnd, UM_PLAYBGM, 4, 3);
    EXPECT_EQ(g_nSound, 17);
    EXPECT_EQ(g_nSlot, 4);
    EXPECT_EQ(g_lBgm, 3);
    // Without hooks nothing happens.
    MainWindowHooks() = cMainWindowHooks{};
    EXPECT_EQ(SendMessageA(g_hWnd, UM_PLAYSE, 3, 0), 0);
}

TEST_F(MainWindowTest, EscapePostsCloseAndActivationFollowsTheFlag) {
    SendMessageA(g_hWnd, WM_KEYDOWN, 'A', 0);
    MSG msg;
    // Shows that other keys post nothing, and that the queue is empty before Escape is tried.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    SendMessageA(g_hWnd, WM_KEYDOWN, 0x1B, 0);
    // The close is posted, not sent, so it waits in the queue and the window still exists for the
    // activation checks below.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, g_hWnd);
    SendMessageA(g_hWnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(g_bAppActive, 1);
    SendMessageA(g_hWnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(g_bAppActive, 0);
}
