// graphics/circle.h
// Single pixels and midpoint circles in a palette colour. Direct3D puts each point as
// a 1 x 1 fill; DirectDraw as a 1 x 1 colour fill. Points outside the surface are left
// out.
#pragma once

#include "graphics/surface.h"

void DDPutPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum);
void DDCircle(DDSURFACEDATA* sd, int cx, int cy, int r, DWORD palNum);
