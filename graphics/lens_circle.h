// graphics/lens_circle.h
// A sprite shown through a circle: DDCircleBlt draws the part inside a circle as
// rows or bands of ordinary blits (one sprite batch), so a growing radius opens the
// sprite like an iris; DDBltLens draws a disc of it through a spherical lens that
// magnifies its centre, in a software loop over locked surfaces.
#pragma once

#include "graphics/surface.h"

// The sprite occupies [srcCentreX - halfWidth, srcCentreX + halfWidth) x
// [srcCentreY - halfHeight, srcCentreY + halfHeight) of the source. 1; 0 when radius or
// bandHeight is 0 or less.
int DDCircleBlt(DDSURFACEDATA* dst, int centreX, int centreY, int halfWidth, int halfHeight, int radius,
                int bandHeight, DDSURFACEDATA* src, int srcCentreX, int srcCentreY, int keyMode);
// depth is the lens's height over the picture: the sphere's radius is
// truncate(sqrt(radius^2 + depth^2)). 0 when the lens is refused (a negative radius or
// depth, or a depth not below the sphere's radius), else 1.
int DDBltLens(DDSURFACEDATA* dst, int centreX, int centreY, int radius, int depth, DDSURFACEDATA* src,
              int srcCentreX, int srcCentreY, int keyMode, BOOL clear);
