// graphics/library_state.cpp
// The graphics library's state. The game's objects (the fonts, the surface tables) may
// still release into it while they are destroyed at exit, so what has a destructor is
// built before them and torn down after them.
#include "graphics/batch.h"
#include "graphics/colour_blits.h"
#include "graphics/fade.h"
#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "platform/init_order.h"

// The back-end records and their owner (which clears both pointers at exit), the
// library's settings, the screen surfaces, the surface list and the palettes.
DTCONDATA* lpDTCon = nullptr;
DDCONDATA* lpDDCon = nullptr;
cGraphicsControlOwner g_GraphicsControlOwner INIT_ORDER_GRAPHICS;
int g_nScreenWidth = 0, g_nScreenHeight = 0, g_nBpp = 0, g_nBytePerPixel = 0, g_nWindowMode = 0;
int g_nBackBufferMode = 0, g_bVSync = 0, g_nRefreshRate = 0, g_bUseRefreshRate = 0, g_nSurfaceTableCount = 0;
int g_bDDActive = 0, g_nDesktopBpp = 0, g_bBltPresent = 0;
BYTE g_bDDInitDone = 0;
HWND g_hDDWnd = nullptr;
DDSURFACEDATA* g_lpSurfaceTable = nullptr;
DDLOADDATA* g_lpBitmapLoadTable = nullptr;
IDirectDraw7* g_lpDD = nullptr;
IDirect3D9* g_lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
IDirectDrawClipper* g_lpClipper = nullptr;
IDirectDrawPalette* g_lpDDPalette = nullptr;
RECT g_rcClient;
DWORD g_dwColorKey = 0;
int g_PixelFormat[2][8] = {};
DDSURFACEDATA BackBuffer{}, VirBackBuffer{}, WorkSD{}, PrimarySD{}, DDWorkSD{};
std::list<DDSURFACEDATA*> g_SurfaceList INIT_ORDER_GRAPHICS;
PALETTEENTRY g_Palette[256];
PALETTEENTRY g_ScreenPalette[256];
// The Direct3D batches (they free their buffers at exit) and the fade angles, resting
// at 90 (out) and 0 (in).
cSpriteBatch g_SpriteBatch INIT_ORDER_GRAPHICS;
cFillBatch g_FillBatch INIT_ORDER_GRAPHICS;
double g_dFadeOutAngleD3D = 90.0, g_dFadeOutAngleDD = 90.0;
double g_dFadeInAngleD3D = 0.0, g_dFadeInAngleDD = 0.0;
// The 8-bit blend table, filled from the project's table file at start.
BYTE g_BlendTable[65536];
// The font list outlives the game's fonts, which leave it when released.
std::list<Font*> g_FontList INIT_ORDER_GRAPHICS;
