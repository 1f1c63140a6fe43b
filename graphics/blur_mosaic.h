// graphics/blur_mosaic.h
// Two software effects that copy a sprite while averaging its pixels: the blur puts
// the mean of a box around every pixel, the mosaic paints the sprite in square cells
// of one colour. Both work on locked surfaces in both back ends and write into
// another surface than the one they read. keyMode 1 leaves transparent pixels out of
// the picture and out of every mean.
#pragma once

#include "graphics/surface.h"

// The box is 2 x radiusY rows by 2 x radiusX columns, one more on the upper-left side
// of the pixel, cut to the sprite. 8-bit mode draws nothing. 1; 0 when a surface lock
// fails or the source is the destination.
int DDBlur(DDSURFACEDATA* dst, int x, int y, int width, int height, int radiusX, int radiusY,
           DDSURFACEDATA* src, int sx, int sy, int keyMode);
// Cells of cell x cell dots from the sprite's top-left corner: the colour of a cell is
// its top-left pixel (Direct3D, 8-bit DirectDraw) or the mean of its pixels (16- and
// 32-bit DirectDraw). Results as DDBlur.
int DDMosaic(DDSURFACEDATA* dst, int x, int y, int width, int height, int cell, DDSURFACEDATA* src, int sx,
             int sy, int keyMode);
