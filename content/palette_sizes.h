// content/palette_sizes.h
// The list sizes of the common palette and of the current stage's palette, which the
// command reference checks compare stored indices against.
//
// Stand-in until the palettes exist: both answer the sizes of a freshly built palette
// (one default entry in each list). Replace the bodies in palette_sizes.cpp with the
// sizes of g_CommonPalette's and g_Stage's palette lists when they land.
#pragma once

#include <cstdint>

struct cPaletteSizes {
    int32_t nBlocks;
    int32_t nCharas;
    int32_t nItems;
};

cPaletteSizes CommonPaletteSizes();
cPaletteSizes StagePaletteSizes();
