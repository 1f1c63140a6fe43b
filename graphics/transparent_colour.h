// graphics/transparent_colour.h
// The transparent colour in the forms each back end and depth needs, palette numbers
// as device colours, and bitmap files copied into DirectDraw surfaces with tile
// mirroring and colour-key protection.
#pragma once

#include "graphics/surface.h"

// The top-left pixel of the bitmap becomes the transparent colour. 1 / 0.
int SetTrans(const char* file);
void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
// The device colour of a palette number; a number past the palette is colour 0, except
// at 8 bits DirectDraw, where the number itself is the pixel.
DWORD PalNumToRGB(DWORD dwPalNum);
// DirectDraw: an entry holding the 16-bit surface format's channel values as a pixel.
DWORD DDPalToRGB16(const PALETTEENTRY* entry);
// DirectDraw only (true at once under Direct3D or without a file name).
bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int bpp, const char* lpPalName, int nMirrorWidth,
                int nMirrorHeight);
