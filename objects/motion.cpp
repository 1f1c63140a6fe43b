// objects/motion.cpp
// The motion physics of characters: gravity, the jump speed and time for a height,
// landing and ceilings with their snap to the 32-dot grid, impacts with resistance
// and decay, the previous position, placement on a block cell, and the relinking of
// copied flows. The play scene calls them in a fixed order every logic step (clear
// the contact flags and save the position; flows; x; gravity; y with the impact
// folded in; carriers; restore when crushed, else decay the impacts); replays rely on
// that order and on the constants here.
#include "objects/motion.h"

#include <cmath>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/play_services.h"
#include "objects/shot.h"
#include "platform/numeric.h"

namespace {

constexpr double kImpactEpsilon = 1e-8;

// Both beyond the epsilon in magnitude, with opposite signs.
bool Opposes(double a, double b) {
    return (a > kImpactEpsilon && b < -kImpactEpsilon) || (a < -kImpactEpsilon && b > kImpactEpsilon);
}

void DecayImpact(double& v) {
    if (v == 0) return;
    const double d = 1.0 / g_Stage.m_nStepsPerFrame;
    if (v > 0) {
        v -= d;
        if (v < 0) v = 0;
    } else {
        v += d;
        if (v > 0) v = 0;
    }
}

}  // namespace

int DotsFromHalfBlocks(signed char v) {
    return v * 32 / 2;
}

double AccelToStepUnits(int16_t v) {
    return v * 0.01 / g_Stage.m_dStepsPerFrameSq;
}

double cChara::JumpSpeedForDots(double h) const {
    // A negative height would take the root of a negative number; it rises nothing.
    if (h < 0) h = 0;
    const double g = g_Stage.m_dGravityPerStep;
    double v = (-g - std::sqrt(g * (g + 8 * h))) * 0.5;
    if (m_nSide == 0) v *= 0.99 - g_Stage.m_dGravity * 0.025;
    return v;
}

double cChara::JumpSpeedForHeight(signed char nHalfBlocks) const {
    return JumpSpeedForDots(nHalfBlocks * 16);
}

int cChara::JumpRiseSteps(double v) const {
    // At gravity 0 this is 0/0: the conversion gives the processor's integer for it,
    // which replays of such stages depend on.
    return DoubleToInt(g_Stage.m_nStepsPerFrame - v / g_Stage.m_dGravityPerStep);
}

int cChara::JumpTimeTenths(signed char nHalfBlocks) const {
    return JumpRiseSteps(JumpSpeedForHeight(nHalfBlocks)) / g_Stage.m_nStepsPerFrame / 6 + 1;
}

void cChara::ClearLRUD() {
    LRUD[0] = LRUD[1] = LRUD[2] = LRUD[3] = 0;
}

void cChara::SavePrevPosition() {
    m_rcPrev[0] = m_dX;
    m_rcPrev[1] = m_dY;
    m_rcPrev[2] = m_dRight;
    m_rcPrev[3] = m_dBottom;
}

void cChara::RestorePrevPosition() {
    m_dX = m_rcPrev[0];
    m_dY = m_rcPrev[1];
    m_dRight = m_rcPrev[2];
    m_dBottom = m_rcPrev[3];
}

void cChara::ApplyGravity() {
    if (m_bFloat || m_bRiding || m_bMoveDisabled || m_dImpactY < 0) return;
    m_dSpeedY += g_Stage.m_dGravityPerStep;
}

int cChara::IsSupported() const {
    // The foot block is tested in its own map cell, whose latch its conditions use.
    if (m_lpFootBlock && g_lpPlayScene->CellStops(m_nFootCell, m_nPassValue)) return 1;
    return m_bRiding ? 1 : 0;
}

void cChara::LandOnFloor() {
    m_dSpeedY = 0;
    m_dAccelY = 0;
    LRUD[3] = 1;
    m_nAirSteps = 0;
    m_bAirborne = 0;
    m_bJumping = 0;
    m_bJumpLift = 0;
    m_bImpacted = 0;
    if (m_nSide != 0) m_bCeilingHit = 0;
    m_dY -= (DoubleToInt(m_dBottom) & 31) + 1;
    ConfineY();
    FireTrigger(9);
    FireTrigger(13);
    FireTrigger(15);
}

void cChara::HitCeiling() {
    m_bJumpLift = 1;
    m_bJumping = 1;
    LRUD[2] = 1;
    m_bCeilingHit = 1;
    m_dSpeedY = 0;
    m_dAccelY = 0;
    m_dY += 32 - (DoubleToInt(m_dY) & 31);
    ConfineY();
    FireTrigger(9);
    FireTrigger(13);
    FireTrigger(14);
}

void cChara::StopVerticalMotion(int bPushed) {
    m_bRiding = 0;
    if (m_dImpactY == 0) m_dSpeedY = 0;
    if (bPushed) m_bCarrierPushed = 1;
}

void cChara::DecayImpactX() {
    DecayImpact(m_dImpactX);
}

void cChara::DecayImpactY() {
    DecayImpact(m_dImpactY);
}

void cChara::ApplyImpact(signed char nStrength, double dx, double dy) {
    if (nStrength == 0) return;
    // Reduced by the resistance toward zero, on signed bytes as stored.
    const int8_t nResist = m_Def.m_chImpactResist;
    int8_t s;
    if (nStrength < 0) {
        s = static_cast<int8_t>(nStrength + nResist);
        if (s < -20) s = -20;
        if (s > 0) s = 0;
    } else {
        s = static_cast<int8_t>(nStrength - nResist);
        if (s < 0) s = 0;
        if (s > 20) s = 20;
    }
    SpeedForDistance(&m_dImpactX, &m_dImpactY, s, dx, dy);
    if (m_dAccelX != 0 && Opposes(m_dImpactX, m_dAccelX)) m_dAccelX = 0;
    if (m_dAccelY != 0 && Opposes(m_dImpactY, m_dAccelY)) m_dAccelY = 0;
    if (Opposes(m_dImpactY, m_dSpeedY)) m_dSpeedY = 0;
    m_bImpacted = 1;
}

void cChara::ApplyImpactFromChara(const cChara* lpAttacker) {
    double dy = lpAttacker->m_dSpeedY;
    if (lpAttacker->m_Def.m_byFlying == 0 &&
        lpAttacker->m_dSpeedY < g_Stage.m_nStepsPer8Frames * g_Stage.m_dGravityPerStep)
        dy = 0;
    ApplyImpact(lpAttacker->m_Def.m_chImpact, lpAttacker->m_dSpeedX, dy);
}

void cChara::ApplyImpactFromShot(const cShot* lpShot) {
    const signed char nStrength = lpShot->m_Shot.m_byImpact;
    if (lpShot->m_bIsShot)
        ApplyImpact(nStrength, lpShot->m_dSpeedX, lpShot->m_dSpeedY);
    else
        ApplyImpact(nStrength, lpShot->m_nDir != 0 ? 1.0 : -1.0, 0.0);
}

void cChara::ApplyImpactToSpeedY() {
    if (m_dImpactY != 0) {
        if (m_bFloat)
            m_dSpeedY += m_dImpactY;
        else if (m_dImpactY > 0 && IsSupported())
            m_dImpactY = 0;
        else
            m_dSpeedY = m_dSpeedY - m_dAppliedImpactY + m_dImpactY;
    }
    m_dAppliedImpactY = m_dImpactY;
}

void cChara::PlaceAtBlock(int nCol, int nRow) {
    PlaceAtColumn(nCol);
    PlaceAtRow(nRow);
}

void cChara::PlaceAtColumn(int nCol) {
    m_dX = (nCol + g_lpPlayScene->m_ScrollX.m_nOrigin) * 32 + m_nBaseOffsetX + 0.5;
    KeepCentreX(m_Def.m_chScale, 1);
    ConfineX();
}

void cChara::PlaceAtRow(int nRow) {
    m_dY = (nRow + g_lpPlayScene->m_ScrollY.m_nOrigin) * 32 + m_nBaseOffsetY;
    ShiftForScale(m_Def.m_chScale, 1);
    ConfineY();
}

void cChara::CopyFlows(const std::vector<cFlow>& src) {
    m_vFlow = src;
    RelinkFlows();
}
