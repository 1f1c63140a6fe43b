// graphics/blit.h
// The two blits every picture goes through, and the rectangle clipping and mirrored-
// variant rules they share. DirectDraw maps them onto the surface device's blits;
// Direct3D draws a textured quad into a render target, or copies pixel by pixel on
// locked surfaces when the quad cannot be used. Key mode 0 copies every pixel, 1
// leaves the transparent colour out. Each returns 1 when it drew, 0 when nothing was
// drawn (clipped away, or a surface without a usable part).
#pragma once

#include "graphics/surface.h"

int DDBltFast(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
              int keyMode);
int DDBlt(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
          int sh, int keyMode);
// state = {diffuse colour, colour operation} for this one Direct3D blit.
int DDBltFastState(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                   int keyMode, const int* state);
int DDBltState(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
               int sh, int keyMode, const int* state);
// 1 when something is left to draw.
int DDClipRect(DDSURFACEDATA* dst, int* dx, int* dy, int* dw, int* dh, DDSURFACEDATA* src, int* sx, int* sy,
               int* sw, int* sh);
void DDMirrorOffsets(DDSURFACEDATA* src, int* sx, int* sy, int* sw, int* sh);
void DDResolveMirror(DDSURFACEDATA** ppSD);

// The four vertices of a quad from (sx, sy, sw, sh) of src onto (dx, dy, dw, dh), in
// triangle-strip order, texture coordinates over the source's texture size.
void DDBuildQuad(cQuadVertex v[4], int dx, int dy, int dw, int dh, const DDSURFACEDATA* src, int sx, int sy,
                 int sw, int sh, DWORD diffuse);
// The colour an unkeyed draw of a keyed source first clears its destination to.
DWORD DDTransparentClearColour(const DDSURFACEDATA* dst);
// Texture stage 0 of a textured quad: the two operations over texture and diffuse.
void DDSetQuadStage(DWORD colorOp, DWORD alphaOp);
