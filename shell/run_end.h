// shell/run_end.h
// How an unattended run ended: by its own close (its frames or its input ran out) or by
// a close the game asked for (a bad index, a box that closes, the game's own quit).
// Closes are noted as they are posted to the main window, on whichever thread posts
// them (the window post hook), not as the window thread comes to handle them: it takes
// one message a millisecond, so an unpaced game thread plays on for many frames after
// it asked to close, and the run's own close, asked for later, may be handled first.
// The run counts its frames here, so the first close posted says who ended the run and
// after how many frames.
#pragma once

#include <cstdint>

struct cRunEnd {
    bool bEnded = false;  // a close of the main window was asked for, or the run ended itself
    bool bByRun = false;  // the first was the run's own end (EndRun), not the game's close
    int64_t nFrames = 0;  // the frames counted before the first; all of them while none came
};

// Starts noting (the window post hook is this unit's until StopNotingRunEnd): no frames
// counted, no close. pfnGameClosed, when given, is called once, on the posting thread,
// when a close of the game's comes first. Before the game's threads start.
void StartNotingRunEnd(void (*pfnGameClosed)() = nullptr);
// Once the game's threads have ended.
void StopNotingRunEnd();

// At each frame presented (the game thread, or the display loop it waits for): counts
// it while the run has not ended. The frames counted with this one, or -1 when the run
// has ended (the frame is not counted).
int64_t CountRunFrame();

// The run's own end, noted before the caller posts its close: true, unless the game
// asked to close first (false then: the caller posts nothing). Closes posted after the
// end, its own included, change nothing.
bool EndRun();

// Any thread.
cRunEnd RunEnd();
