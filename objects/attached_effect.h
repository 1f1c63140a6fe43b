// objects/attached_effect.h
// What a character carries besides its own picture: the attached effects and timed
// animations, each with its own sequencer and the serial of the flow that started
// it, and the animation of its two status gauges.
#pragma once

#include <cstdint>

#include "objects/anim_sequencer.h"

struct cAttachedEffect {
    cAnimSequencer seq;
    int32_t bTimedAnim = 0;  // started by a flow's timed animation
    int32_t nRemain = 0;     // logic steps left (may go below 0)
    int32_t nHold = 0;
    int32_t nSerial = 0;  // the starting flow's serial; -1 without a flow
    int32_t bPaused = 0;
};

// One 50-dot status bar: drawn while nTimer is above 0.
struct cGaugeAnim {
    int32_t nTimer = 0;
    double dDelta = 0;
    double dDeltaStep = 0;
    int32_t nLength = 0;
};
