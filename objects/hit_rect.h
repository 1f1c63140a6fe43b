// objects/hit_rect.h
// A rectangle of doubles in stage dots with inclusive edges, as every collision and
// hit test uses it, and the hit-box record of a character: the rectangle with its
// offsets and size, current and at scale 1.
#pragma once

#include <cstdint>

class cHitRect {
public:
    void Clear() { left = top = right = bottom = 0; }
    // Both edges are inclusive: touching rectangles intersect.
    bool Intersects(const cHitRect& other) const {
        return !(left > other.right) && right >= other.left && !(top > other.bottom) && bottom >= other.top;
    }
    // Clears a hit-box record: the rectangle and its eight offsets and sizes.
    static void ClearPair(struct cHitBox& box);

    double left = 0, top = 0, right = 0, bottom = 0;
};

struct cHitBox {
    cHitRect rc;
    int32_t nOffX = 0, nOffY = 0, nWidth = 0, nHeight = 0;
    int32_t nBaseOffX = 0, nBaseOffY = 0, nBaseWidth = 0, nBaseHeight = 0;
};

inline void cHitRect::ClearPair(cHitBox& box) {
    box = cHitBox{};
}
