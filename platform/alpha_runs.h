// platform/alpha_runs.h
// Drawing A8R8G8B8 texels over 32-bit pixels under the usual alpha blend (SRCALPHA,
// INVSRCALPHA): each channel becomes (t * a + d * (255 - a) + 127) / 255, the alpha
// channel too; an X8R8G8B8 target reads as opaque and gets a top byte of 0, except
// under a clear texel, which leaves the pixel as it is.
//
// cAlphaRuns holds, row by row, where a texture's texels are opaque and where they
// need the blend, with the blend's texel terms worked out, so a quad that draws them
// side by side copies the opaque runs, blends the others at one multiply a channel
// and never looks at a clear texel. Made once for a texture; its owner drops it
// whenever the texels change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_layout.h"

// The blend of one texel over one pixel, two channels at a time in 16-bit lanes, each
// lane's (v + 127) / 255 found as (v + 1 + (v >> 8)) >> 8, exact for v up to 65535.
// The blend of an opaque texel is the texel, of a clear one the pixel, exactly.
inline uint32_t BlendTexelOver(uint32_t t, uint32_t d) {
    const uint32_t sa = t >> 24, da = 255 - sa;
    uint32_t rb = (t & 0xFF00FF) * sa + (d & 0xFF00FF) * da + 0x7F007F;
    uint32_t ag = ((t >> 8) & 0xFF00FF) * sa + ((d >> 8) & 0xFF00FF) * da + 0x7F007F;
    rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    ag = ((ag + 0x10001 + ((ag >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    return rb | ag << 8;
}

// Blends n texels over n pixels, with every texel's alpha ORed with force.
void BlendTexelRun(uint32_t* dst, const uint32_t* src, int n, uint32_t force, bool bNoAlpha);

class cAlphaRuns {
public:
    explicit cAlphaRuns(const cPixelBuffer& texels);

    // Draws texels [first, first + n) of texel rows rows[0..nRows) of texels (the
    // picture the runs were made from) over n pixels of as many rows from dst on: the
    // result of BlendTexelRun over each row.
    void DrawRows(uint8_t* dst, ptrdiff_t dstPitch, const cPixelBuffer& texels, const int* rows, int nRows,
                  int first, int n, bool bNoAlpha) const;

    // Columns [nStart, nEnd) of a row: opaque texels whose colours (top byte 0) start
    // at m_Colours[nAt], or texels of alpha 1 to 254 whose terms start at m_Terms[nAt].
    // Clear texels lie outside every run.
    struct cRun {
        int32_t nStart, nEnd;
        uint32_t nAt;
        bool bBlend;
    };

private:
    // The runs of row y are runs [m_RowStart[y], m_RowStart[y + 1]).
    std::vector<uint32_t> m_RowStart;
    std::vector<cRun> m_Runs;
    std::vector<uint32_t> m_Colours;
    // Of each texel of alpha a from 1 to 254, in 16-bit lanes (blue, green, red,
    // alpha): each channel c's c * a + 127, and 255 - a in every lane.
    std::vector<uint64_t> m_Terms, m_Weights;
};
