// content/palette_sizes.h
// The list sizes of the common palette and of the current stage's palette, which the
// command reference checks compare stored indices against: those of g_CommonPalette
// and of g_Stage's palette (StagePalette).
#pragma once

#include <cstdint>

struct cPaletteSizes {
    int32_t nBlocks;
    int32_t nCharas;
    int32_t nItems;
};

cPaletteSizes CommonPaletteSizes();
cPaletteSizes StagePaletteSizes();
