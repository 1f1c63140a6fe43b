// graphics/colour_blits.h
// Blits that mix the source with something else while copying it: with one palette
// colour in four strengths (DDBltColor), translucently over the destination
// (DDBltAlpha, DDBltHalf), and a whole surface tinted with a colour (DDChangeColor,
// Direct3D only). Each call draws a textured quad when the destination can be
// rendered to, or else runs a software loop of its back end; the three ways give
// different pictures on purpose. 8-bit DirectDraw mixes palette indices through the
// blend table.
#pragma once

#include "graphics/surface.h"

// 256 rows of 256 palette indices: entry a * 256 + b shows the mix of indices a and b.
// Filled in 8-bit DirectDraw mode only.
extern BYTE g_BlendTable[65536];

// Reads a blend-table file (exactly 65,536 bytes, no header) into table. 1 when read,
// and at once in Direct3D mode; 0 when the file cannot be opened or is shorter, the
// table then left as it was.
int DDLoadBlendTable(BYTE* table, const char* fileName);

// palette: 256 entries of red, green, blue, flags; level 1 to 4 (the colour's share
// grows with it). 1; 0 when a surface lock fails in DirectDraw mode.
int DDBltColor(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
               int keyMode, const BYTE* palette, const BYTE* blendTable, int colorIndex, int level);
// level 0 (opaque) to 255 (invisible) in the quad; the software loops always draw the
// equal mix. Results as DDBltColor.
int DDBltAlpha(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
               int keyMode, const BYTE* blendTable, int level);
int DDBltHalf(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
              int keyMode, const BYTE* blendTable);
// The whole destination (x, y and the size are not read) drawn from the source
// multiplied by the colour, at alpha (255 - nAlpha) / 255. 1.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed,
                  BYTE bGreen, BYTE bBlue);
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                  int nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue);
