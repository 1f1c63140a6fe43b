// graphics/library_core.cpp
#include "graphics/library_core.h"

#include <bit>

#include "graphics/blit.h"
#include "graphics/message_box_screen.h"
#include "graphics/scene.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "shell/frame_timing.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"

// The destructor body runs before the unique_ptr members are destroyed, so both global pointers
// are already null while the records are freed. IsDirect3D and IsDirectDraw then answer false
// instead of leading late callers to a dead record.
cGraphicsControlOwner::~cGraphicsControlOwner() {
    lpDTCon = nullptr;
    lpDDCon = nullptr;
}

namespace {

// Describes the vertex buffer of four cQuadVertex made for the back buffer. XYZRHW means positions
// are already in screen pixels, so Direct3D applies no transform. The flags must agree with the
// fields and order of cQuadVertex.
constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Fills one row of g_PixelFormat: shifts first, then the maxima, both in the order red, green,
// blue, alpha. For A1R5G5B5 the red part of a pixel is (pixel >> 10) & 31, which is why 10 goes to
// index 0 and 31 to index 4.
void SetPixelFormatSet(int set, int rs, int gs, int bs, int as, int rm, int gm, int bm, int am) {
    const int values[8] = {rs, gs, bs, as, rm, gm, bm, am};
    for (int i = 0; i < 8; ++i) g_PixelFormat[set][i] = values[i];
}

// ShowCursor changes a counter and returns its new value, and the cursor is visible while that
// value is 0 or more. One call may not be enough, so the loop runs until the counter is negative.
void HideCursor() {
    while (ShowCursor(FALSE) >= 0) {
    }
}

// Counterpart of HideCursor: raises the same counter until it reaches 0, however far below zero it
// had gone.
void ShowCursorAgain() {
    while (ShowCursor(TRUE) < 0) {
    }
}

// A name longer than the szName array is cut to fit and still ends in a zero byte. The sizeof
// works only because szName is an array in the record, not a pointer.
void SetName(DDSURFACEDATA& sd, const char* name) {
    std::snprintf(sd.szName, sizeof sd.szName, "%s", name);
}

// The 256 entries the DirectDraw palette starts with.
IDirectDrawPalette* CreateStartPalette(bool bWindow) {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
        BYTE v = static_cast<BYTE>(i);
        // On a palettized desktop Windows keeps the first and last ten colours for itself.
        // PC_EXPLICIT makes the entry refer to the hardware palette index held in its red byte, so
        // entry 250 simply means system colour 250. The entries between are the game's own: entry
        // 100 starts as red 100, green 100, blue 0.
        if (bWindow && (i < 10 || i >= 246))
            entries[i] = PALETTEENTRY{v, 0, 0, PC_EXPLICIT};
        else
            entries[i] = PALETTEENTRY{v, v, 0, PC_RESERVED};
    }
    // Full screen has no system colours to keep, so entry 0 is an ordinary colour and becomes pure
    // blue. In a window entry 0 is an explicit index and must keep its blue byte at 0.
    if (!bWindow) entries[0].peBlue = 255;
    IDirectDrawPalette* palette = nullptr;
    // DDPCAPS_ALLOW256 lets all 256 entries be defined; without it DirectDraw keeps entries 0 and
    // 255 as black and white.
    if (FAILED(g_lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr)))
        return nullptr;
    return palette;
}

}  // namespace

int DDGetDDIVersion() {
    return 9;
}

// Stores the settings in globals, then starts one back end: Direct3D if bD3D is set, otherwise
// DirectDraw in full screen (nWindowMode 0) or in a window. The globals must come first because
// the start-up functions read g_nWindowMode, g_bVSync and the refresh settings from them. On
// failure it returns false before the active and done flags are set.
bool DDInit(int bD3D, HWND hWnd, int width, int height, int bpp, int bVSync, int nWindowMode,
            int nBackBufferMode, int nRefreshRate, int bUseRefreshRate, DDSURFACEDATA* lpSurfaceTable,
            DDLOADDATA* lpBitmapLoadTable, int nTableCount, int) {
    g_hDDWnd = hWnd;
    g_nScreenWidth = width;
    g_nScreenHeight = height;
    g_nBpp = bpp;
    // Whole bytes per pixel: 16 gives 2 and 32 gives 4.
    g_nBytePerPixel = bpp / 8;
    g_bVSync = bVSync;
    g_nWindowMode = nWindowMode;
    g_nBackBufferMode = nBackBufferMode;
    g_nRefreshRate = nRefreshRate;
    g_bUseRefreshRate = bUseRefreshRate;
    g_lpSurfaceTable = lpSurfaceTable;
    g_lpBitmapLoadTable = lpBitmapLoadTable;
    g_nSurfaceTableCount = nTableCount;
    ReportLogEc("VSync : %d", bVSync);
    // The frame statistics learn through this callback whether Direct3D runs, so the answer
    // follows the control record as it comes and goes.
    cFrameStatsHooks hooks;
    hooks.pfnDirect3DActive = IsDirect3D;
    SetFrameStatsHooks(hooks);
    DisplaySetFullScreen(nWindowMode == 0);

    if (bD3D) {
        if (!DDInitD3D(hWnd, width, height, bpp, nBackBufferMode)) return false;
    } else {
        // A repeated start releases the earlier one before the new control record
        // exists (releasing after would free the record just made).
        if (nWindowMode == 0) {
            if (g_bDDInitDone) DDShutdown();
        } else {
            // The display mode has to be restored before DDEnd, which releases g_lpDD and sets it
            // to null.
            if (g_lpDD) g_lpDD->RestoreDisplayMode();
            if (g_bDDInitDone) DDEnd();
        }
        // The record must exist before the start-up functions run, since its presence is what
        // makes IsDirectDraw true. The owner keeps it alive; lpDDCon is only a view of it.
        g_GraphicsControlOwner.pDDCon = std::make_unique<DDCONDATA>();
        lpDDCon = g_GraphicsControlOwner.pDDCon.get();
        int code = nWindowMode == 0 ? DDInitFullScreen(hWnd, width, height, bpp, nBackBufferMode)
                                    : DDInitWindow(hWnd);
        if (!DDCheckInitError(code)) return false;
    }
    g_bDDActive = 1;
    g_bDDInitDone = 1;
    // Boxes shown while the game holds the full screen go through the library.
    SetFullScreenBox(nWindowMode == 0 ? DDMesBox : nullptr);
    return true;
}

// Sets the fixed state for drawing flat sprites. Culling is off, so a mirrored quad still shows;
// depth testing is off, so the order of drawing decides what lies on top. The blend weighs the
// source by its alpha and the target by the rest: alpha 255 replaces the pixel, alpha 0 leaves it
// unchanged.
void DDSetRenderStates() {
    if (!lpDevice) return;
    lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    lpDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        lpDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        lpDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        // Point filtering takes the nearest texel, so neighbouring texels are never mixed into a
        // sprite's edges.
        lpDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        lpDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
}

// Builds the Direct3D back end in dependent steps: the control record, the presentation settings,
// the device, then the screen-sized surfaces. It returns 1 for success and 0 for failure, the
// reverse of DDInitFullScreen and DDInitWindow, where 0 is success.
int DDInitD3D(HWND hWnd, int width, int height, int bpp, int nBackBufferMode) {
    int ddi = DDGetDDIVersion();
    if (ddi < 9) {
        ReportLogEc(
            "\x83r\x83"
            "f\x83I\x83J\x81[\x83h\x82\xCC\x83h\x83\x89\x83"
            "C\x83o\x82\xAA"
            "DirectX9\x82\xF0\x83T\x83|"
            "\x81[\x83g\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81I %d",  // ビデオカードのドライバがDirectX9をサポートしていません！
                                                                                   // %d
            ddi);
        return 0;
    }
    g_lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_lpD3D) {
        ReportLogEc(
            "\x83r\x83"
            "f\x83I\x83J\x81[\x83h\x82\xAA"
            "DirectX9\x82\xF0\x83T\x83|\x81[\x83g\x82\xB5\x82\xC4\x82\xA2"
            "\x82\xDC\x82\xB9\x82\xF1\x81I");  // ビデオカードがDirectX9をサポートしていません！
        return 0;
    }
    // From here IsDirect3D is true. The record has to exist before the DDReset calls below, which
    // do nothing without it, and before the caps and formats are stored in it.
    g_GraphicsControlOwner.pDTCon = std::make_unique<DTCONDATA>();
    lpDTCon = g_GraphicsControlOwner.pDTCon.get();

    D3DPRESENT_PARAMETERS pp;
    if (g_nWindowMode) {
        pp.Windowed = TRUE;
        // With a size of 0 in windowed mode, Direct3D takes the back buffer size from the client
        // area of the window.
        pp.BackBufferWidth = pp.BackBufferHeight = 0;
        pp.FullScreen_RefreshRateInHz = 0;
        if (g_bVSync) {
            // Only a desktop that already runs at 60 Hz passes: the mode is never changed.
            DEVMODEA mode;
            mode.dmFields = DM_DISPLAYFREQUENCY;
            mode.dmDisplayFrequency = 60;
            // CDS_TEST only asks whether the mode would be accepted and changes nothing. A refusal
            // here is logged, and the measured rate below still decides about vertical sync.
            if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) {
                ReportLogEc("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
            } else if (LONG r = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN); r != DISP_CHANGE_SUCCESSFUL) {
                ReportLogEc("ChangeDisplaySettings Err = %x", static_cast<unsigned>(r));
            }
            D3DDISPLAYMODE display;
            g_lpD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &display);
            ReportLogEc("RefreshRate : %d", static_cast<int>(display.RefreshRate));
            // Any rate other than 60 switches vertical sync off. On a 75 Hz desktop g_bVSync
            // becomes 0, and DDPresent then paces the frames with its own limiter.
            if (display.RefreshRate != 60) {
                g_bVSync = 0;
                ReportLogEc(
                    "\x83\x8A\x83t\x83\x8C\x83"
                    "b\x83V\x83\x85\x83\x8C\x81[\x83g\x82\xCC\x95\xCF\x8DX\x82\xC9\x8E\xB8\x94s"
                    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I\x90\x82\x92\xBC\x93\xAF\x8A\xFA\x82\xAA\x96\xB3"
                    "\x8C\xF8\x82\xC9"
                    "\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81I");  // リフレッシュレートの変更に失敗しました！垂直同期が無効になります！
            }
        }
    } else {
        pp.Windowed = FALSE;
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.FullScreen_RefreshRateInHz = 60;
    }
    // Must follow the refresh check above, which may have cleared g_bVSync. The default interval
    // waits for the vertical refresh; the immediate one presents at once.
    pp.PresentationInterval = g_bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

    lpDTCon->nAdapter = D3DADAPTER_DEFAULT;
    lpDTCon->devType = D3DDEVTYPE_HAL;
    if (FAILED(g_lpD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &lpDTCon->caps)))
        EcLog("GetDeviceCaps Err");
    // The caps bit reports that alpha blending works in full screen together with flip or discard.
    // Where it is absent, the copy swap effect is used instead.
    pp.SwapEffect = (lpDTCon->caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD
                                                                                      : D3DSWAPEFFECT_COPY;
    lpDTCon->bPow2 = (lpDTCon->caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    lpDTCon->bSquareOnly = (lpDTCon->caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    lpDTCon->bDynamicTextures = (lpDTCon->caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;

    // Chooses the formats and the matching shift tables: set 0 describes the back buffer, set 1
    // the surfaces. The two differ in 16-bit full screen, where the back buffer is 5-6-5 (green
    // maximum 63, no alpha) while textures are 1-5-5-5 and keep one alpha bit.
    if (bpp == 16) {
        lpDTCon->fmtTexture = D3DFMT_A1R5G5B5;
        SetPixelFormatSet(1, 10, 5, 0, 15, 31, 31, 31, 1);
        if (g_nWindowMode) {
            lpDTCon->fmtBackBuffer = D3DFMT_A1R5G5B5;
            SetPixelFormatSet(0, 10, 5, 0, 15, 31, 31, 31, 1);
        } else {
            lpDTCon->fmtBackBuffer = D3DFMT_R5G6B5;
            SetPixelFormatSet(0, 11, 5, 0, 16, 31, 63, 31, 0);
        }
    } else if (bpp == 32) {
        lpDTCon->fmtBackBuffer = D3DFMT_X8R8G8B8;
        lpDTCon->fmtTexture = D3DFMT_A8R8G8B8;
        SetPixelFormatSet(1, 16, 8, 0, 24, 255, 255, 255, 255);
    } else {
        // Only 16 and 32 bits are supported here; any other depth, 8 included, ends the start
        // before a device is made.
        return 0;
    }

    pp.BackBufferFormat = lpDTCon->fmtBackBuffer;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = 0;
    pp.EnableAutoDepthStencil = FALSE;
    // Without this flag Direct3D does not allow the back buffer to be locked for direct pixel
    // access.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.hDeviceWindow = hWnd;
    // CreateDevice may write into the structure it is given, so each attempt works on a fresh
    // copy. The untouched pp is what the control record keeps afterwards.
    D3DPRESENT_PARAMETERS tried = pp;
    if (SUCCEEDED(g_lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &tried, &lpDevice))) {
        ReportLogEc("Device HAL-HARD");
    } else if (tried = pp;
               SUCCEEDED(g_lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd,
                                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &tried, &lpDevice))) {
        ReportLogEc("Device HAL-SOFT");
    } else {
        EcLog("CreateDevice Err");
        return 0;
    }
    ReportLogEc("%s", lpDTCon->fmtBackBuffer == D3DFMT_X8R8G8B8 ? "X8R8G8B8"
                      : lpDTCon->fmtBackBuffer == D3DFMT_R5G6B5 ? "R5G6B5"
                                                                : "A1R5G5B5");
    lpDTCon->d3dpp = pp;

    DDSetRenderStates();
    DDResetDiffuse();
    DDResetColorOp();
    DDResetAlphaOp();

    // BackBuffer wraps the surface the device already owns instead of creating one, so its fields
    // are filled by hand. The texture size equals the picture size, as nothing was rounded up.
    DDAllocSurfacePart(&BackBuffer);
    DTDATA* dt = BackBuffer.lpDT;
    BackBuffer.nWidth = BackBuffer.nTexWidth = width;
    BackBuffer.nHeight = BackBuffer.nTexHeight = height;
    BackBuffer.bSystemMemory = 0;
    SetName(BackBuffer, "BackBuffer");
    dt->bColorKey = 0;
    dt->bRenderTarget = 1;
    dt->nMemoryType = DTMEMORYTYPE_VIDEO_RT;
    // Room for the four corners of one quad. Buffers in the managed pool are kept by Direct3D
    // across a device reset and need no rebuilding.
    HRESULT hr = lpDevice->CreateVertexBuffer(4 * sizeof(cQuadVertex), D3DUSAGE_WRITEONLY, kQuadFVF,
                                              D3DPOOL_MANAGED, &dt->lpVertexBuffer, nullptr);
    if (FAILED(hr)) {
        ReportLogEc("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    // GetBackBuffer adds a reference to the surface, so it has to be released again; a device
    // cannot be reset while one is held.
    if (FAILED(lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &dt->lpSurface))) return 0;
    dt->lpSurface->GetDesc(&dt->desc);
    // ID 0 belongs to the back buffer, and the counter for later surfaces therefore starts at 1.
    dt->nID = 0;
    lpDTCon->nNextID = 1;

    // In a fresh record bVirBackBuffer is 0, so this call copies nothing. It sets lpTargetSD to
    // VirBackBuffer, which is created just below.
    DDSetVirBackBuffer(FALSE);
    if (!DDCreateSurface(&VirBackBuffer, BackBuffer.nWidth, BackBuffer.nHeight, FALSE, FALSE,
                         DTMEMORYTYPE_VIDEO_RT, FALSE, FALSE))
        return 0;
    SetName(VirBackBuffer, "VirBackBuffer");
    if (!DDCreateSurface(&WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, FALSE, FALSE, DTMEMORYTYPE_VIDEO_RT,
                         FALSE, FALSE))
        return 0;
    SetName(WorkSD, "WorkSD");
    if (!g_nWindowMode) HideCursor();
    return 1;
}

// Starts DirectDraw with exclusive use of the screen: cooperative level, display mode, flipping
// chain, work surface, palette. Each step needs the one before it. It returns 0 on success or the
// code of the step that failed, which DDCheckInitError turns into a log line.
int DDInitFullScreen(HWND hWnd, int width, int height, int bpp, int nBackBufferMode) {
    PrimarySD.nWidth = BackBuffer.nWidth = DDWorkSD.nWidth = width;
    PrimarySD.nHeight = BackBuffer.nHeight = DDWorkSD.nHeight = height;
    DDWorkSD.bSystemMemory = 1;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_lpDD), nullptr, nullptr))) {
        ReportLogEc("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    if (FAILED(g_lpDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT))) {
        ReportLogEc("SetCooperativeLevel Err");
        return SETCOOPLEVEL_ERR;
    }
    // Starting from a failure code makes the second call run both when no refresh rate was asked
    // for and when the requested rate was refused. A rate of 0 leaves the choice to the driver.
    HRESULT hr = E_FAIL;
    if (g_bUseRefreshRate) hr = g_lpDD->SetDisplayMode(width, height, bpp, g_nRefreshRate, 0);
    if (FAILED(hr)) hr = g_lpDD->SetDisplayMode(width, height, bpp, 0, 0);
    if (FAILED(hr)) {
        ReportLogEc("SetDisplayMode Err");
        return SETDISPLAYMODE_ERR;
    }
    DDAllocSurfacePart(&PrimarySD);
    DDAllocSurfacePart(&BackBuffer);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // Mode 1 gives double buffering with one back buffer; any other value gives two, that is
    // triple buffering.
    desc.dwBackBufferCount = nBackBufferMode == 1 ? 1 : 2;
    if (FAILED(g_lpDD->CreateSurface(&desc, &PrimarySD.lpDDS->lpDDSurface, nullptr))) {
        ReportLogEc("Primary CreateSurface Err");
        return CREATESURFACE_ERR;
    }
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer was created together with the primary surface as part of the flipping chain,
    // so it is fetched from there rather than created separately.
    if (FAILED(PrimarySD.lpDDS->lpDDSurface->GetAttachedSurface(&caps, &BackBuffer.lpDDS->lpDDSurface))) {
        ReportLogEc("GetAttachedSurface Err");
        return GETATTACHEDSURFACE_ERR;
    }
    PrimarySD.nTexWidth = BackBuffer.nTexWidth = width;
    PrimarySD.nTexHeight = BackBuffer.nTexHeight = height;
    if (!DDCreateSurface(&DDWorkSD, width, height, FALSE, TRUE)) return CREATESURFACE_ERR;
    g_lpDDPalette = CreateStartPalette(false);
    if (!g_lpDDPalette) {
        ReportLogEc("CreatePalette Err");
        return CREATEPALETTE_ERR;
    }
    // The palette is created at every depth but attached only at 8 bits. Deeper modes carry colour
    // in the pixels, so their channel shifts are read instead.
    if (bpp > 8) {
        DDGetMaskShifts(1);
    } else if (FAILED(PrimarySD.lpDDS->lpDDSurface->SetPalette(g_lpDDPalette))) {
        ReportLogEc("SetPalette Err");
        return SETPALETTE_ERR;
    }
    HideCursor();
    return 0;
}

// Starts DirectDraw beside other windows. The display mode stays as it is, the sizes come from the
// client area, and the return codes follow the same rule as in DDInitFullScreen.
int DDInitWindow(HWND hWnd) {
    int cw = 0, ch = 0;
    DisplayClientSize(cw, ch);
    // The game window's client area is the whole picture the window shows.
    g_rcClient = RECT{0, 0, cw, ch};
    PrimarySD.nWidth = BackBuffer.nWidth = DDWorkSD.nWidth = cw;
    PrimarySD.nHeight = BackBuffer.nHeight = DDWorkSD.nHeight = ch;
    DDWorkSD.bSystemMemory = 1;
    // In a window the primary surface has the desktop's format, so this depth, not the requested
    // one, decides below between masks and palette.
    g_nDesktopBpp = DisplayDesktopBpp();
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_lpDD), nullptr, nullptr))) {
        ReportLogEc("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    if (FAILED(g_lpDD->SetCooperativeLevel(hWnd, DDSCL_NORMAL))) {
        ReportLogEc("SetCooperativeLevel Err");
        return SETCOOPLEVEL_ERR;
    }
    DDAllocSurfacePart(&PrimarySD);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(g_lpDD->CreateSurface(&desc, &PrimarySD.lpDDS->lpDDSurface, nullptr))) {
        ReportLogEc("Primary CreateSurface Err");
        return CREATESURFACE_ERR;
    }
    // A windowed primary surface cannot flip, so the back buffer is a separate surface of client
    // size whose picture has to be copied to the screen.
    if (!DDCreateSurface(&BackBuffer, cw, ch, FALSE, FALSE)) return CREATESURFACE_ERR;
    if (!DDCreateSurface(&DDWorkSD, cw, ch, FALSE, TRUE)) return CREATESURFACE_ERR;
    g_lpDDPalette = CreateStartPalette(true);
    if (!g_lpDDPalette) {
        ReportLogEc("CreatePalette Err");
        return CREATEPALETTE_ERR;
    }
    if (g_nDesktopBpp > 8) {
        DDGetMaskShifts(1);
    } else if (FAILED(PrimarySD.lpDDS->lpDDSurface->SetPalette(g_lpDDPalette))) {
        ReportLogEc("SetPalette Err");
        return SETPALETTE_ERR;
    }
    // The clipper follows the window and limits blits to the primary surface to its visible part.
    // Without it, drawing would cover other windows lying on top.
    if (FAILED(g_lpDD->CreateClipper(0, &g_lpClipper, nullptr))) {
        ReportLogEc("CreateClipper Err");
        return CLIPPER_ERR;
    }
    if (FAILED(g_lpClipper->SetHWnd(0, hWnd))) {
        ReportLogEc("SetHWnd Err");
        return SETHWND_ERR;
    }
    if (FAILED(PrimarySD.lpDDS->lpDDSurface->SetClipper(g_lpClipper))) {
        ReportLogEc("SetClipper Err");
        return SETCLIPPER_ERR;
    }
    ShowCursorAgain();
    return 0;
}

// Returns true when the start may go on. Code 0 means success and has no name; every code the two
// DirectDraw start-up functions return on failure has one, which is logged before false is
// returned. The position in the table is the code itself, so 10 finds CLIPPER_ERR.
bool DDCheckInitError(int code) {
    static const char* const kNames[13] = {nullptr,
                                           "CREATEEX_ERR",
                                           "SETCOOPLEVEL_ERR",
                                           "SETDISPLAYMODE_ERR",
                                           "CREATESURFACE_ERR",
                                           "GETATTACHEDSURFACE_ERR",
                                           "CREATEPALETTE_ERR",
                                           "SETPALETTE_ERR",
                                           nullptr,
                                           nullptr,
                                           "CLIPPER_ERR",
                                           "SETHWND_ERR",
                                           "SETCLIPPER_ERR"};
    if (code > 0 && code < 13 && kNames[code]) {
        EcLogPuts(kNames[code]);
        return false;
    }
    return true;
}

// Reads the colour masks of the primary surface and writes the shifts and maxima of red, green and
// blue into the given set. The alpha entries, 3 and 7, stay as they were. Without a primary
// surface or with a set other than 0 or 1 nothing happens.
void DDGetMaskShifts(int nSet) {
    if (nSet < 0 || nSet > 1 || !PrimarySD.lpDDS || !PrimarySD.lpDDS->lpDDSurface) return;
    DDPIXELFORMAT format;
    PrimarySD.lpDDS->lpDDSurface->GetPixelFormat(&format);
    const DWORD masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
    for (int i = 0; i < 3; ++i) {
        // The shift is the number of zero bits below the mask. For a green mask of 0x07E0 that is
        // 5, and 0x07E0 >> 5 gives the maximum 63. An empty mask, as in a palettized format, gets
        // the bit count as its shift and 0 as its maximum, which also avoids shifting by the full
        // 32 bits.
        int shift = masks[i] ? std::countr_zero(masks[i]) : static_cast<int>(format.dwRGBBitCount);
        g_PixelFormat[nSet][i] = shift;
        g_PixelFormat[nSet][4 + i] = masks[i] ? static_cast<int>(masks[i] >> shift) : 0;
    }
}

// Ends whichever back end is running. Each half is guarded by its own interface pointer and clears
// it at the end, so a second call skips both and only resets the active flag and the box hook.
void DDEnd() {
    if (g_lpDD) {
        // Surfaces go before the object that created them. The table itself belongs to the caller:
        // its entries are released, the array is not freed.
        if (g_lpSurfaceTable)
            for (int i = 0; i < g_nSurfaceTableCount; ++i) DDReleaseSurface(&g_lpSurfaceTable[i]);
        if (g_lpClipper) g_lpClipper->Release();
        if (g_lpDDPalette) g_lpDDPalette->Release();
        g_lpClipper = nullptr;
        g_lpDDPalette = nullptr;
        DDReleaseSurface(&BackBuffer);
        DDReleaseSurface(&PrimarySD);
        DDReleaseSurface(&DDWorkSD);
        // Release returns the number of references left, so anything but 0 means that something
        // still holds the DirectDraw object.
        if (g_lpDD->Release() != 0) {
            // 解放漏れがあります: the platform's box, as the library's own is going away.
            const char kLeak[] = "\x89\xF0\x95\xFA\x98R\x82\xEA\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
            ReportFailure(kLeak);
            MessageBoxA(nullptr, kLeak, "DirectDraw", MB_ICONERROR);
        }
        g_GraphicsControlOwner.pDDCon.reset();
        g_lpDD = nullptr;
        lpDDCon = nullptr;
    }
    if (g_lpD3D) {
        if (g_lpSurfaceTable)
            for (int i = 0; i < g_nSurfaceTableCount; ++i) DDReleaseSurface(&g_lpSurfaceTable[i]);
        DDReleaseSurface(&WorkSD);
        DDReleaseSurface(&VirBackBuffer);
        DDReleaseSurface(&BackBuffer);
        // The device goes after all its surfaces and before the Direct3D object that made it. The
        // control record is dropped last, so IsDirect3D stays true while the surfaces are being
        // released.
        if (lpDevice) lpDevice->Release();
        g_lpD3D->Release();
        g_GraphicsControlOwner.pDTCon.reset();
        lpDevice = nullptr;
        g_lpD3D = nullptr;
        lpDTCon = nullptr;
    }
    g_bDDActive = 0;
    // Later message boxes must no longer be routed to DDMesBox, which draws through the library
    // that has just ended.
    SetFullScreenBox(nullptr);
}

void DDShutdown() {
    DDEnd();
}

void DDSetVirBackBuffer(BOOL bOn) {
    if (!IsDirect3D()) return;
    // When the virtual buffer is being switched off, the picture drawn so far exists only there,
    // so it is copied to the real back buffer before the flag changes.
    if (lpDTCon->bVirBackBuffer && !bOn && DDSurfaceUsable(&VirBackBuffer))
        DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    lpDTCon->bVirBackBuffer = bOn;
    // As the frame code expects: on selects BackBuffer, off selects VirBackBuffer.
    lpDTCon->lpTargetSD = bOn ? &BackBuffer : &VirBackBuffer;
    // The target may not have been created yet, as during start-up, so it is bound only when
    // usable.
    if (DDSurfaceUsable(lpDTCon->lpTargetSD)) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

// Lets a drawing call replace its own target: a pointer to BackBuffer becomes VirBackBuffer while
// the virtual buffer is on. Returns 1 if the pointer was changed; other surfaces pass through
// untouched with 0.
int DDRedirectBackBuffer(DDSURFACEDATA** ppSD) {
    if (!UsesVirtualBackBuffer() || !ppSD || *ppSD != &BackBuffer) return 0;
    *ppSD = &VirBackBuffer;
    return 1;
}

// Copies the whole source to the top left corner of the target as one unkeyed blit. The flag marks
// the copy for the code called meanwhile and is cleared once the blit is done.
void DDCopyVirBackBuffer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
    if (!IsDirect3D() || !lpSrc) return;
    lpDTCon->bCopyingVirBackBuffer = 1;
    // The alpha stage is off for this blit. Afterwards it returns to the default operation, not to
    // the one set before, so a caller with its own alpha operation must set it again.
    lpDTCon->dwAlphaOp = D3DTOP_DISABLE;
    DDBltFast(lpDst, 0, 0, lpSrc->nWidth, lpSrc->nHeight, lpSrc, 0, 0, 0);
    DDResetAlphaOp();
    lpDTCon->bCopyingVirBackBuffer = 0;
}

// Finishes a Direct3D frame: virtual buffer to back buffer, frame pacing, end of scene, present.
// Without a Direct3D device it does nothing and returns 1, so 0 stands for a lost device alone.
int DDPresent(unsigned a, int b, const void* c) {
    if (!IsDirect3D() || !lpDevice) return 1;
    if (lpDTCon->bVirBackBuffer) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    // With vertical sync Present itself waits. Without it the limiter is asked until it lets the
    // frame through, sleeping a millisecond between tries so the wait does not take up a whole
    // processor core.
    if (!g_bVSync) {
        while (!FrameLimitAndStats(a, b, c)) Sleep(1);
    }
    // Direct3D requires the scene to be closed before Present.
    DDEndScene();
    HRESULT hr = lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
    // 0 for a lost device: the frame step hands it to the restore on the window thread.
    return hr == D3DERR_DEVICELOST ? 0 : 1;
}

// Sets the colour for the quads that follow. It stays in force until changed or reset, and the
// call is ignored when Direct3D is not running; the colour and alpha operations below behave the
// same way.
void DDSetDiffuse(DWORD dwDiffuse) {
    if (IsDirect3D()) lpDTCon->dwDiffuse = dwDiffuse;
}
void DDResetDiffuse() {
    // Opaque white is neutral: multiplied with a texture under the default colour operation, it
    // leaves the texture's colours unchanged.
    if (IsDirect3D()) lpDTCon->dwDiffuse = 0xFFFFFFFFu;
}
void DDSetColorOp(DWORD dwColorOp) {
    if (IsDirect3D()) lpDTCon->dwColorOp = dwColorOp;
}
void DDResetColorOp() {
    if (IsDirect3D()) lpDTCon->dwColorOp = D3DTOP_MODULATE;
}
void DDSetAlphaOp(DWORD dwAlphaOp) {
    if (IsDirect3D()) lpDTCon->dwAlphaOp = dwAlphaOp;
}
void DDResetAlphaOp() {
    // The default takes the first alpha argument alone, so the second one has no effect until
    // another operation is set.
    if (IsDirect3D()) lpDTCon->dwAlphaOp = D3DTOP_SELECTARG1;
}
