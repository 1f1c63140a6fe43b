// graphics/fill.h
// Rectangle fills: by palette number (DDFillRect) or by device colour (DDFillRectD3D).
// Direct3D fills a render target with a coloured quad (a transparent-colour fill of a
// colour-keyed target clears it instead) and other surfaces pixel by pixel; DirectDraw
// uses the surface device's colour fill. Rectangles are clipped to the surface.
#pragma once

#include "graphics/surface.h"

void DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum);
void DDFillSurface(DDSURFACEDATA* sd, DWORD palNum);
void DDFillRectD3D(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD colour);
void DDFillSurfaceD3D(DDSURFACEDATA* sd, DWORD colour);
