// graphics/library_core.h
// The start and end of the graphics library, its two back ends (the surface device
// standing in for DirectDraw 7, the quad device for Direct3D 9), the screen-sized
// surfaces every frame is drawn into, the virtual back buffer of the Direct3D back end,
// the end of a frame, and the draw state of the next Direct3D quads. Every other
// graphics call chooses its path by asking IsDirect3D() first.
#pragma once

#include <memory>
#include <string>

#include "graphics/surface.h"
#include "platform/quad_device.h"
#include "platform/surface_device.h"

// Start-up error codes of DDInitFullScreen and DDInitWindow (4, 8 and 9 are shared with
// the surface loader).
constexpr int CREATEEX_ERR = 1;
constexpr int SETCOOPLEVEL_ERR = 2;
constexpr int SETDISPLAYMODE_ERR = 3;
constexpr int GETATTACHEDSURFACE_ERR = 5;
constexpr int CREATEPALETTE_ERR = 6;
constexpr int SETPALETTE_ERR = 7;
constexpr int CLIPPER_ERR = 10;
constexpr int SETHWND_ERR = 11;
constexpr int SETCLIPPER_ERR = 12;

// The Direct3D control record: one per process while the Direct3D back end runs.
struct DTCONDATA {
    D3DFORMAT fmtBackBuffer = D3DFMT_UNKNOWN;
    D3DFORMAT fmtTexture = D3DFMT_UNKNOWN;
    D3DPRESENT_PARAMETERS d3dpp;
    int nAdapter = 0;
    D3DDEVTYPE devType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps;
    int bPow2 = 0;
    int bSquareOnly = 0;
    int bDynamicTextures = 0;
    int bVirBackBuffer = 0;
    DDSURFACEDATA* lpTargetSD = nullptr;  // made render target again after every draw
    int bCopyingVirBackBuffer = 0;
    RGBTRIPLE rgbTransmit;    // the transparent colour
    RGBTRIPLE rgbTransmit_8;  // the colour keyed out of 16-bit file textures
    DWORD dwTransmit_32 = 0;
    DWORD dwTransmitBack_32 = 0;
    WORD wTransmit_16 = 0;
    WORD wTransmitBack_16 = 0;
    int bInScene = 0;
    DWORD dwDiffuse = 0xFFFFFFFFu;
    DWORD dwColorOp = D3DTOP_MODULATE;
    DWORD dwAlphaOp = D3DTOP_SELECTARG1;
    int nNextID = 1;
    int nNextFontID = 0;
    std::string strTextureErr;
};

// The DirectDraw control record.
struct DDCONDATA {
    BYTE byTransBlue = 0, byTransGreen = 0, byTransRed = 0;  // the transparent colour
    // The colour the 16-bit bitmap copy turns into the key.
    BYTE byKeyBlue = 0, byKeyGreen = 0, byKeyRed = 0;
    int nNextFontID = 0;
};

extern DTCONDATA* lpDTCon;
extern DDCONDATA* lpDDCon;
// Owns the two control records and frees them at exit, clearing both pointers.
struct cGraphicsControlOwner {
    std::unique_ptr<DTCONDATA> pDTCon;
    std::unique_ptr<DDCONDATA> pDDCon;
    ~cGraphicsControlOwner();
};
extern cGraphicsControlOwner g_GraphicsControlOwner;

// Whether the Direct3D back end runs (its control record exists).
inline bool IsDirect3D() {
    return lpDTCon != nullptr;
}
// Whether the DirectDraw back end runs (its control record exists); before the start
// and after the end neither back end runs.
inline bool IsDirectDraw() {
    return lpDDCon != nullptr;
}
// Whether the Direct3D back end draws the frame into the virtual back buffer.
inline bool UsesVirtualBackBuffer() {
    return lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0;
}

extern HWND g_hDDWnd;
extern int g_nScreenWidth, g_nScreenHeight;
extern int g_nBpp, g_nBytePerPixel;
extern int g_nWindowMode;
extern int g_nBackBufferMode;
extern int g_bVSync;
extern int g_nRefreshRate, g_bUseRefreshRate;
extern DDSURFACEDATA* g_lpSurfaceTable;
extern DDLOADDATA* g_lpBitmapLoadTable;
extern int g_nSurfaceTableCount;
extern int g_bDDActive;
extern BYTE g_bDDInitDone;
extern IDirectDraw7* g_lpDD;
extern IDirect3D9* g_lpD3D;
extern IDirect3DDevice9* lpDevice;
extern IDirectDrawClipper* g_lpClipper;
extern IDirectDrawPalette* g_lpDDPalette;
extern RECT g_rcClient;
extern int g_nDesktopBpp;
extern DWORD g_dwColorKey;
extern int g_bBltPresent;
// Two sets (back buffer, surfaces) of red, green, blue, alpha shift, then the four maxima.
extern int g_PixelFormat[2][8];

extern DDSURFACEDATA BackBuffer;
extern DDSURFACEDATA VirBackBuffer;
extern DDSURFACEDATA WorkSD;
extern DDSURFACEDATA PrimarySD;
extern DDSURFACEDATA DDWorkSD;

bool DDInit(int bD3D, HWND hWnd, int width, int height, int bpp, int bVSync, int nWindowMode,
            int nBackBufferMode, int nRefreshRate, int bUseRefreshRate, DDSURFACEDATA* lpSurfaceTable,
            DDLOADDATA* lpBitmapLoadTable, int nTableCount, int nSpare);
int DDInitD3D(HWND hWnd, int width, int height, int bpp, int nBackBufferMode);
int DDInitFullScreen(HWND hWnd, int width, int height, int bpp, int nBackBufferMode);
int DDInitWindow(HWND hWnd);
bool DDCheckInitError(int code);
void DDSetRenderStates();
void DDEnd();
void DDShutdown();
void DDGetMaskShifts(int nSet);

void DDSetVirBackBuffer(BOOL bOn);
int DDRedirectBackBuffer(DDSURFACEDATA** ppSD);
void DDCopyVirBackBuffer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
int DDPresent(unsigned a, int b, const void* c);

void DDSetDiffuse(DWORD dwDiffuse);
void DDResetDiffuse();
void DDSetColorOp(DWORD dwColorOp);
void DDResetColorOp();
void DDSetAlphaOp(DWORD dwAlphaOp);
void DDResetAlphaOp();

// The driver's DDI version: the quad device speaks Direct3D 9.
int DDGetDDIVersion();
