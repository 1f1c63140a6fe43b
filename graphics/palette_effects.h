// graphics/palette_effects.h
// Palette work behind the fades, the colour effect and the palette animation: mixing
// a range of entries toward a colour, rotating a range, and reading a palette back out
// of a picture (entry k at column k mod 16, row 8 + k / 16) where the screen has no
// hardware palette. A palette is 256 entries of red, green, blue, flags.
#pragma once

#include "graphics/surface.h"

// share 256 keeps srcPalette, 0 gives the plain colour; every mixed entry's flags
// become 1.
void DDBlendPalette(BYTE* dstPalette, int first, int last, int share, BYTE red, BYTE green, BYTE blue,
                    const BYTE* srcPalette);
// Copies all of srcPalette, then rotates entries first..last by n places: direction 0
// toward higher indices, 1 toward lower. Nothing but the copy at 24 bits per pixel.
void DDRotatePalette(BYTE* dstPalette, int first, int last, int n, int direction, const BYTE* srcPalette);
int DDSetPalette_UnPal(BYTE* palette, DDSURFACEDATA* surface);
