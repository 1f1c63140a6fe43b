// tests/objects/display_thread_test.cpp
#include "objects/display_thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/message_queue.h"

namespace {

// Atomic because the display thread writes it and the test's thread reads it.
std::atomic<int> g_nWoken{0};

// Waits for the WM_APP the starter posts, then ends.
unsigned WaitForWake(void*) {
    MSG msg;
    for (;;) {
        // The last argument, 1, takes the message off the queue.
        if (PeekMessageA(&msg, nullptr, 0, 0, 1) && msg.message == WM_APP) {
            g_nWoken = 1;
            return 0;
        }
        WaitMessage();
    }
}

unsigned CountRun(void* arg) {
    ++*static_cast<int*>(arg);
    return 0;
}

}  // namespace

TEST(DisplayThread, TheGameThreadWaitsForTheLoopAndWakesItWhenAsked) {
    cThread thread;
    int nRuns = 0;
    EXPECT_TRUE(RunDisplayThread(thread, CountRun, &nRuns, false));
    EXPECT_EQ(nRuns, 1);  // ended before the call returned
    EXPECT_FALSE(thread.IsHeld());

    g_nWoken = 0;
    // With true, the call wakes the thread. Without that wake WaitForWake would keep sleeping and
    // the call, which waits for its end, would not return.
    EXPECT_TRUE(RunDisplayThread(thread, WaitForWake, nullptr, true));
    EXPECT_EQ(g_nWoken, 1);
}
