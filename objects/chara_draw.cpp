// objects/chara_draw.cpp
// A character drawn once per frame: its cell of the current pattern (raised while it
// flies, is a block or is invincible) through the draw mode of its running character
// effect, its mark, the death display and the HP and SP gauges. The effect number is
// the only state the drawing clears: when a draw mode reports the end.
#include "content/database.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "objects/chara.h"
#include "objects/draw_modes.h"
#include "objects/graphic_ref.h"
#include "platform/numeric.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

constexpr int kMarkSheet = 43;
constexpr int kGaugeSheet = 49;

// With bDraw 0 the mode is run without surfaces, which lets an effect advance and end unseen. A
// result of 1 means the end and frees the effect number.
int RunDrawMode(cChara* lpChara, DDSURFACEDATA* lpDst, const cDrawParams* lpParams, int bNoAdvance,
                int bDraw) {
    const int r = DrawModeTable[DrawModeOf(*lpChara)](lpChara, lpDst, lpParams, bNoAdvance, bDraw);
    if (r == 1) lpChara->m_Effect.m_nNumber = 0;
    return r;
}

}  // namespace

// The offsets add up, so a flying, invincible block character gets all three on top of its own
// graphic frame.
int32_t cChara::GetDrawPattern(cDrawParams* p) const {
    const cAnimeSetRecord& set = CheckedAt(g_Database.m_vAnimeSet, m_Def.m_nAnimeSet);
    int32_t nPattern = m_Def.m_nGraphicFrame;
    if (m_Def.m_byFlying != 0) nPattern += set.m_nFlyingOffset;
    if (m_Def.m_bBlockChara) nPattern += set.m_nBlockCharaOffset;
    // Cleared before the early return, so the draw state is defined for a character that is not
    // invincible.
    p->bState = 0;
    if (m_Def.m_byInvincible == 0) return nPattern;
    nPattern += set.m_nInvincibleOffset;
    if (IsDirect3D() && InvincibleColourSwitch() && m_Def.m_byInvincibleShow != 0) {
        const INVINCIBLESHOW& show = InvincibleShowState(m_Def.m_byInvincibleShow);
        p->bState = 1;
        p->dwDiffuse = show.dwColour;
        p->dwColorOp = show.dwColorOp;
    }
    return nPattern;
}

void cChara::DrawFrameToWork(DDSURFACEDATA* lpWork, const cDrawParams* p) const {
    const int state[2] = {static_cast<int>(p->dwDiffuse), static_cast<int>(p->dwColorOp)};
    const int* lpState = p->bState ? state : nullptr;
    const int32_t k = m_Def.m_chScale, m = p->nMultiplier;
    // With bSubSize the source is already m times the base size, so scale 2 with multiplier 2
    // copies plainly while scale 3 stretches. Without it, any scale above 1 stretches.
    if ((p->bSubSize && k != m) || (!p->bSubSize && k > 1))
        DDBltState(lpWork, 0, 0, m_nWidth, m_nHeight, p->lpChosen, p->nSrcX, p->nSrcY, m * m_nBaseWidth,
                   m * m_nBaseHeight, 0, lpState);
    else
        DDBltFastState(lpWork, 0, 0, m_nWidth, m_nHeight, p->lpSurfB, p->nSrcX, p->nSrcY, 0, lpState);
}

void cChara::DrawFrameToWorkState(DDSURFACEDATA* lpWork, const cDrawParams* p) const {
    const int state[2] = {static_cast<int>(p->dwDiffuse), static_cast<int>(p->dwColorOp)};
    DDBltFastState(lpWork, 0, 0, m_nWidth, m_nHeight, p->lpSurfA, p->nSrcX, p->nSrcY, 0,
                   p->bState ? state : nullptr);
}

void cChara::Draw(DDSURFACEDATA* lpDst, int bNoAdvance) {
    // Runs before the hidden test so that attached effects are updated for an unseen character
    // too; its frame number also goes into resolving the graphic.
    const int32_t nFrame = UpdateAttachedEffects(bNoAdvance);
    if (m_bHideNow || m_Def.m_bTransparent) {
        StepEffectNoDraw(bNoAdvance);
        return;
    }
    UpdateScreenRect();
    // The pins must follow UpdateScreenRect, which would otherwise overwrite them. The right edge
    // is inclusive: a pin at 100 with width 32 spans 100 to 131.
    if (m_bPinX) {
        m_rcScreen[0] = m_nPinX;
        m_rcScreen[2] = m_nPinX + m_nWidth - 1;
    }
    if (m_bPinY) {
        m_rcScreen[1] = m_nPinY;
        m_rcScreen[3] = m_nPinY + m_nHeight - 1;
    }
    cDrawParams p;
    const int32_t nPattern = GetDrawPattern(&p);
    ResolveGraphicRef(&p, 1, m_Def.m_byGraphicKind, m_nGraphic, nPattern, this, nFrame);
    RunDrawMode(this, lpDst, &p, bNoAdvance, 1);

    if (m_Def.m_byMarkDisplay != 1) return;
    const int32_t n = m_Def.m_nMark;
    // Marks run down the sheet in columns of 15: mark 47 lies in column 3, row 2, at (96, 64).
    const int32_t sx = (n / 15) * 32, sy = (n % 15) * 32;
    if (m_Def.m_chScale > 1)
        DDBlt(lpDst, m_rcScreen[0], m_rcScreen[1], m_nWidth, m_nHeight, g_lpMarkSheet, sx, sy, m_nBaseWidth,
              m_nBaseHeight, 1);
    else
        DDBltFast(lpDst, m_rcScreen[0], m_rcScreen[1], 32, 32, SystemSurface(kMarkSheet), sx, sy, 1);
}

int cChara::StepEffectNoDraw(int bNoAdvance) {
    return RunDrawMode(this, nullptr, nullptr, bNoAdvance, 0);
}

// Off side 0 the display ends as soon as no effect is running or the draw mode reports its end.
// Side 0 goes on to a wait that starts only once the effect number is 0.
int cChara::DrawDeath(DDSURFACEDATA* lpDst, int bNoAdvance) {
    cDrawParams p;
    const int32_t nPattern = GetDrawPattern(&p);
    ResolveGraphicRef(&p, 1, m_Def.m_byGraphicKind, m_nGraphic, nPattern, this, 0);
    const bool bEffect = m_Effect.m_nNumber != 0;
    if (m_nSide != 0) {
        if (!bEffect) return 1;
        return RunDrawMode(this, lpDst, &p, bNoAdvance, 1) == 1 ? 1 : 0;
    }
    // A player character waits one second of the stage's frames after its effect.
    if (bEffect) {
        // The result can be ignored, because RunDrawMode clears the number at the end and the next
        // call then falls through to the wait.
        RunDrawMode(this, lpDst, &p, bNoAdvance, 1);
        return 0;
    }
    if (bNoAdvance) return 0;
    // Only advancing calls count, and the comparison is strict: at a rate of 60 the 61st call
    // gives 1.
    return ++m_nDeathWait > g_nPlayFrameRate ? 1 : 0;
}

void cChara::DrawHpGauge(DDSURFACEDATA* lpDst) {
    DrawGauge(lpDst, m_HpGauge, 0);
}

void cChara::DrawSpGauge(DDSURFACEDATA* lpDst) {
    DrawGauge(lpDst, m_SpGauge, 1);
}

void cChara::DrawGauge(DDSURFACEDATA* lpDst, cGaugeAnim& gauge, int bSp) {
    if (gauge.nTimer <= 0 || m_bDying) return;
    DDSURFACEDATA* lpSheet = SystemSurface(kGaugeSheet);
    const int32_t nSheetHeight = lpSheet ? lpSheet->nHeight : 0;
    // Rows are 2 dots apart from 208 on a sheet taller than that, else 16 apart from 128, so row 3
    // is at 214 or 176. A null sheet counts as height 0.
    auto row = [nSheetHeight](int r) { return nSheetHeight > 208 ? 208 + 2 * r : 128 + 16 * r; };
    const int32_t sx = bSp ? 64 : 0;
    // Half of the 50-dot bar is 25, which centres it. The SP bar sits 4 dots above the HP bar, and
    // as each is 2 high they do not overlap.
    const int32_t x = m_rcScreen[0] + (m_nWidth >> 1) - 25;
    const int32_t y = m_rcScreen[1] - (bSp ? 7 : 3);
    DDBltFast(lpDst, x, y, 50, 2, lpSheet, sx, row(0), 1);
    const int32_t nValue = bSp ? m_nSp : m_nHp, nMax = bSp ? m_Def.m_nMaxSp : m_Def.m_nMaxHp;
    const int nBar = StatusAtOrBelowThreshold(bSp ? 3 : 2, nValue, nMax) ? 2 : 1;
    const int32_t n = gauge.nLength;
    DDBltFast(lpDst, x, y, n, 2, lpSheet, sx, row(nBar), 1);
    // A gain is laid over the end of the filled part and a loss just past it. With a length of 30,
    // a change of 10 covers dots 20 to 29, and a change of -10 covers 30 to 39.
    if (gauge.dDelta >= 0) {
        const int32_t d = DoubleToInt(gauge.dDelta);
        DDBltFast(lpDst, x + n - d, y, d, 2, lpSheet, sx + n - d, row(4), 1);
    } else {
        const int32_t d = DoubleToInt(-gauge.dDelta);
        DDBltFast(lpDst, x + n, y, d, 2, lpSheet, sx + n, row(3), 1);
    }
    // The change shrinks while the lowered timer is 60 or more and is then dropped, so the plain
    // bar stays for the last 59 draws. Each call counts the timer down, so the gauge should be
    // drawn once per frame.
    if (--gauge.nTimer >= 60)
        gauge.dDelta -= gauge.dDeltaStep;
    else
        gauge.dDelta = 0;
}
