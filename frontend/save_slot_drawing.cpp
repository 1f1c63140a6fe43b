// frontend/save_slot_drawing.cpp
// The slot list of the continue and save menus as drawn, in the second game font
// (apart from the slot files, whose reading needs no graphics).
#include "frontend/save_slot_drawing.h"

#include "graphics/fill.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "shell/checked_access.h"

void cSaveSlotInfo::FormatSaveDate(DDSURFACEDATA* dst, int x, int y) const {
    if (!m_bPresent) return;
    g_Font[1].DrawTextF(dst, x, y, "%04d/%02d/%02d %02d:%02d\n", m_Time.wYear, m_Time.wMonth, m_Time.wDay,
                        m_Time.wHour, m_Time.wMinute);
}

void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const std::vector<cSaveSlotInfo>& slots, int first,
                   int rows) {
    g_Font[1].DrawBox(dst, x, y, 320, rows * 16);
    for (int r = 0; r < rows; ++r) {
        const int ry = y + 16 * r;
        if (r != rows - 1) DDFillRect(dst, x, ry + 15, 320, 1, 240);
        if (first + r >= static_cast<int>(slots.size())) break;
        g_Font[1].DrawTextF(dst, x + 16, ry, "%d", first + r + 1);
        CheckedAt(slots, first + r).FormatSaveDate(dst, x + 64, ry);
    }
}
