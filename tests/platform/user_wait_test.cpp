// tests/platform/user_wait_test.cpp
#include "platform/user_wait.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/message_box_dialog.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "tests/support/thinking_user.h"

namespace {

// Checks that time spent waiting on the user adds to UserWaitTime and stays out of cStartClock's
// elapsed time, with nested waits counted once. The tests compare differences from a starting
// reading, so waits counted earlier don't matter.
constexpr int kReturn = 40;    // SDL scancode
constexpr DWORD kThink = 300;  // ms the user reads a box before answering

}  // namespace

class UserWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        ClearSyntheticEvents();
    }
    void TearDown() override {
        ClearSyntheticEvents();
        SetWindowThreadPump(nullptr);
        ResetWindowTable();
    }
};

TEST_F(UserWaitTest, ABoxTheUserTakesTimeOverIsLeftOutOfTheStartTimeButTheRestIsCounted) {
    const DWORD dwWaitedBefore = UserWaitTime();
    const DWORD dwRawStart = timeGetTime();
    cStartClock clock;
    clock.Start();
    Sleep(50);  // the start's own work
    thinking_user::Install(kThink, kReturn);
    EXPECT_EQ(RunMessageBoxDialog("Restart?", "Box", MB_YESNO), IDYES);
    // Read before the raw end, as the raw start is read before Start, so the raw span encloses the
    // clock's: 350 raw less 50 elapsed leaves the 300 of the box.
    const DWORD dwElapsed = clock.Elapsed();
    const DWORD dwRaw = timeGetTime() - dwRawStart;
    EXPECT_GE(UserWaitTime() - dwWaitedBefore, kThink);
    EXPECT_GE(dwRaw - dwElapsed, kThink);
    EXPECT_GE(dwElapsed, 50u);
}

TEST_F(UserWaitTest, ADialogInsideAnotherIsCountedOnceAndARunningOneAlready) {
    const DWORD dwWaitedBefore = UserWaitTime();
    const DWORD dwRawStart = timeGetTime();
    {
        const cUserWait outer;
        Sleep(100);
        // The outer wait is still open here, so the total must include a wait in progress.
        EXPECT_GE(UserWaitTime() - dwWaitedBefore, 100u);
        const cUserWait inner;
        Sleep(100);
    }
    const DWORD dwWaited = UserWaitTime() - dwWaitedBefore;
    EXPECT_GE(dwWaited, 200u);
    // Counting both waits for the second sleep would give about 300 ms in some 200 ms of real
    // time.
    EXPECT_LE(dwWaited, timeGetTime() - dwRawStart);
}
