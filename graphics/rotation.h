// graphics/rotation.h
// A rectangle of a surface turned by whole degrees about a pivot, without scaling.
// Direct3D draws one textured quad with the current draw state when the destination
// can be rendered to; otherwise a software loop maps every destination pixel of the
// turned sprite's box back into the source with fixed-point sine and cosine.
#pragma once

#include "graphics/surface.h"

// (pivotX, pivotY) from the sprite's top-left corner; with the pivot at the sprite's
// centre, (x, y) is where the centre lands. Positive angles turn clockwise on the
// screen. 1; 0 when a surface lock fails in the software loop.
BOOL DDBltRotate(DDSURFACEDATA* dst, int x, int y, int width, int height, int pivotX, int pivotY, int angle,
                 DDSURFACEDATA* src, int sx, int sy, int keyMode);
