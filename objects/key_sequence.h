// objects/key_sequence.h
// The key-sequence test of a flow's key conditions against a player's pattern lists:
// the conditions are matched from the last (now) back to the first, each earlier one
// at the frames just before the run that the later one matched, within a tolerance.
#pragma once

#include <cstdint>
#include <vector>

class cInputState;
class cKeyConditionDef;

struct KEYSEQUENCEOPTIONS {
    int32_t nTolerance = 0;    // frames an earlier condition may lie further back
    int32_t bFacingLeft = 0;   // the actor faces left: mirrored conditions swap sides
    int32_t bStepOverlap = 0;  // a condition found one frame late counts at once
};

// 1 when the sequence holds on the input's pattern lists; an empty sequence holds.
int KeySequenceHolds(const std::vector<cKeyConditionDef*>& conditions, const cInputState& input,
                     const KEYSEQUENCEOPTIONS& options);
