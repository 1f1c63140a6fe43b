// objects/chara.cpp
// Construction, copies, set-up from a definition, the animation set and the centring
// operations that every character kind shares.
#include "objects/chara.h"

#include <algorithm>

#include "content/database.h"
#include "content/stage_data.h"
#include "objects/shot.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

cChara::cChara() {
    cHitRect::ClearPair(m_HitBox);
    cHitRect::ClearPair(m_AttackBox);
}

cChara::cChara(const cChara& src) : cGameObject(src), cCharaState(src) {
    RelinkFlows();
    RegisterWithTarget();
}

cChara& cChara::operator=(const cChara& src) {
    Assign(src);
    return *this;
}

cChara::~cChara() {
    Unregister();
    // A shot aiming at a character that goes without the scene's erase would otherwise
    // leave through a dangling target.
    for (cShot* lpShot : m_vShots)
        if (lpShot->m_lpTarget == this) lpShot->m_lpTarget = nullptr;
    if (g_lpPlayScene && g_lpPlayScene->m_lpActor == this) {
        g_lpPlayScene->m_lpActor = nullptr;
        g_lpPlayScene->m_lpFlow = nullptr;
        g_lpPlayScene->m_lpInstance = nullptr;
    }
}

// Unregister must run before the copy overwrites m_lpTarget, or the old target's list would keep
// naming this character. Registration comes last, when the copied target is in place.
void cChara::Assign(const cChara& src) {
    if (this == &src) return;
    Unregister();
    const int32_t bMoveDisabled = m_bMoveDisabled;
    cGameObject::CopyFrom(src);
    static_cast<cCharaState&>(*this) = src;
    m_bMoveDisabled = bMoveDisabled;
    RelinkFlows();
    RegisterWithTarget();
}

// A character that targets itself is not listed, and the search keeps a repeated call from adding
// a second entry.
void cChara::RegisterWithTarget() {
    if (!m_lpTarget || m_lpTarget == this) return;
    auto& list = m_lpTarget->m_vTargetedBy;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

// Undoes the link in both directions. A listed character that has since aimed elsewhere keeps its
// new target. m_lpTarget itself is left as it was, so a caller that lives on must set it again.
void cChara::Unregister() {
    if (m_lpTarget && m_lpTarget != this) std::erase(m_lpTarget->m_vTargetedBy, this);
    for (cChara* lpOther : m_vTargetedBy)
        if (lpOther != this && lpOther->m_lpTarget == this) lpOther->m_lpTarget = nullptr;
    m_vTargetedBy.clear();
}

// Moves y by the change in height so that the lower edge stays in place. From scale 1 to 2 with a
// base height of 32 and a base offset of 4, y changes by -32 + 4 = -28; under the switch only the
// hit height counts.
void cChara::ShiftForScale(int nNew, int nOld) {
    if (nNew == nOld) return;
    const int d = nNew - nOld;
    if (ScaleByHitBoxSwitch())
        m_dY -= m_nBaseHitHeight * d;
    else
        m_dY = m_dY - m_nBaseHeight * d + m_nBaseOffsetY * d;
    ConfineY();
}

// The shift is measured from m_rcScreen, not from m_dX, so that rectangle must be current. With
// left 100 and width 32 the centre is 116, and a cx of 200 adds 84 to m_dX before the kind's
// ConfineX has its say.
void cChara::AlignCentreX(int cx) {
    const int32_t c = m_rcScreen[0] + (m_nWidth >> 1);
    m_dX += cx - c;
    ConfineX();
}

void cChara::AlignCentreY(int cy) {
    const int32_t c = m_rcScreen[1] + (m_nHeight >> 1);
    m_dY += cy - c;
    ConfineY();
}

void cChara::AlignCentre(int cx, int cy) {
    AlignCentreX(cx);
    AlignCentreY(cy);
}

namespace {
void ClearMovement(cCommandInstance* lpInstance) {
    if (!lpInstance) return;
    lpInstance->m_dMoveX = 0;
    lpInstance->m_dMoveY = 0;
}
}  // namespace

void cChara::WarpCentre(int cx, int cy, cCommandInstance* lpInstance) {
    AlignCentre(cx, cy);
    ClearMovement(lpInstance);
}

// A warp along one axis still clears the movement of both.
void cChara::WarpCentreX(int cx, cCommandInstance* lpInstance) {
    AlignCentreX(cx);
    ClearMovement(lpInstance);
}

void cChara::WarpCentreY(int cy, cCommandInstance* lpInstance) {
    AlignCentreY(cy);
    ClearMovement(lpInstance);
}

// Places the box in a 32-dot cell, centred on 16. With no cell offset, a 20 by 24 box starts at x
// 6, and at y 8 when it stands on the cell's bottom edge or y 4 when centred. The base values are
// set alike.
void cChara::SetHitBox(int bFoot, int32_t w, int32_t h) {
    cHitBox& b = m_HitBox;
    b.nOffX = b.nBaseOffX = 16 - m_nCellOffX - w / 2;
    b.nOffY = b.nBaseOffY = bFoot ? 32 - m_nCellOffY - h : 16 - m_nCellOffY - h / 2;
    b.nWidth = b.nBaseWidth = w;
    b.nHeight = b.nBaseHeight = h;
}

// Resets the running state, then fills it from the definition. With a null lpDef the present m_Def
// stays in use, but HP and SP remain 0.
void cChara::InitFromDef(const cCharaDef* lpDef, double x, double y, int16_t nCloneValue) {
    Unregister();
    m_nCloneValue = nCloneValue;
    m_vShots.clear();

    m_lpTarget = g_lpPlayScene ? g_lpPlayScene->Hero() : nullptr;
    RegisterWithTarget();

    m_nFlowSerial = 0;
    m_vLetterLock.assign(kLockLetters, 0);
    m_vLetterRelease.assign(kLockLetters, 0);
    m_vLetterLockNow.assign(kLockLetters, 0);
    m_bLetterRelease = 0;
    m_bRemovePending = 0;
    m_dHomeX = x;
    m_dHomeY = y;
    m_dImpactX = m_dImpactY = 0;
    m_bImpacted = 0;
    m_dAppliedImpactY = 0;
    m_bMoveDisabled = 0;
    m_nLastWallSide = -1;
    m_bAirborne = 1;
    m_bJumpLift = m_bJumping = 0;
    m_bCeilingHit = 0;
    m_nAirSteps = 0;
    m_lpFootBlock = nullptr;
    m_nFootCell = m_nPrevFootCell = 0;
    m_nCrushGrace = 0;
    m_bPinX = m_bPinY = m_nPinX = m_nPinY = 0;
    m_bDying = 0;
    m_nDeathWait = 0;
    std::fill(std::begin(LRUD), std::end(LRUD), 0);
    m_bCarrierPushed = 0;
    m_bRiding = 0;
    m_nCarrierId = 0;
    m_nHp = m_nSp = 0;
    m_HpGauge = cGaugeAnim{};
    m_SpGauge = cGaugeAnim{};

    m_vVar.assign(kCharaVars, 0);

    if (lpDef) {
        m_Def = *lpDef;
        m_nHp = m_Def.m_nMaxHp;
        m_nSp = m_Def.m_nMaxSp;
    }

    m_bFollowScroll = m_Def.m_bScrollSync;
    m_bVanish = 0;
    m_bHideNow = 0;
    m_nZoom = m_Def.m_chSight * 16;
    // The division fits the brake to the logic step rate: a stop value of 50 with a squared step
    // count of 4 gives 0.125.
    m_dBrake = m_Def.m_nStop * 0.01 / g_Stage.m_dStepsPerFrameSq;

    m_Effect.Clear();
    if (m_Def.m_nStartEffect != 0)
        m_Effect.Start(m_Def.m_nStartEffect, m_Def.m_chStartEffectVariant, m_Def.m_byStartEffectValue);

    m_nHitCooldown = 0;
    m_lstHitBy.clear();
    // m_Def already holds this index, so without the force SetAnimeSet would return before
    // building any sequence.
    SetAnimeSet(m_Def.m_nAnimeSet, 1);
    m_lstEffect.clear();
}

void cChara::SetAnimeSet(int32_t nIndex, int bForce) {
    if (!bForce && nIndex == m_Def.m_nAnimeSet) return;
    m_Def.m_nAnimeSet = static_cast<int16_t>(nIndex);
    const cAnimeSetRecord& set = CheckedAt(g_Database.m_vAnimeSet, nIndex);
    m_Anim.m_vSequence.clear();
    for (const cAnimeRecord& motion : set.m_vMotion) {
        AnimSequence seq;
        seq.reserve(motion.m_vFrame.size() + 1);
        // One unit of wait is 6 ticks, so a wait of 5 shows the pattern for 30.
        for (const cAnimeFrame& frame : motion.m_vFrame)
            seq.push_back({frame.m_nPattern, frame.m_nWait * 6, 1});
        // A motion without frames becomes this loop step alone, which the sequencer stays on.
        seq.push_back({ANIM_LOOP, 0, 1});
        m_Anim.m_vSequence.push_back(std::move(seq));
    }
    // m_nSequence is kept, so the same motion number goes on in the new set from its first step.
    m_Anim.m_nStep = 0;
    m_Anim.m_nTick = 0;
}
