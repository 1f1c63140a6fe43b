// tests/platform/thread_join_test.cpp
// Two threads that join one thread at once, as the game thread ending its wait for a
// display loop and the window thread closing the game do: both return.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/thread.h"
#include "tests/support/wait_limit.h"

namespace {

// Runs until the flag is raised, so that both joiners wait when it ends.
unsigned WaitForFlag(void* lpFlag) {
    auto& flag = *static_cast<std::atomic<int>*>(lpFlag);
    for (int i = 0; i < 5000 && flag == 0; ++i) Sleep(1);
    return 0;
}

}  // namespace

TEST(PlatformThread, TwoThreadsJoiningAtOnceBothReturn) {
    // A join of a released thread waits for ever: each round would hang there once.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> flag{0};
        cPlatformThread t;
        ASSERT_TRUE(t.Start(WaitForFlag, &flag));
        std::atomic<int> joined{0};
        std::thread a([&] {
            t.Join();
            ++joined;
        });
        std::thread b([&] {
            t.Join();
            ++joined;
        });
        Sleep(1);
        flag = 1;
        const wait_limit::cHangGuard guard("the return of two joins of one thread at once");
        a.join();
        b.join();
        EXPECT_EQ(joined, 2);
        EXPECT_FALSE(t.IsStarted());
        EXPECT_EQ(t.ThreadId(), 0u);
    }
}
