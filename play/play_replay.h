// play/play_replay.h
// A fixed seed for the stage set-up in place of the clock's (unattended runs and
// tests): a recorded attempt stores it in its replay as it would the clock's, so the
// replay repeats the run. Playback always takes the replay's own seed.
#pragma once

#include <cstdint>

// bOn 0 gives the clock (or the seed kept from before) back.
void SetPlaySeedOverride(int bOn, int32_t nSeed);
