// play/effect_instance.cpp
#include "play/effect_instance.h"

#include <algorithm>

#include "content/database.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "objects/database_tables.h"
#include "objects/game_object.h"
#include "objects/hit_rect.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "play/play_graphics.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// Effect surface i, or null when the play scene has not made it.
DDSURFACEDATA* EffectSurface(int64_t i) {
    if (i < 0 || i >= static_cast<int64_t>(g_EffectSurfaces.size())) return nullptr;
    return &g_EffectSurfaces[static_cast<size_t>(i)];
}

}  // namespace

cEffectInstance::cEffectInstance(int16_t n, double x, double y, int32_t nWidth, int32_t nHeight,
                                 int32_t bAnimateFrozen)
    : m_nNumber(n), m_dX(x), m_dY(y), m_nWidth(nWidth), m_nHeight(nHeight), m_bAnimateFrozen(bAnimateFrozen) {
    m_bScaled = nWidth != CheckedAt(g_Database.m_vEffect, n).m_nCellWidth;
    SetFrames(n);
}

void cEffectInstance::Set(int n, const cHitRect* lpHit, const cHitRect* lpOther, int nScale) {
    const cEffectRecord& record = CheckedAt(g_Database.m_vEffect, n);
    m_nNumber = static_cast<int16_t>(n);
    if (record.m_bScalable && nScale > 1) {
        m_bScaled = 1;
        m_nWidth = nScale * record.m_nCellWidth;
        m_nHeight = nScale * record.m_nCellHeight;
    } else {
        m_bScaled = 0;
        m_nWidth = record.m_nCellWidth;
        m_nHeight = record.m_nCellHeight;
    }
    cHitRect overlap;
    if (lpHit->Intersects(*lpOther)) {
        overlap.left = std::max(lpHit->left, lpOther->left);
        overlap.top = std::max(lpHit->top, lpOther->top);
        overlap.right = std::min(lpHit->right, lpOther->right);
        overlap.bottom = std::min(lpHit->bottom, lpOther->bottom);
    }
    // The edges are inclusive, hence the + 1. An overlap from 100 to 131 is 32 dots wide, so a
    // 64-dot effect starts at 100 + 16 - 32 = 84 and shares its centre.
    m_dX = overlap.left + DoubleToInt(overlap.right - overlap.left + 1) / 2 - m_nWidth / 2;
    m_dY = overlap.top + DoubleToInt(overlap.bottom - overlap.top + 1) / 2 - m_nHeight / 2;
    // The jitter follows the size really used: a record that cannot be enlarged gets up to 4 dots
    // even when nScale is 3, an enlarged one up to 12.
    const int32_t s = m_bScaled ? nScale : 1;
    m_dX += RandRange(-4 * s, 4 * s);
    m_dY += RandRange(-4 * s, 4 * s);
    SetFrames(n);
}

void cEffectInstance::SetFrames(int n) {
    // The record's frame table becomes the sole sequence, which is why index 0 is selected below
    // once the counters are back at 0.
    m_Seq.m_vSequence.assign(1, CheckedAt(g_EffectFrameTables, n));
    m_Seq.m_nSequence = 0;
    m_Seq.m_nStep = 0;
    m_Seq.m_nTick = 0;
    m_Seq.SetSequence(0, 1);
}

int cEffectInstance::Draw(DDSURFACEDATA* lpDst, int bFrozen) {
    const cEffectRecord& record = CheckedAt(g_Database.m_vEffect, m_nNumber);
    // A record without frames ends at once, so the caller can drop the effect.
    if (record.m_vFrame.empty()) return 1;
    int32_t nFrame;
    if (m_bAnimateFrozen || !bFrozen) {
        // The step comes before the drawing, so the call that reaches the end draws nothing.
        nFrame = m_Seq.Step();
        if (nFrame == ANIM_END) return 1;
    } else {
        nFrame = m_Seq.GetFrame();
    }
    // Effect 0 has no bitmap: its frames run, nothing is drawn.
    if (m_nNumber < 1) return 0;
    // Without a play scene the camera counts as 0 and the stage position serves as the screen
    // position.
    const double dCameraX = g_lpPlayScene ? g_lpPlayScene->m_ScrollX.m_dPos : 0;
    const double dCameraY = g_lpPlayScene ? g_lpPlayScene->m_ScrollY.m_dPos : 0;
    const int x = DoubleToInt(m_dX - dCameraX);
    const int y = DoubleToInt(m_dY - dCameraY);
    // Surfaces are indexed in pairs: record 3 uses index 4 or index 5.
    const int64_t nStretched = 2 * static_cast<int64_t>(m_nNumber) - 2;
    if (!m_bScaled) {
        DDSURFACEDATA* lpSrc = EffectSurface(nStretched);
        // Unscaled, m_nWidth equals the cell width, so frame 2 of a 32-dot cell is read from x =
        // 64.
        if (lpSrc) DDBltFast(lpDst, x, y, m_nWidth, m_nHeight, lpSrc, nFrame * m_nWidth, 0, 1);
    } else {
        const bool bStretchedCopy = !IsDirect3D() && VideoStretchSetting() != 0;
        DDSURFACEDATA* lpSrc = EffectSurface(bStretchedCopy ? nStretched : nStretched + 1);
        // A missing surface skips the drawing, yet the animation goes on and still reports its
        // end.
        if (lpSrc)
            DDBlt(lpDst, x, y, m_nWidth, m_nHeight, lpSrc, nFrame * record.m_nCellWidth, 0,
                  record.m_nCellWidth, record.m_nCellHeight, 1);
    }
    return 0;
}
