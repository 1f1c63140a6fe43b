// tests/shell/frame_timing_test.cpp
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "shell/frame_timing.h"

TEST(FrameLimit, LetsAFrameStartAtMostEvery16Ms) {
    ResetFrameTiming();
    DWORD start = timeGetTime();
    DWORD firstBefore = 0, lastBefore = 0, lastAfter = 0;
    bool bFirst = true;
    int nFrames = 0;
    while (timeGetTime() - start < 120) {
        // The limiter reads the clock inside the call: bracket that reading, so a test
        // thread descheduled around the call cannot make two starts look closer.
        DWORD before = timeGetTime();
        if (!FrameLimit(60)) continue;
        DWORD after = timeGetTime();
        if (bFirst) {
            firstBefore = before;
        } else {
            EXPECT_GE(after - lastBefore, 16u);
        }
        bFirst = false;
        lastBefore = before;
        lastAfter = after;
        ++nFrames;
    }
    EXPECT_GE(nFrames, 2);
    // Starts 16 ms apart at least: no more than fit between the first reading and the
    // last (a descheduled call may end the loop after its 120 ms).
    EXPECT_LE(nFrames, static_cast<int>((lastAfter - firstBefore) / 16) + 1);
    EXPECT_TRUE(FrameLimit(0));
}

TEST(FrameSkipCount, AnswersOnceEveryNCallsAndResets) {
    ResetFrameTiming();
    EXPECT_EQ(FrameSkipCount(2, 0), 1);
    int nHits = 0;
    for (int i = 0; i < 180; ++i) nHits += FrameSkipCount(1, 60);
    EXPECT_EQ(nHits, 3);
    FrameSkipCount(1, 60);
    EXPECT_EQ(FrameSkipCount(2, 0), 0);
    EXPECT_EQ(FrameSkipCount(0, 0), 0);
    EXPECT_EQ(FrameSkipCount(2, 0), 1);
}

TEST(FrameLimitAndStats, PassesAtOnceWithoutDirect3D) {
    ResetFrameTiming();
    SetFrameStatsHooks({});
    EXPECT_TRUE(FrameLimitAndStats(60, 0, nullptr));
}

TEST(FrameLimitAndStats, PacesFramesAgainstDeadlinesWithinASecond) {
    ResetFrameTiming();
    SetFrameStatsHooks({[] { return true; }, nullptr});
    DWORD start = timeGetTime();
    int nFrames = 0;
    while (nFrames < 7) {
        if (FrameLimitAndStats(60, 0, nullptr)) ++nFrames;
    }
    // The first frame passes at once, the seventh at 6000/60 = 100 ms after it.
    EXPECT_GE(timeGetTime() - start, 99u);
    SetFrameStatsHooks({});
}

TEST(TimeReached, IsCorrectAcrossTheClockWrap) {
    EXPECT_TRUE(TimeReached(5u, 0xFFFFFFF0u));
    EXPECT_FALSE(TimeReached(0xFFFFFFF0u, 5u));
    EXPECT_TRUE(TimeReached(100u, 100u));
}

TEST(CountFps, ReportsTheCallsOfTheLastFullSecondWithoutTheReportingOne) {
    ResetFrameTiming();
    DWORD start = timeGetTime();
    int nCalls = 0;
    int nReported = 0;
    while (nReported == 0 && timeGetTime() - start < 3000) {
        ++nCalls;
        nReported = CountFps(1);
        if (nReported == 0) Sleep(16);
    }
    // The first call opened the window and counted; the call that closed it did not.
    EXPECT_EQ(nReported, nCalls - 1);
    EXPECT_LE(nReported, 63);
    EXPECT_EQ(CountFps(0), nReported);
    EXPECT_EQ(CountFps(1), nReported);  // the next window counts from this call on
}
