// objects/item_object.cpp
// Set-up, placement and drawing of the items of a stage.
#include "objects/item_object.h"

#include "content/stage_data.h"
#include "graphics/blit.h"
#include "objects/chara.h"
#include "objects/graphic_ref.h"
#include "objects/play_services.h"

namespace {
// Builds an item from its own copy of a definition, puts it on a 32-dot grid cell and draws its
// current frame with an optional mark on top. InitFromPlacement has to come before PlaceAtBlock
// and Draw, since both read the scale and graphic data it stores.
constexpr int kMarkSheet = 43;
}

void cItemObject::ShiftForScale(int nNew, int nOld) {
    if (nNew == nOld) return;
    // A larger scale moves the item up: from 1 to 2 with a base height of 24 and an offset of 4 it
    // rises 28 dots.
    m_dY -= (nNew - nOld) * (m_nBaseHitHeight + m_nBaseOffsetY);
    ClampY(2);
}

// operator= comes through here, so a new field must be added by hand, while the defaulted copy
// constructor picks it up by itself.
void cItemObject::Assign(const cItemObject& src) {
    if (this == &src) return;
    cGameObject::CopyFrom(src);
    m_Def = src.m_Def;
    m_bCarried = src.m_bCarried;
}

void cItemObject::InitFromPlacement(int32_t nId, cItemDef* lpDef, int bActiveNow) {
    // Corrected in the caller's record before the copy, so both hold a usable scale.
    if (lpDef->m_chScale == 0) lpDef->m_chScale = 1;
    m_Def = *lpDef;
    const int32_t w = g_Stage.m_nItemBoxW, h = g_Stage.m_nItemBoxH;
    // The offsets centre the collision box in the 32-dot cell: a width of 24 gives 16 - 12 = 4.
    SetGraphic(nId, 0, 0, 0, m_Def.m_nGraphic, ItemAnimTable, 0, 16 - (w >> 1), 16 - (h >> 1), w, h, 32, 32,
               0, 1, 0, 0);
    m_bFollowScroll = 0;
    m_bCarried = bActiveNow;
    if (!bActiveNow)
        SetScale(m_Def.m_chScale, 1);
    else
        m_bActive = 1;
    ExpandRepeats(m_Def.m_vCommand);
}

int cItemObject::PlaceAtBlock(int nCol, int nRow) {
    // The place is worked out for scale 1 and then adjusted to the item's scale, before the clamps
    // see it.
    m_dX = (nCol + g_lpPlayScene->m_ScrollX.m_nOrigin) * 32 + m_nBaseOffsetX + 0.5;
    m_dY = (nRow + g_lpPlayScene->m_ScrollY.m_nOrigin) * 32 + m_nBaseOffsetY;
    KeepPlaceOnScale(m_Def.m_chScale, 1);
    ClampX(2);
    return ClampY(2);
}

void cItemObject::Draw(DDSURFACEDATA* lpDst, int bNoAdvance) {
    // Leaving before Step() means a transparent item's animation stands still.
    if (m_Def.m_bTransparent) return;
    const int32_t nFrame = bNoAdvance ? m_Anim.GetFrame() : m_Anim.Step();
    cDrawParams p;
    ResolveGraphicRef(&p, 2, m_Def.m_byGraphicKind, m_nGraphic, m_Def.m_nGraphicFrame, this, nFrame);
    const int32_t x = m_rcScreen[0], y = m_rcScreen[1];
    const int32_t nScale = m_Def.m_chScale, m = p.nMultiplier;
    // Stretching is needed only when the chosen image is not already at the item's scale: a
    // sub-size image with multiplier 2 at scale 2 is copied directly.
    if ((p.bSubSize && nScale != m) || (!p.bSubSize && nScale > 1))
        DDBlt(lpDst, x, y, m_nWidth, m_nHeight, p.lpChosen, p.nSrcX, p.nSrcY, m_nBaseWidth * m,
              m_nBaseHeight * m, 1);
    else
        DDBltFast(lpDst, x, y, m_nWidth, m_nHeight, p.lpSurfA, p.nSrcX, p.nSrcY, 1);
    if (m_Def.m_byMarkMode != 1) return;
    const int32_t n = m_Def.m_nMark;
    // Marks run down the sheet in columns of 15: mark 17 lies at x 32, y 64.
    const int32_t sx = (n / 15) * 32, sy = (n % 15) * 32;
    if (nScale > 1)
        DDBlt(lpDst, x, y, m_nWidth, m_nHeight, g_lpMarkSheet, sx, sy, m_nBaseWidth, m_nBaseHeight, 1);
    else
        DDBltFast(lpDst, x, y, 32, 32, SystemSurface(kMarkSheet), sx, sy, 1);
}
