// frontend/save_slot_drawing.cpp
// The slot list of the continue and save menus as drawn, in the second game font
// (apart from the slot files, whose reading needs no graphics).
#include "frontend/save_slot_drawing.h"

#include "graphics/fill.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "shell/checked_access.h"

namespace {

// "yyyy/mm/dd hh:mm" of the slot's save, when the slot is present.
void DrawSaveDate(const cSaveSlotInfo& slot, DDSURFACEDATA* dst, int x, int y) {
    if (!slot.m_bPresent) return;
    const SYSTEMTIME& t = slot.m_Time;
    g_Font[1].DrawTextF(dst, x, y, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                        t.wMinute);
}

}  // namespace

void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const std::vector<cSaveSlotInfo>& slots, int first,
                   int rows) {
    g_Font[1].DrawBox(dst, x, y, 320, rows * 16);
    for (int r = 0; r < rows; ++r) {
        const int ry = y + 16 * r;
        if (r != rows - 1) DDFillRect(dst, x, ry + 15, 320, 1, 240);
        if (first + r >= static_cast<int>(slots.size())) break;
        g_Font[1].DrawTextF(dst, x + 16, ry, "%d", first + r + 1);
        DrawSaveDate(CheckedAt(slots, first + r), dst, x + 64, ry);
    }
}
