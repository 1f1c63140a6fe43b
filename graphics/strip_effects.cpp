// graphics/strip_effects.cpp
#include "graphics/strip_effects.h"

#include <algorithm>
#include <cmath>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "platform/numeric.h"

int DDDrawRectFrame(DDSURFACEDATA* dst, int x, int y, int width, int height, int thickness,
                    int paletteIndex) {
    const DWORD colour = static_cast<DWORD>(paletteIndex);
    DDBeginFillBatch();
    // The top and bottom bars run the full width and the side bars the full height, so each corner
    // is filled twice.
    DDFillRect(dst, x, y, width, thickness, colour);
    DDFillRect(dst, x, y + height - thickness, width, thickness, colour);
    DDFillRect(dst, x, y, thickness, height, colour);
    DDFillRect(dst, x + width - thickness, y, thickness, height, colour);
    DDFlushFillBatch();
    return 1;
}

void DDBltFramed(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int thickness,
                 int paletteIndex) {
    DDBltFast(dst, x, y, width, height, src, 0, 0, 0);
    // The frame grows by the thickness on each side and so stays off the picture: 100 x 50 at (10,
    // 10) with thickness 2 gets a frame of 104 x 54 at (8, 8).
    DDDrawRectFrame(dst, x - thickness, y - thickness, width + 2 * thickness, height + 2 * thickness,
                    thickness, paletteIndex);
}

void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* src, int sx,
                  int sy, int keyMode, int value, int minDigits, BOOL centre, int) {
    // A negative value has no picture: its sign would pick a cell left of the strip.
    if (value < 0) return;
    // Ten places hold the largest 32-bit int, 2147483647.
    int digits[10];
    int n = 0;
    // The body runs at least once, so 0 is drawn as one digit. Digits are stored lowest first and
    // read from the end when drawn.
    do {
        digits[n++] = value % 10;
        value /= 10;
    } while (value > 0);
    int offset = 0;
    if (n < minDigits) {
        // For 42 in a field of 5 cells of 8 dots, three cells are free: the offset is 24, or 12
        // when centred. A number longer than the field starts at x and runs past it to the right.
        offset = (minDigits - n) * cellWidth;
        if (centre) offset /= 2;
    }
    for (int k = 0; k < n; ++k)
        DDBltFast(dst, x + offset + k * cellWidth, y, cellWidth, cellHeight, src,
                  sx + cellWidth * digits[n - 1 - k], sy, keyMode);
}

void DDBltWave(DDSURFACEDATA* dst, int x, int y, int width, int height, int waves, double amplitude,
               int phase, int stripSize, DDSURFACEDATA* src, int sx, int sy, int keyMode, BOOL columns) {
    // The loop could not move forward with a strip size of 0 or less.
    if (stripSize <= 0) return;
    const int length = columns ? width : height;
    // Converts degrees to radians and multiplies by the number of waves in one step.
    const double k = waves * 0.017453292519943295;
    double s = 0.0;
    DDBeginBatch(0);
    for (int p = 0; p < length; p += stripSize) {
        // The first strip already takes one step.
        s += 360.0 * stripSize / length;
        // The phase is multiplied by waves as well: with 2 waves, a phase of 90 shifts the curve
        // by half a period.
        const int offset = DoubleToInt(amplitude * std::sin(k * (phase + s)));
        // The last strip is cut to what is left: 105 dots in strips of 10 end with one of 5.
        const int size = std::min(stripSize, length - p);
        if (columns)
            DDBltFast(dst, x + p, y + offset, size, height, src, sx + p, sy, keyMode);
        else
            DDBltFast(dst, x + offset, y + p, width, size, src, sx, sy + p, keyMode);
        if (length - p <= stripSize) break;  // p + stripSize would pass the end (or wrap)
    }
    DDFlushBatch();
}

int DDBltSplit(DDSURFACEDATA* dst, int x, int y, int width, int height, int stripSize, int shift,
               DDSURFACEDATA* src, int sx, int sy, int keyMode, BOOL columns) {
    if (stripSize == 0) return DDBltFast(dst, x, y, width, height, src, sx, sy, keyMode);
    // Only whole strips are counted. A negative stripSize makes n zero or less, so neither pass
    // draws anything.
    const int n = (columns ? width : height) / stripSize;
    DDBeginBatch(0);
    // The odd strips first, pushed back; then the even ones, pushed forward.
    for (int first : {1, 0}) {
        // Each strip moves by shift in opposite directions, so neighbouring strips end up 2 *
        // shift apart.
        const int push = first ? -shift : shift;
        for (int i = first; i < n; i += 2) {
            const int p = i * stripSize;
            if (columns)
                DDBltFast(dst, x + p, y + push, stripSize, height, src, sx + p, sy, keyMode);
            else
                DDBltFast(dst, x + push, y + p, width, stripSize, src, sx, sy + p, keyMode);
        }
    }
    DDFlushBatch();
    return 1;
}

int DDBltFlip(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
              DDSURFACEDATA* srcBack, int sxBack, int syBack, int srcWidth, int srcHeight, int keyMode,
              int frame, int axis) {
    if (axis != 0 && axis != 1) return axis - 1;
    const int size = axis == 0 ? width : height;
    const int u = size / 2;
    // Under 2 dots there is nothing to turn (and u would divide by zero): the front face.
    if (u < 1) return DDBlt(dst, x, y, width, height, src, sx, sy, srcWidth, srcHeight, keyMode);
    // The inset grows for u frames and shrinks for the next u. With size 100 it goes from 0 at
    // frame 0 to 49 at frame 49, stays 49 at frame 50 and is back at 0 at frame 99.
    const int inset = (frame / u) % 2 == 0 ? frame % u : u - frame % u - 1;
    // The half-size offset puts the change of face where the card is narrowest: with size 100 the
    // back shows from frame 50 to 149, and the front returns at 150.
    if (((frame + u) / size) % 2 != 0) {
        src = srcBack;
        sx = sxBack;
        sy = syBack;
    }
    if (axis == 0)
        return DDBlt(dst, x + inset, y, width - 2 * inset, height, src, sx, sy, srcWidth, srcHeight, keyMode);
    return DDBlt(dst, x, y + inset, width, height - 2 * inset, src, sx, sy, srcWidth, srcHeight, keyMode);
}

void DDBltBurst(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                int gap, int keyMode) {
    // The right and lower quarters start at hw and hh in the source, so the pieces meet without
    // overlap.
    const int hw = width >> 1, hh = height >> 1;
    DDBeginBatch(0);
    DDBltFast(dst, x - gap, y - gap, hw, hh, src, sx, sy, keyMode);
    // Each quarter moves out by gap, which leaves 2 * gap dots between neighbours.
    DDBltFast(dst, x + hw + gap, y - gap, hw, hh, src, sx + hw, sy, keyMode);
    DDBltFast(dst, x - gap, y + hh + gap, hw, hh, src, sx, sy + hh, keyMode);
    DDBltFast(dst, x + hw + gap, y + hh + gap, hw, hh, src, sx + hw, sy + hh, keyMode);
    DDFlushBatch();
}
