// frontend/hbt_palette.cpp
#include "frontend/hbt_palette.h"

#include <cstring>
#include <string>

#include "graphics/colour_blits.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/palette_effects.h"
#include "play/surface_table.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"
#include "shell/text_util.h"

// Loads a numbered blend table and rebuilds the 256-colour palette in memory before handing it to
// the screen. The blend table is read first, so when the palette then fails to load, the new table
// already stands in g_BlendTable. Indices 0 to 11 rotate entries 16 to 207 by whole groups of 16,
// and 12 to 23 repeat one group over that same range.
int LoadHbtPalette(int index) {
    if (!IsDirectDraw() || g_nBpp != 8) return 1;
    std::string digits;
    FormatPaddedInt(digits, index, 2, 1, 0);
    const std::string path = "bmp\\hbt\\hbt" + digits + ".dat";
    if (!DDLoadBlendTable(g_BlendTable, path.c_str())) {
        // %s の読み込みに失敗！
        ErrorBoxF("%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x81\x49",
                  path.c_str());
        return 0;
    }
    if (!DDLoadPaletteFromFile(g_Palette, g_BitmapLoad[0].szFileName, 0)) {
        EcLogPuts("DDLoadPaletteFromFile\x8E\xB8\x94\x73");  // DDLoadPaletteFromFile失敗
        return 0;
    }
    BYTE* palette = reinterpret_cast<BYTE*>(g_Palette);
    if (index < 12) {
        DDRotatePalette(palette, 16, 207, index * 16, 0, palette);
    } else if (index <= 23) {
        // Index 12 picks the group at 16 and index 23 the one at 192. The group is copied out
        // first because the loop overwrites its source too.
        const int source = (index - 11) * 16;
        PALETTEENTRY group[16];
        std::memcpy(group, &g_Palette[source], sizeof group);
        for (int first = 16; first <= 192; first += 16) std::memcpy(&g_Palette[first], group, sizeof group);
    }
    std::memcpy(g_ScreenPalette, g_Palette, sizeof g_ScreenPalette);
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 255, g_ScreenPalette);
    return 1;
}
