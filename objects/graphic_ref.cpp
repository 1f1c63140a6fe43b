// objects/graphic_ref.cpp
#include "objects/graphic_ref.h"

#include "content/database.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "graphics/surface.h"
#include "objects/game_object.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

// The mark sheet and the effect work surfaces, set by SelectSpriteSurfaces.
DDSURFACEDATA* g_lpMarkSheet = nullptr;
DDSURFACEDATA* g_lpEffectWork = nullptr;
DDSURFACEDATA* g_lpEffectWork2 = nullptr;

namespace {

// Slots in the system surface table. For blocks and items the stretched copy is at the slot named
// here and the plain copy is one further on.
constexpr int kBlockSheet = 2;
constexpr int kCharaSheets = 4;
// Nine character sheet pairs fill slots 4 to 21, and their plain copies sit 18 further on, in 22
// to 39, just before the item sheet at 40. Changing the number of pairs moves all of these.
constexpr int kPlainOffset = 18;
constexpr int kItemSheet = 40;
constexpr int kHalfItemSheet = 42;
constexpr int kShotSheet = 63;

// DirectDraw with stretched video draws from the A surfaces; everything else from B.
bool UsesStretchedCopies() {
    return !IsDirect3D() && VideoStretchSetting() != 0;
}

DDSURFACEDATA* ExcSurface(int n) {
    return &CheckedAt(g_CharaExcSurfaces, n);
}

}  // namespace

DDSURFACEDATA* SystemSurface(int n) {
    // Callers may pass a computed slot without checking it first, but they must be ready for null.
    if (!g_lpSurfaceTable || n < 0 || n >= g_nSurfaceTableCount) return nullptr;
    return &g_lpSurfaceTable[n];
}

void ResolveGraphicRef(cDrawParams* p, int nMode, int nKind, int32_t g, int32_t nFrame,
                       const cGameObject* lpObject, int32_t nExtra) {
    // Cleared first because not every path sets every surface: kinds 3 and 4 set no mirrors
    // outside mode 1, and an unknown kind sets nothing, leaving null for both chosen surfaces.
    p->lpSurfA = p->lpSurfB = p->lpMirrorA = p->lpMirrorB = nullptr;
    p->bSubSize = 0;
    p->nMultiplier = 1;
    p->nSrcX = p->nSrcY = 0;
    const int facing = lpObject && lpObject->m_nDir != 0 ? 1 : 0;
    switch (nKind) {
        case 0:
            p->lpSurfA = p->lpMirrorA = SystemSurface(kBlockSheet);
            p->lpSurfB = p->lpMirrorB = SystemSurface(kBlockSheet + 1);
            // Cells run down a column of 15 before moving right, so graphic 32 is column 2, row 2,
            // at (64, 64).
            p->nSrcX = (g / 15) * 32;
            p->nSrcY = (g % 15) * 32;
            break;
        case 1: {
            // Every 15 graphics take a pair of sheets, one per facing. Graphic 32 gives slot 8 and
            // row 2.
            const int k = kCharaSheets + 2 * (g / 15);
            if (nMode == 1) {
                p->lpSurfA = SystemSurface(k + facing);
                p->lpSurfB = SystemSurface(k + facing + kPlainOffset);
                // The mirror is the other sheet of the pair: facing 0 draws k and mirrors with k +
                // 1, facing 1 the reverse.
                p->lpMirrorA = SystemSurface(k + 1 - facing);
                p->lpMirrorB = SystemSurface(k + 1 - facing + kPlainOffset);
                p->nSrcX = (nFrame + nExtra) * 32;
            } else {
                int frame = nFrame;
                int slot = k;
                // Outside mode 1 the frame number runs across both sheets, 20 frames each, so
                // frame 23 is frame 3 of the second sheet.
                if (frame >= 20) {
                    slot = k + 1;
                    frame -= 20;
                }
                p->lpSurfA = SystemSurface(slot);
                p->lpSurfB = SystemSurface(slot + kPlainOffset);
                p->nSrcX = frame * 32;
            }
            p->nSrcY = (g % 15) * 32;
            // A cell outside its sheet, or a graphic number outside the character sheets
            // (negative, or past their nine pairs), takes the first cell of the first.
            const DDSURFACEDATA* a = p->lpSurfA;
            // Graphic 134 gives k = 20 and passes, while 135 gives 22, which is already a plain
            // copy. The null test must stay ahead of the size reads.
            if (g < 0 || k + 1 >= kCharaSheets + kPlainOffset || !a || p->nSrcX < 0 ||
                p->nSrcX >= a->nWidth || p->nSrcY >= a->nHeight) {
                p->lpSurfA = p->lpMirrorA = SystemSurface(kCharaSheets);
                p->lpSurfB = p->lpMirrorB = SystemSurface(kCharaSheets + kPlainOffset);
                p->nSrcX = p->nSrcY = 0;
            }
            break;
        }
        case 2:
            p->lpSurfA = p->lpMirrorA = SystemSurface(kItemSheet);
            p->lpSurfB = p->lpMirrorB = SystemSurface(kItemSheet + 1);
            // Each item cell is 64 dots wide and holds two 32-dot halves. In mode 2 nExtra picks
            // the half: graphic 16 with nExtra 1 starts at (96, 32).
            p->nSrcX = (g / 15) * 64 + (nMode == 2 ? nExtra * 32 : 0);
            p->nSrcY = (g % 15) * 32;
            break;
        case 3:
            if (nMode == 1) {
                // Shots have one set of sheets for both video modes, so A and B are the same
                // surface.
                p->lpSurfA = p->lpSurfB = SystemSurface(kShotSheet + facing);
                p->lpMirrorA = p->lpMirrorB = SystemSurface(kShotSheet + 1 - facing);
            } else {
                p->lpSurfA = p->lpSurfB = SystemSurface(kShotSheet);
            }
            p->nSrcX = (g / 30) * 64;
            p->nSrcY = (g % 30) * 32;
            break;
        case 4: {
            // Records count from 1 with four surfaces each. Record 3 facing 1 draws from 9 (plain
            // 11) and mirrors with 8 (plain 10).
            const int base = 4 * (g - 1) + (nMode == 1 ? facing : 0);
            p->lpSurfA = ExcSurface(base);
            p->lpSurfB = ExcSurface(base + 2);
            if (nMode == 1) {
                const int mirror = facing == 0 ? base + 1 : base - 1;
                p->lpMirrorA = ExcSurface(mirror);
                p->lpMirrorB = ExcSurface(mirror + 2);
            }
            const int32_t f = nFrame + (nMode == 1 ? nExtra : 0);
            const cBmpCharaExcRecord& rec = CheckedAt(g_Database.m_vBmpCharaExc, g);
            if (rec.m_bLargeCell) {
                const int32_t n = rec.CellBlocks();
                // The sheet is 16 blocks wide, so n must be from 1 to 16 or the divisions fail.
                // With n = 2 there are 8 cells a row, and frame 10 is column 2, row 1, at (128,
                // 64).
                const int32_t per = 16 / n;
                p->nSrcX = (f % per) * 32 * n;
                p->nSrcY = (f / per) * 32 * n;
                p->bSubSize = 1;
                p->nMultiplier = static_cast<int8_t>(n);
            } else {
                p->nSrcX = (f & 15) * 32;
                p->nSrcY = (f / 16) * 32;
            }
            break;
        }
        default:
            break;
    }
    // The choice comes last so that it also picks up the fallback cell set for characters.
    if (UsesStretchedCopies()) {
        p->lpChosen = p->lpSurfA;
        p->lpChosenMirror = p->lpMirrorA;
    } else {
        p->lpChosen = p->lpSurfB;
        p->lpChosenMirror = p->lpMirrorB;
    }
}

// Icons take the plain copies whatever the video setting, and ignore facing.
void DrawGraphicIcon(DDSURFACEDATA* lpDst, int x, int y, int nKind, int32_t g, int32_t nFrame) {
    switch (nKind) {
        case 0:
            DDBlt(lpDst, x, y, 16, 16, SystemSurface(kBlockSheet + 1), (g / 15) * 32, (g % 15) * 32, 32, 32,
                  1);
            break;
        case 1:
            DDBlt(lpDst, x, y, 16, 16, SystemSurface(kCharaSheets + kPlainOffset + 2 * (g / 15)), nFrame * 32,
                  (g % 15) * 32, 32, 32, 1);
            break;
        case 2:
            // Items have a sheet of their own for icons, with rows 16 dots apart, so this case
            // needs no separate source size.
            DDBltFast(lpDst, x, y, 16, 16, SystemSurface(kHalfItemSheet), (g / 15) * 32, (g % 15) * 16, 1);
            break;
        case 3:
            DDBlt(lpDst, x, y, 16, 16, SystemSurface(kShotSheet), (g / 30) * 64, (g % 30) * 32, 32, 32, 1);
            break;
        case 4: {
            const cBmpCharaExcRecord& rec = CheckedAt(g_Database.m_vBmpCharaExc, g);
            const int32_t n = rec.m_bLargeCell ? rec.CellBlocks() : 1;
            int32_t sx = (nFrame & 15) * 32, sy = (nFrame / 16) * 32;
            if (rec.m_bLargeCell) {
                const int32_t per = 16 / n;
                sx = (nFrame % per) * 32 * n;
                sy = (nFrame / per) * 32 * n;
            }
            // The + 2 skips the record's stretched pair and lands on its first plain surface.
            DDBlt(lpDst, x, y, 16, 16, ExcSurface(4 * (g - 1) + 2), sx, sy, 32 * n, 32 * n, 1);
            break;
        }
        default:
            break;
    }
}

// DirectDraw with stretching selects 43, 67 and 68; DirectDraw without it 44, 68 and 68; Direct3D
// 44, 68 and 70. The pointers are stored, so a change of back end or setting shows only after
// another call, and the surface table must exist first.
void SelectSpriteSurfaces() {
    const bool bDirectDraw = !IsDirect3D();
    const bool bStretch = bDirectDraw && VideoStretchSetting() != 0;
    g_lpMarkSheet = SystemSurface(bStretch ? 43 : 44);
    g_lpEffectWork = SystemSurface(bStretch ? 67 : 68);
    g_lpEffectWork2 = SystemSurface(bDirectDraw ? 68 : 70);
}
