// objects/motion.h
// The unit conversions of the motion physics: settings in half blocks and in
// hundredths of a dot per frame per frame turned into the dots and logic steps the
// characters move by. The character's own motion operations are cChara's.
#pragma once

#include <cstdint>

// v half blocks in dots (16 each).
int DotsFromHalfBlocks(signed char v);
// v hundredths of a dot per frame per frame in dots per logic step per logic step.
double AccelToStepUnits(int16_t v);
