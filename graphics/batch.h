// graphics/batch.h
// The sprite batch and the fill batch of the Direct3D back end. While a batch is open
// the blits (or fills) are kept as records and drawn at the flush, grouped into runs
// that share one vertex buffer, one texture and one draw state. A sorted batch draws
// unregistered sources first, then each registered texture in registration order,
// each in drawing order. In DirectDraw mode every call does nothing.
#pragma once

#include <vector>

#include "graphics/surface.h"

// One blit of the sprite batch (after clipping, mirroring and the back-buffer
// substitutions).
struct DDCMD {
    int nKey;
    DDSURFACEDATA* lpDst;
    DDSURFACEDATA* lpSrc;
    int dx, dy, dw, dh;
    int sx, sy, sw, sh;
    int nKeyMode;
    DWORD dwDiffuse;
    DWORD dwColorOp;
    DWORD dwAlphaOp;
    int nReserved;  // always 0
};

// One fill of the fill batch (clipped), with its device colour.
struct DDFILLCMD {
    DDSURFACEDATA* lpDst;
    int x, y, w, h;
    DWORD dwColor;
};

struct DDBATCHTEXTURE {
    DDSURFACEDATA* lpSrc;
    int nBaseKey;
};

struct cSpriteBatch {
    int bBatching = 0;
    std::vector<DDCMD> Commands;
    std::vector<cQuadVertex> Vertices;  // the run being drawn
    IDirect3DVertexBuffer9* lpVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* lpIndexBuffer = nullptr;
    int nCounter = 0;
    int bSort = 0;
    std::vector<DDBATCHTEXTURE> Textures;
    ~cSpriteBatch();
};

struct cFillBatch {
    int bBatching = 0;
    std::vector<DDFILLCMD> Commands;
    std::vector<cQuadVertex> Vertices;
    IDirect3DVertexBuffer9* lpVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* lpIndexBuffer = nullptr;
    ~cFillBatch();
};

extern cSpriteBatch g_SpriteBatch;
extern cFillBatch g_FillBatch;

void DDBeginBatch(BOOL bSort);
void DDAddBatchTexture(DDSURFACEDATA* src);
void DDFlushBatch();
void DDBeginFillBatch();
void DDFlushFillBatch();

// The blit and the fill hand their records over while a batch is open; false when no
// batch is open (the caller then draws at once).
bool DDBatchBlit(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy,
                 int sw, int sh, int keyMode);
bool DDBatchFill(DDSURFACEDATA* dst, int x, int y, int w, int h, DWORD colour);
