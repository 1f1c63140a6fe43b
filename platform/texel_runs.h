// platform/texel_runs.h
// A run of side-by-side A1R5G5B5 texels drawn onto a 16-bit target as the quad device
// draws them one by one (through A8R8G8B8): a texel with its alpha bit (or every texel,
// when forced opaque or not blending) replaces the pixel, converted to the target's
// layout; the others leave it. Eight texels go at a time where SSE2 is there.
#pragma once

#include <cstdint>

enum class eRun16Target { A1R5G5B5, X1R5G5B5, R5G6B5 };

void CopyA1R5G5B5Run(uint8_t* dst, const uint8_t* src, int n, eRun16Target target, bool bForceOpaque,
                     bool bBlends);
