// shell/frame_timing.cpp
// Times are compared by unsigned difference so the 32-bit millisecond wrap after
// 49.7 days changes nothing.
#include "shell/frame_timing.h"

#include <atomic>
#include <cstdio>

#include "platform/clock.h"

namespace {

// Keeps the clocks and counters of the frame loop in one shared record, from which the stopwatch,
// the frame counter and the two limiters work. FrameLimit and FrameLimitAndStats have separate
// deadlines and do not affect each other. The statistics of the second reuse the last results of
// TimerElapsed and CountFps, so their figures move only if the loop calls those as well. The
// pacing switch and the hooks lie outside the record, so ResetFrameTiming leaves them as set.
struct cTimingState {
    DWORD dwTimerStart = 0;
    DWORD dwTimerElapsed = 0;

    bool bFpsStarted = false;
    DWORD dwFpsWindowStart = 0;
    int nFpsCalls = 0;
    int nFpsReported = 0;

    unsigned nSkipCounter = 0;

    bool bLimitStarted = false;
    DWORD dwNextFrame = 0;

    bool bStatsStarted = false;
    DWORD dwTime_OneSec = 0;
    unsigned nFrameCt_OneSec = 0;
    int bStatsDrawable = 1;
    DWORD adwFrameTimes[16] = {};
    int nFrameTimeIndex = 0;
    DWORD dwFrameTimeAverage = 0;
    DWORD adwFpsValues[16] = {};
    int nFpsIndex = 0;
    DWORD dwFpsAverage = 0;
};

cTimingState g_Timing;
std::atomic<bool> g_bFramePacing{true};
cFrameStatsHooks g_StatsHooks;

// The average changes only when the ring fills, once per 16 values, and stays 0 until then. The
// shift divides by 16 and drops the fraction: a sum of 270 gives 16.
void PushRing(DWORD* ring, int& index, DWORD& average, DWORD value) {
    ring[index++] = value;
    if (index >= 16) {
        index = 0;
        DWORD sum = 0;
        for (int i = 0; i < 16; ++i) sum += ring[i];
        average = sum >> 4;
    }
}

}  // namespace

DWORD TimerStart() {
    g_Timing.dwTimerStart = timeGetTime();
    return g_Timing.dwTimerStart;
}

DWORD TimerElapsed(int bMeasure) {
    // With bMeasure 0 the clock is not read and the last measurement comes back unchanged.
    if (bMeasure) g_Timing.dwTimerElapsed = timeGetTime() - g_Timing.dwTimerStart;
    return g_Timing.dwTimerElapsed;
}

int CountFps(int bCount) {
    DWORD now = timeGetTime();
    if (!g_Timing.bFpsStarted) {
        g_Timing.bFpsStarted = true;
        g_Timing.dwFpsWindowStart = now;
    }
    if (!bCount) return g_Timing.nFpsReported;
    // The reported figure changes only here, so it is 0 throughout the first window. It is a plain
    // count, not scaled to the window's real length.
    if (now - g_Timing.dwFpsWindowStart > 999) {
        g_Timing.nFpsReported = g_Timing.nFpsCalls;
        g_Timing.dwFpsWindowStart = now;
        g_Timing.nFpsCalls = 0;
        return g_Timing.nFpsReported;
    }
    ++g_Timing.nFpsCalls;
    return g_Timing.nFpsReported;
}

int FrameSkipCount(int nMode, unsigned n) {
    if (nMode == 0) {
        g_Timing.nSkipCounter = 0;
        return 0;
    }
    // Looks without counting: the answer is 1 after a reset or right after a group of n was
    // completed.
    if (nMode == 2) return g_Timing.nSkipCounter == 0 ? 1 : 0;
    // With n 3 the answers run 0, 0, 1; n 0 or 1 answers 1 on every call.
    if (++g_Timing.nSkipCounter >= n) {
        g_Timing.nSkipCounter = 0;
        return 1;
    }
    return 0;
}

bool FrameLimit(unsigned nFps) {
    if (!g_bFramePacing.load(std::memory_order_relaxed)) return true;
    DWORD now = timeGetTime();
    if (!g_Timing.bLimitStarted) {
        g_Timing.bLimitStarted = true;
        g_Timing.dwNextFrame = now;
    }
    if (nFps == 0) return true;
    if (!TimeReached(now, g_Timing.dwNextFrame)) return false;
    // Counted from now and not from the old deadline, so a late frame delays the ones after it.
    // Whole milliseconds only: 60 frames per second gives 16.
    g_Timing.dwNextFrame = now + 1000 / nFps;
    return true;
}

void SetFrameStatsHooks(const cFrameStatsHooks& hooks) {
    g_StatsHooks = hooks;
}

bool FrameLimitAndStats(unsigned nFps, int bDraw, const void* font) {
    if (!g_bFramePacing.load(std::memory_order_relaxed)) return true;
    if (!g_StatsHooks.pfnDirect3DActive || !g_StatsHooks.pfnDirect3DActive() || nFps == 0) return true;
    DWORD now = timeGetTime();
    cTimingState& t = g_Timing;
    if (!t.bStatsStarted) {
        t.bStatsStarted = true;
        t.dwTime_OneSec = now;
    }
    bool bDrawStats = bDraw && font && g_StatsHooks.pfnDrawStats;
    // The caller repeats this call until it returns true; the flag lets only one sample per drawn
    // frame into the rings.
    if (bDrawStats && t.bStatsDrawable) {
        t.bStatsDrawable = 0;
        PushRing(t.adwFrameTimes, t.nFrameTimeIndex, t.dwFrameTimeAverage, TimerElapsed(0));
        PushRing(t.adwFpsValues, t.nFpsIndex, t.dwFpsAverage, static_cast<DWORD>(CountFps(0)));
    }
    // Deadlines are absolute within each group of nFps frames, so no drift builds up
    // inside a second; the group re-anchors at the current time.
    double target =
        static_cast<double>(t.dwTime_OneSec) + static_cast<double>(t.nFrameCt_OneSec) * 1000.0 / nFps;
    double elapsedTarget = target - static_cast<double>(t.dwTime_OneSec);
    // With nFps 60 and 30 frames counted the target is 500 ms past the anchor: a call at 499 ms is
    // refused, one at 500 passes.
    if (elapsedTarget > static_cast<double>(now - t.dwTime_OneSec)) return false;
    if (++t.nFrameCt_OneSec >= nFps) {
        t.nFrameCt_OneSec = 0;
        t.dwTime_OneSec = now;
    }
    if (bDrawStats) {
        char text[160];
        std::snprintf(text, sizeof(text), "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u",
                      t.dwFpsAverage, t.dwFrameTimeAverage, t.dwTime_OneSec, t.nFrameCt_OneSec);
        g_StatsHooks.pfnDrawStats(font, text);
        t.bStatsDrawable = 1;
    }
    return true;
}

void SetFramePacing(bool bOn) {
    g_bFramePacing.store(bOn, std::memory_order_relaxed);
}

bool FramePacing() {
    return g_bFramePacing.load(std::memory_order_relaxed);
}

void ResetFrameTiming() {
    g_Timing = cTimingState{};
}
