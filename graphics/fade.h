// graphics/fade.h
// Screen fades, one step a frame: DDFadeOut darkens (or colours) the picture over
// successive calls, DDFadeIn brings it back; each answers 1 on the call that draws the
// final state. Direct3D lays a black quad of changing opacity over the back buffer;
// 8-bit DirectDraw mixes the hardware palette; 16- and 32-bit DirectDraw freeze the
// picture when the fade starts and mix that copy toward the fade colour.
#pragma once

#include "graphics/surface.h"

// The fade angles, kept between calls (one a direction and back end): the share of
// the picture left visible is sin(angle in degrees). Outward fades rest at 90, inward
// at 0.
extern double g_dFadeOutAngleD3D;
extern double g_dFadeOutAngleDD;
extern double g_dFadeInAngleD3D;
extern double g_dFadeInAngleDD;

BOOL DDFadeOut(BYTE* palette, int first, int last, int red, int green, int blue, double step,
               const BYTE* srcPalette, BOOL reset);
BOOL DDFadeIn(BYTE* palette, int first, int last, int red, int green, int blue, double step,
              const BYTE* srcPalette, BOOL reset);
// dst = src mixed toward the colour, share/256 of src kept (16 and 32 bits, DirectDraw).
// 0 when a lock fails; 1 otherwise, and at once in Direct3D mode.
int DDFade_UnPal(DDSURFACEDATA* dst, int share, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src);
