// platform/opaque_runs.h
// The runs of a picture's pixels that differ from a colour key, row by row: a keyed
// copy of a sprite then moves whole runs and never looks at a keyed pixel. Made once
// for a picture and key; its owner drops it whenever the picture or the key changes.
#pragma once

#include <cstdint>
#include <cstring>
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
    // Where the processor has AVX-512, one bit a pixel, set where it is not the key:
    // rows of m_nMaskStride bytes (with room to read eight bytes from any of them),
    // used as the masks of whole-register copies of 2- and 4-byte pixels.
    std::vector<uint8_t> m_Mask;
    size_t m_nMaskStride = 0;
};

// Short runs (a sprite's row) are moved in a few word moves that may overlap, without
// a library call; longer ones by the library.
[[gnu::always_inline]] inline void CopyRunBytes(uint8_t* d, const uint8_t* p, size_t n) {
    auto move = [](uint8_t* to, const uint8_t* from, auto word) {
        std::memcpy(&word, from, sizeof word);
        std::memcpy(to, &word, sizeof word);
    };
    if (n > 128) {
        std::memcpy(d, p, n);
    } else if (n >= 32) {
        struct cWord32 {
            uint64_t a, b, c, e;
        };
        // Up to four moves, the second half ending at the run's end.
        move(d, p, cWord32{});
        if (n > 64) {
            move(d + 32, p + 32, cWord32{});
            move(d + n - 64, p + n - 64, cWord32{});
        }
        move(d + n - 32, p + n - 32, cWord32{});
    } else if (n >= 16) {
        struct cWord16 {
            uint64_t a, b;
        };
        move(d, p, cWord16{});
        move(d + n - 16, p + n - 16, cWord16{});
    } else if (n >= 8) {
        move(d, p, uint64_t{});
        move(d + n - 8, p + n - 8, uint64_t{});
    } else if (n >= 4) {
        move(d, p, uint32_t{});
        move(d + n - 4, p + n - 4, uint32_t{});
    } else if (n >= 2) {
        move(d, p, uint16_t{});
        move(d + n - 2, p + n - 2, uint16_t{});
    } else if (n == 1) {
        *d = *p;
    }
}
