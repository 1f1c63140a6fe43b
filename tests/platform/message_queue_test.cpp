// tests/platform/message_queue_test.cpp
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace message_queue_test {

namespace {

HWND TestWindow() {
    return reinterpret_cast<HWND>(0x5150);
}

std::atomic<int> g_nHandled{0};
std::atomic<DWORD> g_dwHandlerThread{0};

// The answer is built from the arguments, so a sender can tell that its own message was handled
// and that the result travelled back: message 1 with wParam 2 gives 3.
LRESULT TestProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    ++g_nHandled;
    g_dwHandlerThread = GetCurrentThreadId();
    return static_cast<LRESULT>(msg + wParam);
}

// Drains the calling (window) thread's queue until `done`, serving sends.
template <class F>
void PumpUntil(F done) {
    // Sends are served inside PeekMessageA, so a sender on another thread stays blocked until this
    // loop comes round again. The sleep keeps the loop from using a whole core while it waits.
    while (!done()) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(1);
    }
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The calling thread must be known as the window thread before a test sends: that decides
        // whether a send is a direct call or waits for a pump.
        SetWindowThread();
        RegisterWindowProc(TestWindow(), TestProc);
        g_nHandled = 0;
    }
    void TearDown() override {
        RegisterWindowProc(TestWindow(), nullptr);
        // One test leaves the shutdown begun, and while it lasts sends are refused, so it is
        // cancelled here for the next test.
        CancelShutdownForTests();
    }
};

}  // namespace

TEST_F(MessageQueueTest, SendFromAnotherThreadRunsOnTheWindowThreadAndWaits) {
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> bDone{false};
    std::thread sender([&] {
        result = SendMessageA(TestWindow(), WM_USER + 5, 7, 0);
        bDone = true;
    });
    {
        const wait_limit::cHangGuard guard("the return of a send from another thread");
        // Pumping must come before the join: the sender is held in SendMessageA until this thread
        // serves it, so joining first would leave both waiting for one another. `bDone` is set
        // after `result`, so the result is in place once the loop ends.
        PumpUntil([&] { return bDone.load(); });
        sender.join();
    }
    EXPECT_EQ(result, static_cast<LRESULT>(WM_USER + 5 + 7));
    EXPECT_EQ(g_dwHandlerThread, GetCurrentThreadId());
}

TEST_F(MessageQueueTest, SendFromTheWindowThreadIsADirectCall) {
    // Nothing pumps in this test, so the answer 1 + 2 = 3 can come back only if the call runs
    // TestProc itself.
    EXPECT_EQ(SendMessageA(TestWindow(), 1, 2, 0), 3);
    EXPECT_EQ(g_nHandled, 1);
}

TEST_F(MessageQueueTest, EverySendIsRefusedOnceShutdownBegan) {
    std::atomic<LRESULT> result{-1};
    std::thread sender([&] { result = SendMessageA(TestWindow(), 1, 2, 0); });
    // The outcome does not hang on this delay: a sender that is late meets a shutdown already
    // begun and gets the same 0. A handled send would have given 3.
    Sleep(20);  // the sender now waits for a window thread that no longer pumps
    BeginShutdown();
    {
        const wait_limit::cHangGuard guard("the refusal of a send that waited as the shutdown began");
        sender.join();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_nHandled, 0);
    std::thread late([&] { result = SendMessageA(TestWindow(), 1, 2, 0); });
    {
        const wait_limit::cHangGuard guard("the refusal of a send after the shutdown began");
        late.join();
    }
    EXPECT_EQ(result, 0);
}

// A test whose window closed (WM_DESTROY posts WM_QUIT to its thread) leaves the next
// test on the same thread neither asked to quit nor holding that WM_QUIT; the other
// messages stay.
TEST_F(MessageQueueTest, ATestsEndForgetsTheQuitRequestOfItsThread) {
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    PostQuitMessage(0);
    // Checked before the shutdown, since the later check for no quit request would prove nothing
    // if none had been set.
    ASSERT_TRUE(IsQuitRequested());
    BeginShutdown();
    CancelShutdownForTests();
    EXPECT_FALSE(IsShuttingDown());
    EXPECT_FALSE(IsQuitRequested());
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostedMessagesArriveInOrderOnTheWindowThread) {
    std::thread poster([] {
        PostMessageA(TestWindow(), WM_USER + 1, 0, 0);
        PostMessageA(TestWindow(), WM_CLOSE, 0, 0);
    });
    {
        const wait_limit::cHangGuard guard("the return of two posts from another thread");
        poster.join();
    }
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

namespace {
std::atomic<int> g_nHookedPosts{0};
std::atomic<UINT> g_nHookedMessage{0};
std::atomic<DWORD> g_dwHookThread{0};

void NotePost(HWND hWnd, UINT msg) {
    if (hWnd != TestWindow()) return;
    ++g_nHookedPosts;
    g_nHookedMessage = msg;
    g_dwHookThread = GetCurrentThreadId();
}
}  // namespace

// The post hook hears of every message posted to a window, on the posting thread before
// its post returns; posts to a thread or to no window are not window posts.
TEST_F(MessageQueueTest, ThePostHookHearsEachWindowPostOnThePostingThread) {
    g_nHookedPosts = 0;
    SetWindowPostHook(NotePost);
    std::atomic<DWORD> dwPoster{0};
    std::atomic<int> nSeenOnReturn{-1};
    std::thread poster([&] {
        dwPoster = GetCurrentThreadId();
        // The two posts that are no window posts come first: if the hook heard them, the count
        // read after the third post would be 3, not 1. They go to the posting thread's own queue,
        // so they do not turn up in the drain below.
        PostMessageA(nullptr, WM_CLOSE, 0, 0);
        PostThreadMessageA(GetCurrentThreadId(), WM_CLOSE, 0, 0);
        PostMessageA(TestWindow(), WM_CLOSE, 0, 0);
        nSeenOnReturn = g_nHookedPosts.load();
    });
    {
        const wait_limit::cHangGuard guard("the return of the posts that the hook hears");
        poster.join();
    }
    SetWindowPostHook(nullptr);
    PostMessageA(TestWindow(), WM_USER, 0, 0);
    EXPECT_EQ(nSeenOnReturn, 1);
    EXPECT_EQ(g_nHookedPosts, 1);
    EXPECT_EQ(g_nHookedMessage, WM_CLOSE);
    EXPECT_EQ(g_dwHookThread, dwPoster);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
}

namespace {
// Reports through `arg`: 1 if the quit flag was up when WM_QUIT was taken, 2 if not; the 0 set by
// the test means the loop has not ended. Other messages are taken and dropped.
unsigned QuitWatcher(void* arg) {
    auto* pSeen = static_cast<std::atomic<int>*>(arg);
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) break;
        PassSuspendGate();
        Sleep(1);
    }
    *pSeen = IsQuitRequested() ? 1 : 2;
    return 0;
}
}  // namespace

TEST(PlatformThread, EndsCooperativelyWhenAskedToQuitEvenWhileSuspended) {
    std::atomic<int> seen{0};
    cPlatformThread t;
    ASSERT_TRUE(t.Start(QuitWatcher, &seen));
    EXPECT_NE(t.ThreadId(), 0u);
    t.Suspend();
    Sleep(10);
    EXPECT_FALSE(t.HasEnded());
    // No resume follows the suspension, so the request itself must let the held thread go on to
    // take its WM_QUIT; otherwise the join would not return. `seen` lives on this stack, so the
    // join also has to come before the test ends.
    t.RequestQuit();
    {
        const wait_limit::cHangGuard guard("the end of a suspended thread asked to quit");
        t.Join();
    }
    EXPECT_TRUE(t.HasEnded());
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(PostThreadMessageA(12345678, WM_USER, 0, 0));
}

}  // namespace message_queue_test
