// objects/hero_draw.cpp
// The hero's drawing: the character picture, then the displays of its boxes in the
// guide colours (filled or outlined, their shade cycling), and the sight mask that
// hides what lies beyond its sight.
#include "content/stage_data.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/strip_effects.h"
#include "objects/graphic_ref.h"
#include "objects/hero.h"
#include "records/project_switches.h"

namespace {

// Draws the hero in two separate passes. Draw puts down the base picture first and then lays each
// enabled box display over it, placed from the current screen rectangle so that the displays
// follow the hero. DrawSightMask copies a 640 x 480 window of a mask surface over the screen,
// chosen so that the mask's centre falls on the hero as far as the mask's edges allow.
constexpr int kSightMaskSlot = 65;

}  // namespace

void cHero::Draw(DDSURFACEDATA* lpDst, int bNoAdvance) {
    cChara::Draw(lpDst, bNoAdvance);
    for (cHitBoxView& v : m_vHitBoxView) {
        if (v.nMode == 0) continue;
        v.nX = m_rcScreen[0] + m_nCellOffX;
        v.nY = m_rcScreen[1] + m_nCellOffY;
        const cHitBox* lpBox = v.nKind == 1   ? &m_HitBox
                               : v.nKind == 2 ? &m_PickupBox
                               : v.nKind == 3 ? &m_AttackBox
                                              : nullptr;
        if (lpBox) {
            v.nX += lpBox->nOffX;
            v.nY += lpBox->nOffY;
        }
        const bool bFixed = g_nBpp == 8 && FixedGuideColorSwitch();
        // nCycle runs from 0 to 31 and every 8 draws add one to the colour: a display with nColor
        // 40 goes through 40, 41, 42 and 43, then starts again.
        const int nColour = bFixed ? v.nColor : v.nColor + (v.nCycle >> 3);
        if (v.nMode == 1)
            DDFillRect(lpDst, v.nX, v.nY, v.nWidth, v.nHeight, nColour);
        else
            DDDrawRectFrame(lpDst, v.nX, v.nY, v.nWidth, v.nHeight, 1, nColour);
        if (++v.nCycle >= 32) v.nCycle = 0;
    }
}

void cHero::DrawSightMask(DDSURFACEDATA* lpDst) {
    if (!lpDst || m_Def.m_bySightShape == 0) return;
    DDSURFACEDATA* lpMask = SystemSurface(kSightMaskSlot);
    if (!lpMask) return;
    const int maskW = lpMask->nWidth, maskH = lpMask->nHeight;
    // With a mask 1280 wide and a hero 32 wide at screen x 304, x is 640 - 16 - 304 = 320, so
    // screen column 320 shows mask column 640.
    int x = (maskW >> 1) - (m_nWidth >> 1) - m_rcScreen[0];
    int y = (maskH >> 1) - (m_nHeight >> 1) - m_rcScreen[1];
    if (m_Def.m_bySightShape == 2 || m_Def.m_bySightShape == 4)
        x += DirSign() * (m_nWidth >> 1) - DirSign() * m_nZoom;
    // The lower limit comes last, so a mask narrower than 640 starts at 0 and not at a negative
    // column.
    if (x > maskW - 640) x = maskW - 640;
    if (x < 0) x = 0;
    if (y > maskH - 480) y = maskH - 480;
    if (y < 0) y = 0;
    DDBltFast(lpDst, 0, 0, 640, 480, lpMask, x, y, 1);
}
