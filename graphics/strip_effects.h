// graphics/strip_effects.h
// Effects that cut a sprite into pieces and draw each piece with the ordinary blits,
// so that they look the same in both back ends: the wave, the split, the card flip and
// the burst; and three small drawings of the same kind: a rectangle outline, a picture
// with an outline around it, and a number drawn from a strip of digit pictures. The
// pieces of one effect go through one unsorted sprite batch (fills: the fill batch),
// so Direct3D sends them to the device together.
#pragma once

#include "graphics/surface.h"

// Four fills inside the rectangle: top, bottom, left, right. 1.
int DDDrawRectFrame(DDSURFACEDATA* dst, int x, int y, int width, int height, int thickness, int paletteIndex);
// The picture from (0, 0) of src, then an outline of the given thickness around it.
void DDBltFramed(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int thickness,
                 int paletteIndex);
// The digits 0 to 9 lie side by side from (sx, sy), cellWidth apart. The number is
// right-aligned (or centred) in a field of minDigits cells, without leading zeros.
// A negative value draws nothing.
void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* src, int sx,
                  int sy, int keyMode, int value, int minDigits, BOOL centre, int nSpare);
// Strips of stripSize dots moved along waves whole sine periods over the length,
// shifted by phase degrees; columns move up and down, rows left and right.
void DDBltWave(DDSURFACEDATA* dst, int x, int y, int width, int height, int waves, double amplitude,
               int phase, int stripSize, DDSURFACEDATA* src, int sx, int sy, int keyMode, BOOL columns);
// Odd strips pushed back by shift, even ones forward; stripSize 0 is a plain blit
// (its result is returned), otherwise 1. A length that is not a multiple of stripSize
// loses its last dots.
int DDBltSplit(DDSURFACEDATA* dst, int x, int y, int width, int height, int stripSize, int shift,
               DDSURFACEDATA* src, int sx, int sy, int keyMode, BOOL columns);
// A card turning about its vertical (axis 0) or horizontal (axis 1) axis, one turn in
// 2 x size frames, showing the back face half of the time. Any other axis draws
// nothing and returns axis - 1; a size under 2 dots along the axis draws the front.
int DDBltFlip(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
              DDSURFACEDATA* srcBack, int sxBack, int syBack, int srcWidth, int srcHeight, int keyMode,
              int frame, int axis);
// The four quarters moved gap dots outward (an odd last row or column is not drawn).
void DDBltBurst(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                int gap, int keyMode);
