// platform/opaque_runs.h
// The runs of a picture's pixels that differ from a colour key, row by row: a keyed
// copy of a sprite then moves whole runs and never looks at a keyed pixel. Made once
// for a picture and key; its owner drops it whenever the picture or the key changes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixel_layout.h"
#include "platform/win_graphics_types.h"

class cOpaqueRuns {
public:
    cOpaqueRuns(const cPixelBuffer& picture, uint32_t key);

    uint32_t Key() const { return m_dwKey; }
    // Copies the pixels of rectangle s of the picture the runs were made from that
    // are not the key to target at (x, y): the result of comparing every pixel with
    // the key. Both rectangles lie inside their pictures, of one layout.
    void CopyKeyed(cPixelBuffer& target, int x, int y, const cPixelBuffer& picture, const RECT& s) const;

private:
    uint32_t m_dwKey;
    // The runs of row y are runs [m_RowStart[y], m_RowStart[y + 1]); run i covers
    // columns [m_Bounds[2i], m_Bounds[2i + 1]).
    std::vector<uint32_t> m_RowStart;
    std::vector<int32_t> m_Bounds;
};
