// platform/surface_device.h
// The surface device: a software display with the DirectDraw 7 behaviour the graphics
// library uses. Surfaces are 8-bit indexed (one 256-entry palette, the one set on the
// primary), R5G6B5, R8G8B8 or X8R8G8B8, in the display's format; off-screen, primary,
// and the back buffers of a full-screen flipping chain.
//
// Behaviour decided here, where the hardware once decided:
// - Colour keys compare the source pixel with the key's low value, exactly.
// - Blt stretches by the nearest pixel: destination column j of a width dw reads source
//   column sx + (2j + 1) * sw / (2 dw) (integer division); rows likewise.
// - Rectangles must lie inside their surfaces (DDERR_INVALIDRECT otherwise), except on
//   a primary with a clipper, which is clipped. A window primary with a clipper shows
//   one picture: the destination rectangle of a blit onto it is the whole client area,
//   wherever it lies on the desktop.
// - Surfaces are lost only when a test says so (LoseSurfacesForTests: the user switched
//   away from full screen): then every video-memory surface (the primary and its chain
//   included) is lost and its pixels are scrambled (its opaque runs go with them);
//   system-memory surfaces keep theirs.
//   A lost surface answers DDERR_SURFACELOST to IsLost, and to Blt, BltFast, Flip, Lock
//   and GetDC with it as target or source, until Restore, which brings back the memory
//   (the primary's chain with the primary) but not the picture.
// - Flip and WaitForVerticalBlank do not wait: the frame step's limiter paces the
//   DirectDraw back end, and the window thread shows frames at the display's pace.
// - Whatever reaches the primary (Flip, a blit, an unlock, a released device context,
//   a palette change) is handed to the window thread as the finished frame.
// - Video-memory surfaces take from the budget of platform/display.h and fail with
//   DDERR_OUTOFVIDEOMEMORY when it is spent.
#pragma once

#include <memory>
#include <vector>

#include "platform/opaque_runs.h"
#include "platform/pixel_layout.h"
#include "platform/win_graphics_types.h"

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NOCOLORKEY = static_cast<HRESULT>(0x887600D7u);

constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

struct DDPIXELFORMAT {
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwCaps3 = 0;
    DWORD dwCaps4 = 0;
};

struct DDSURFACEDESC2 {
    DWORD dwSize = sizeof(DDSURFACEDESC2);
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    LPVOID lpSurface = nullptr;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize = sizeof(DDBLTFX);
    DWORD dwFillColor = 0;
};

class IDirectDraw7;

class IDirectDrawPalette {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);

    const PALETTEENTRY* Entries() const { return m_Entries; }

private:
    friend class IDirectDraw7;
    explicit IDirectDrawPalette(IDirectDraw7* dd);
    ~IDirectDrawPalette();
    IDirectDraw7* m_pDD;
    ULONG m_nRef = 1;
    PALETTEENTRY m_Entries[256] = {};
};

class IDirectDrawClipper {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetHWnd(DWORD flags, HWND hWnd);
    HRESULT GetHWnd(HWND* hWnd);

private:
    friend class IDirectDraw7;
    explicit IDirectDrawClipper(IDirectDraw7* dd);
    ~IDirectDrawClipper();
    IDirectDraw7* m_pDD;
    ULONG m_nRef = 1;
    HWND m_hWnd = nullptr;
};

class IDirectDrawSurface7 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface);
    HRESULT Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags);
    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
    HRESULT Unlock(RECT* rect);
    HRESULT GetDC(HDC* hdc);
    HRESULT ReleaseDC(HDC hdc);
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetPixelFormat(DDPIXELFORMAT* format);
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
    HRESULT SetPalette(IDirectDrawPalette* palette);
    HRESULT SetClipper(IDirectDrawClipper* clipper);
    HRESULT IsLost();
    HRESULT Restore();

    // The picture (tests and the frame hand-off).
    const cPixelBuffer& Pixels() const { return *m_pPixels; }

private:
    friend class IDirectDraw7;
    friend class IDirectDrawPalette;
    IDirectDrawSurface7(IDirectDraw7* dd, DWORD caps);
    ~IDirectDrawSurface7();
    HRESULT Copy(const RECT& dst, IDirectDrawSurface7* src, const RECT& srcRect, bool bKey);
    bool IsWindowPrimary() const;
    void PresentIfPrimary();
    // The runs of the picture that differ from its colour key, made at its second
    // keyed read since it last changed (null before); dropped by every change.
    const cOpaqueRuns* OpaqueRuns();
    void DropOpaqueRuns();
    // The memory went away: any picture it held is garbage now.
    void Lose();

    IDirectDraw7* m_pDD;
    ULONG m_nRef = 1;
    DWORD m_dwCaps;
    std::shared_ptr<cPixelBuffer> m_pPixels;
    int64_t m_nVideoBytes = 0;
    bool m_bColorKey = false;
    DDCOLORKEY m_ColorKey;
    IDirectDrawPalette* m_pPalette = nullptr;
    IDirectDrawClipper* m_pClipper = nullptr;
    std::vector<IDirectDrawSurface7*> m_BackBuffers;  // a flipping primary's chain
    HDC m_hDC = nullptr;
    std::unique_ptr<cOpaqueRuns> m_pOpaqueRuns;
    int m_nKeyedReads = 0;
    bool m_bLost = false;
};

class IDirectDraw7 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags);
    HRESULT RestoreDisplayMode();
    HRESULT GetDisplayMode(DDSURFACEDESC2* desc);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void* outer);
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                          void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer);
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
    HRESULT GetMonitorFrequency(DWORD* frequency);
    HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free);
    HRESULT FlipToGDISurface();

    // The pixel layout of the display (the primary's and every new surface's).
    cPixelLayout DisplayLayout() const;

    // Tests: every video-memory surface is lost (see the rules above).
    void LoseSurfacesForTests();

private:
    friend HRESULT DirectDrawCreateEx(const void*, void**, const void*, void*);
    friend class IDirectDrawSurface7;
    friend class IDirectDrawPalette;
    IDirectDraw7() = default;
    ~IDirectDraw7() = default;

    ULONG m_nRef = 1;
    DWORD m_dwCoopFlags = 0;
    int m_nModeWidth = 0, m_nModeHeight = 0, m_nModeBpp = 0;  // set by SetDisplayMode
    IDirectDrawSurface7* m_pPrimary = nullptr;                // not owned
    std::vector<IDirectDrawSurface7*> m_Surfaces;             // every live surface, not owned
};

// Creates the device; the GUID, interface id and outer arguments are not read.
HRESULT DirectDrawCreateEx(const void* guid, void** dd, const void* iid, void* outer);
