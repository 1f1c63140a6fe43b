// graphics/frame_present.cpp
#include "graphics/frame_present.h"

#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/palette_effects.h"

void DDPaintBackBuffer() {
    if (lpDDCon && PrimarySD.lpDDS && BackBuffer.lpDDS)
        PrimarySD.lpDDS->lpDDSurface->Blt(&g_rcClient, BackBuffer.lpDDS->lpDDSurface, nullptr, DDBLT_WAIT,
                                          nullptr);
}

// In full screen a failed Direct3D present is still reported as 1, so the caller can see a failure
// only in a window.
int DDPresentFrame(int nFps, int bNoVBlankWait) {
    if (IsDirect3D()) {
        const int result = DDPresent(static_cast<unsigned>(nFps), 0, nullptr);
        return result == 0 && g_nWindowMode != 0 ? 0 : 1;
    }
    if (!lpDDCon || !PrimarySD.lpDDS || !BackBuffer.lpDDS) return 1;
    if (g_nWindowMode != 0) {
        // The wait ends as the blanking period begins, so the copy that follows starts before the
        // beam draws the picture again.
        if (!bNoVBlankWait && g_lpDD) g_lpDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        DDPaintBackBuffer();
    } else if (!g_bBltPresent && !bNoVBlankWait) {
        // Flip exchanges the two surfaces' memory, so the back buffer does not keep the frame just
        // drawn.
        PrimarySD.lpDDS->lpDDSurface->Flip(nullptr, DDFLIP_WAIT);
    } else {
        DDBltFast(&PrimarySD, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
    }
    return 1;
}

void DDClearBackBuffer() {
    if (IsDirect3D()) {
        DDFillSurfaceD3D(&BackBuffer, 0xFF000000u);
    } else if (lpDDCon) {
        DDFillSurface(&BackBuffer, 0);
    }
}

void DDCyclePalette() {
    BYTE* palette = reinterpret_cast<BYTE*>(g_ScreenPalette);
    // The groups are 208..211, 212..215 and so on up to 236..239. Each is turned in place in
    // g_ScreenPalette, so the next call carries on from this one's result.
    for (int first = 208; first < 240; first += 4) DDRotatePalette(palette, first, first + 3, 1, 0, palette);
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 208, 32, &g_ScreenPalette[208]);
}

void DDRealizePalette() {
    if (g_lpDDPalette && PrimarySD.lpDDS) PrimarySD.lpDDS->lpDDSurface->SetPalette(g_lpDDPalette);
}
