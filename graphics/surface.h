// graphics/surface.h
// The library's picture: DDSURFACEDATA with its Direct3D and DirectDraw parts, the
// load records of surface tables, and the creation, loading, mirroring and release of
// surfaces. Callers own the records; the library owns the parts hanging from them. A
// zeroed record is a valid empty surface, and every drawing call refuses one that has
// no part (a failed creation), so a missing picture never reaches the device.
#pragma once

#include <list>
#include <vector>

#include "platform/quad_device.h"
#include "platform/surface_device.h"
#include "platform/win_graphics_types.h"

// Memory types of Direct3D surfaces.
constexpr int DTMEMORYTYPE_VIDEO_RT = 0;
constexpr int DTMEMORYTYPE_SYSTEM = 1;
constexpr int DTMEMORYTYPE_VIDEO_NORT = 2;

// Result codes of the surface loader; one code space with the start-up codes.
constexpr int CREATESURFACE_ERR = 4;
constexpr int LOADIMAGE_ERR = 8;
constexpr int SETCOLORKEY_ERR = 9;

// The Direct3D part.
struct DTDATA {
    int nID;
    IDirect3DSurface9* lpSurface;            // level 0 of the texture, or the device back buffer
    IDirect3DSurface9* lpSystemSurface;      // system-memory twin of a render target, for locking
    IDirect3DVertexBuffer9* lpVertexBuffer;  // the surface's own 4 vertices
    IDirect3DTexture9* lpTexture;
    D3DSURFACE_DESC desc;
    int nMemoryType;
    int bColorKey;
    int bRenderTarget;
    BYTE* lpPalIndex;  // reserved: nothing fills it
};

// The DirectDraw part.
struct DDSDATA {
    IDirectDrawSurface7* lpDDSurface;
    BYTE* lpPalIndex;  // reserved
};

struct DDSURFACEDATA {
    DTDATA* lpDT;
    DDSDATA* lpDDS;
    char szName[260];
    int nWidth, nHeight;        // the drawable size
    int nTexWidth, nTexHeight;  // the size allocated
    char szFileName[260];       // "E" for an empty Direct3D surface
    int bSystemMemory;
    int nMirrorWidth, nMirrorHeight;
    DDSURFACEDATA* lpBaseSD;  // Direct3D: the surface a mirrored variant draws through
    int bLost;
};

// One surface of a table: a bitmap file, or "E" for an empty surface of the size given.
struct DDLOADDATA {
    char szFileName[260];
    int bColorKey;
    int bSystemMemory;
    int nMemoryType;
    int bShareBase;
    const char* lpPalName;  // reserved: always null
    int bOptional;
    int nMirrorWidth;
    int nMirrorHeight;
    int nWidth;
    int nHeight;

    // Fills the record; the name is cut to the field.
    void Set(const char* name, int bColorKey_, int bSystemMemory_, int nMemoryType_, int bShareBase_,
             const char* lpPalName_, int bOptional_, int nMirrorWidth_, int nMirrorHeight_, int nWidth_,
             int nHeight_);
};

// Every Direct3D surface that owns a texture, for the device restore.
extern std::list<DDSURFACEDATA*> g_SurfaceList;

bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, BOOL bColorKey, BOOL bSystemMemory = FALSE,
                     int nMemoryType = DTMEMORYTYPE_VIDEO_RT, BOOL bShareBase = FALSE, BOOL bRestore = FALSE);
// 0 on success, CREATESURFACE_ERR, LOADIMAGE_ERR, a failing texture call's HRESULT, or
// 1 when the mirrored copy could not be made.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, BOOL bColorKey, int bpp, BOOL bSystemMemory,
                            int nMemoryType, BOOL bShareBase, const char* lpPalName, int nMirrorWidth,
                            int nMirrorHeight, BOOL bRestore);
bool DDLoadSurface(DDSURFACEDATA* table, const int* indices, int count);
bool DDCheckSurfaceError(int code);
bool DDAddSurface(std::vector<DDSURFACEDATA>& v, std::vector<DDLOADDATA>& loads, int width, int height,
                  BOOL bColorKey, BOOL bSystemMemory, int nMemoryType, BOOL bShareBase);
bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& l, std::list<DDLOADDATA>& loads, int width, int height,
                        BOOL bColorKey, BOOL bSystemMemory, int nMemoryType, BOOL bShareBase);
int DDRemoveSurface(std::list<DDSURFACEDATA>& l, std::list<DDLOADDATA>& loads, DDSURFACEDATA* sd);
void DDReleaseSurface(DDSURFACEDATA* sd);
void DDReleaseSurfaceData(DDSURFACEDATA* sd);
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& v);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& l);
void DDAllocSurfacePart(DDSURFACEDATA* sd);
void DDAdjustTextureSize(int* w, int* h);
bool DDCheckTextureSize(unsigned w, unsigned h);
bool DDCheckBitmapSize(BOOL* pbTooBig, const char* file, int maxWidth, int maxHeight);
// Direct3D: fills dst with src's tiles flipped horizontally in place.
bool CreateMirror(DDSURFACEDATA* dst, DDSURFACEDATA* src, int nMirrorWidth, int nMirrorHeight);

// True when the surface has the part of the running back end with its picture: what
// every drawing call asks before it touches a surface.
bool DDSurfaceUsable(const DDSURFACEDATA* sd);
