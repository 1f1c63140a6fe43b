// shell/frame_timing.h
// The timing of the frame loop: a frame stopwatch, the frames-per-second counter, the
// once-per-n-frames counter and the two frame limiters. All times are the 32-bit
// millisecond clock, compared by unsigned difference so the wrap does no harm. Only
// the thread that runs frames calls these, never two at once.
#pragma once

#include "platform/win_types.h"

DWORD TimerStart();
DWORD TimerElapsed(int bMeasure);
int CountFps(int bCount);
// Mode 0 resets, mode 2 tests for zero, any other mode counts and answers 1 every n calls.
int FrameSkipCount(int nMode, unsigned n);
// The DirectDraw back end's limiter: true when the next frame may start.
bool FrameLimit(unsigned nFps);

// The Direct3D back end's limiter, called in a loop with 1 ms sleeps until true. The
// graphics library tells it whether Direct3D is active and how to draw the statistics.
struct cFrameStatsHooks {
    bool (*pfnDirect3DActive)() = nullptr;
    void (*pfnDrawStats)(const void* font, const char* text) = nullptr;
};
void SetFrameStatsHooks(const cFrameStatsHooks& hooks);
bool FrameLimitAndStats(unsigned nFps, int bDraw, const void* font);

// Forgets every start time (tests, and a new run of the frame loop).
void ResetFrameTiming();

// Pacing on (the default): the two limiters hold each frame to its time. Off: every
// frame may start at once (unattended runs and benchmarks).
void SetFramePacing(bool bOn);
bool FramePacing();
