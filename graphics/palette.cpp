// graphics/palette.cpp
#include "graphics/palette.h"

#include <algorithm>

#include "graphics/library_core.h"
#include "graphics/palette_effects.h"
#include "platform/gdi_bitmap.h"

bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int) {
    if (!palette || !file) return false;
    HANDLE handle = LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    const cBitmapImage* image = BitmapImageOf(static_cast<HGDIOBJ>(handle));
    if (!image) return false;
    const bool indexedScreen = !IsDirect3D() && g_nBpp == 8;
    // The colour table is skipped on a DirectDraw screen of more than 8 bits, where the entries
    // come from the read-back below.
    if (image->nBitCount == 8 && (IsDirect3D() || indexedScreen)) {
        // A short colour table fills only the entries it has.
        const int count = std::min<int>(256, static_cast<int>(image->ColorTable.size()));
        for (int i = 0; i < count; ++i) {
            const RGBQUAD& q = image->ColorTable[i];
            BYTE flags = 255;
            // Entries 0 to 9 and 246 to 255 refer to hardware palette slots; 10 to 245 are marked
            // as free for animation.
            if (indexedScreen) flags = (i < 10 || i >= 246) ? PC_EXPLICIT : PC_RESERVED;
            palette[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, flags};
        }
    }
    DeleteObject(static_cast<HGDIOBJ>(handle));
    if (g_nBpp == 8) {
        // All 256 entries are sent, so any that the file did not fill go out with the values the
        // caller's array already held.
        if (indexedScreen && g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, palette);
    } else if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
        // The file is loaded a second time at the screen's depth, and colours read from that
        // picture replace those from the table.
        DDSURFACEDATA temp{};
        if (DDCreateSurfaceFromFile(&temp, file, FALSE, g_nBpp, TRUE, DTMEMORYTYPE_SYSTEM, FALSE, nullptr, 0,
                                    0, FALSE) == 0)
            DDSetPalette_UnPal(reinterpret_cast<BYTE*>(palette), &temp);
        DDReleaseSurface(&temp);
    }
    return true;
}
