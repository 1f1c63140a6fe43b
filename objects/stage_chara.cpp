// objects/stage_chara.cpp
// Set-up, activity, motion steps, flow run and jump of the stage's computer-controlled
// characters. The order of the flow run and of the steps is the one replays expect.
#include "objects/stage_chara.h"

#include "content/command_def.h"
#include "content/flow_def.h"
#include "content/stage_data.h"
#include "objects/graphic_ref.h"
#include "platform/numeric.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// Prepares a stage character from its definition, decides whether it is active, and moves it one
// logic step at a time. Set-up stores every hit box twice, live and base, and scaling works from
// the base copy before the rectangles are placed at the character's position. CheckRange records
// whether the character is in range and raises its group's switch, and IsActive reads that switch.
// A member asked before its group mates have been checked would miss their switch. The steps turn
// impact or acceleration into speed, move, then confine the position.
void SetBox(cHitBox& box, int32_t x, int32_t y, int32_t w, int32_t h) {
    box.nOffX = box.nBaseOffX = x;
    box.nOffY = box.nBaseOffY = y;
    box.nWidth = box.nBaseWidth = w;
    box.nHeight = box.nBaseHeight = h;
}

}  // namespace

// A scale of 0 is changed to 1 in the caller's definition itself, before anything is copied from
// it, because a factor of 0 would shrink the boxes to nothing.
void cStageChara::InitFromPlacement(int32_t nId, cCharaDef* lpDef, const cItemObject* lpItem, double x,
                                    double y, int16_t nCloneValue) {
    if (lpDef->m_chScale == 0) lpDef->m_chScale = 1;
    InitFromDef(lpDef, x, y, nCloneValue);

    const cStageData& st = g_Stage;
    int32_t w = 32, h = 32, ox = 0, oy = 0;
    if (!m_Def.m_bBlockChara) {
        const bool bFlying = m_Def.m_byFlying != 0;
        w = bFlying ? st.m_nCharaSizeW1 : st.m_nCharaSizeW0;
        h = bFlying ? st.m_nCharaSizeH1 : st.m_nCharaSizeH0;
        const bool bBottom = (bFlying ? st.m_bCharaSizeBottom1 : st.m_bCharaSizeBottom0) != 0;
        // Centres the graphic in the 32-dot cell, or stands it on the cell's floor. A width of 20
        // gives ox 6; a height of 24 gives oy 8 at the bottom and 4 when centred.
        ox = (32 - w) >> 1;
        oy = bBottom ? 32 - h : (32 - h) >> 1;
    }
    SetGraphic(nId, lpDef->m_byControl, lpDef->m_byPlayerNo, lpDef->m_chHitGroup, m_Def.m_nGraphic, nullptr,
               0, ox, oy, w, h, 32, 32, m_Def.m_byFacing, m_Def.m_byFlying, nCloneValue, 0);

    // The base sizes set for a block character are not what scaling uses later: ScaleHitBoxes
    // gives both of its boxes the character's hit width and height.
    if (m_Def.m_bBlockChara) {
        SetBox(m_HitBox, 0, 0, 0, 0);
        SetBox(m_AttackBox, 0, 0, 32, 32);
    } else {
        switch (m_Def.m_byHitArea) {
            case 0:
                if (m_bFloat)
                    SetHitBox(st.m_bCharaBoxABottom1, st.m_nCharaBoxAW1, st.m_nCharaBoxAH1);
                else
                    SetHitBox(st.m_bCharaBoxABottom0, st.m_nCharaBoxAW0, st.m_nCharaBoxAH0);
                break;
            case 1:
                SetHitBox(0, st.m_nCharaBoxBW, st.m_nCharaBoxBH);
                break;
            case 2:
                SetHitBox(0, st.m_nBoxPreset[4], st.m_nBoxPreset[5]);
                break;
            case 3:
                SetHitBox(0, m_nWidth, m_nHeight);
                break;
            default:
                break;
        }
        // Centred in the cell, then shifted by ox and oy because box offsets count from the
        // graphic's corner. With a box 24 wide and ox 6 the offset is 16 - 12 - 6 = -2, so it
        // starts two dots left of the graphic.
        SetBox(m_AttackBox, 16 - (st.m_nCharaBoxBW >> 1) - ox, 16 - (st.m_nCharaBoxBH >> 1) - oy,
               st.m_nCharaBoxBW, st.m_nCharaBoxBH);
    }

    SetScale(lpDef->m_chScale, 1);
    m_bTakesPart = 0;
    m_nItemBlink = 0;
    if (lpItem)
        m_Item = *lpItem;
    else
        m_Item.m_Def.m_nGraphic = 0;
    switch (m_Def.m_byActiveRange) {
        case 0:
            m_bIgnoreRangeX = 0, m_bIgnoreRangeY = 0;
            break;
        case 1:
            m_bIgnoreRangeX = 0, m_bIgnoreRangeY = 1;
            break;
        case 2:
            m_bIgnoreRangeX = 1, m_bIgnoreRangeY = 0;
            break;
        case 3:
            m_bIgnoreRangeX = 1, m_bIgnoreRangeY = 1;
            break;
        default:
            break;
    }
    // Starts at 0 so that being airborne does not make a character active before it has been
    // active once.
    m_bWoken = 0;
    m_Anim.SetSequence(m_bFloat ? 0 : 1, 1);
    SetFlows(m_Def.m_vFlow, 0, -1);
}

// Cells count from the scroll origin: column 3 with origin 10 and base offset 6 gives 13 * 32 + 6
// + 0.5 = 422.5. The scale correction comes before the clamps so that they see the final place.
// The result is that of the vertical clamp alone.
int cStageChara::PlaceAtBlock(int nCol, int nRow) {
    m_dX = (nCol + g_lpPlayScene->m_ScrollX.m_nOrigin) * 32 + m_nBaseOffsetX + 0.5;
    m_dY = (nRow + g_lpPlayScene->m_ScrollY.m_nOrigin) * 32 + m_nBaseOffsetY;
    KeepPlaceOnScale(m_Def.m_chScale, 1);
    ConfineX();
    return ConfineY();
}

void cStageChara::ScaleHitBoxes(int nScale) {
    if (m_Def.m_bBlockChara) {
        for (cHitBox* b : {&m_HitBox, &m_AttackBox}) {
            b->nOffX = b->nOffY = 0;
            b->nWidth = m_nHitWidth;
            b->nHeight = m_nHitHeight;
        }
        return;
    }
    // Multiplying the base values keeps repeated scaling from adding up: a base width of 24
    // becomes 48 at scale 2 and 24 again at scale 1.
    for (cHitBox* b : {&m_HitBox, &m_AttackBox}) {
        b->nOffX = b->nBaseOffX * nScale;
        b->nOffY = b->nBaseOffY * nScale;
        b->nWidth = b->nBaseWidth * nScale;
        b->nHeight = b->nBaseHeight * nScale;
    }
}

// The rectangle includes its right edge, hence the - 1: left 100 and width 32 give right 131. A
// width of 0 puts right before left. Run it again after a change of position or scale.
void cStageChara::UpdateHitRectX() {
    const int32_t L = DoubleToInt(m_dX);
    for (cHitBox* b : {&m_HitBox, &m_AttackBox}) {
        b->rc.left = L + b->nOffX;
        b->rc.right = b->rc.left + b->nWidth - 1;
    }
}

void cStageChara::UpdateHitRectY() {
    const int32_t T = DoubleToInt(m_dY);
    for (cHitBox* b : {&m_HitBox, &m_AttackBox}) {
        b->rc.top = T + b->nOffY;
        b->rc.bottom = b->rc.top + b->nHeight - 1;
    }
}

int cStageChara::CheckRange(std::vector<uint8_t>& groupSwitches) {
    if (!IsOnScreenAxes(m_bIgnoreRangeX, m_bIgnoreRangeY)) {
        m_bInRange = 0;
        return 0;
    }
    m_bInRange = 1;
    // The switch is raised here but not lowered when the character is out of range, so one member
    // in range is enough for the group.
    if (m_Def.m_bGroupMember) CheckedAt(groupSwitches, m_Def.m_nGroup) = 1;
    return 1;
}

int cStageChara::IsActive(std::vector<uint8_t>& groupSwitches) {
    // A character that does not float also stays active while jumping, or while airborne after an
    // earlier active step, so leaving the range does not stop it in mid-air.
    const bool bPasses = m_bInRange ||
                         (m_Def.m_bGroupMember && CheckedAt(groupSwitches, m_Def.m_nGroup) != 0) ||
                         (!m_bFloat && (m_bJumping || (m_bWoken && m_bAirborne)));
    if (!bPasses) return 0;
    m_bWoken = 1;
    // Group mode 1: once in range or grouped, in range for good.
    if (m_Def.m_byGroupMode == 1) m_bIgnoreRangeX = m_bIgnoreRangeY = 1;
    UpdateScreenRect();
    return 1;
}

// Touching edges count as overlap: a character spanning 0 to 31 meets an area that starts at 31,
// but not one that starts at 32.
int cStageChara::Overlaps(double left, double top, double right, double bottom) const {
    return m_dX <= right && left <= m_dRight && m_dY <= bottom && top <= m_dBottom;
}

int cStageChara::StepX() {
    // An impact replaces the speed outright and leaves the acceleration untouched for this step.
    // Otherwise the acceleration decays first and the reduced value is added.
    if (m_dImpactX != 0) {
        m_dSpeedX = m_dImpactX;
    } else if (m_dAccelX != 0) {
        DecaySpeed(&m_dAccelX, m_nMoveState[kBrakeX] != 0);
        m_dSpeedX += m_dAccelX;
    }
    const int r = MoveX(2);
    ConfineX();
    return r == 3 ? 4 : r;
}

int cStageChara::StepY() {
    ApplyImpactToSpeedY();
    if (m_dImpactY == 0 && m_bFloat && m_dAccelY != 0) {
        DecaySpeed(&m_dAccelY, m_nMoveState[kBrakeY] != 0);
        m_dSpeedY += m_dAccelY;
    }
    const int r = MoveY(2);
    ConfineY();
    // The same move result is read differently by kind: 5 becomes 7 without floating but passes
    // unchanged with it, while 3 becomes 8 only when floating.
    if (!m_bFloat) return r == 5 || r == 6 ? 7 : r;
    return r == 3 || r == 6 ? 8 : r;
}

int cStageChara::RunFlows(int bDeathOnly) {
    // A stage character stands still under the scroll-sync setting, and a flow that
    // makes it vanish ends the run at once.
    constexpr cFlowRunRules kStageCharaRules{.bRideScrollUnderSync = false, .bEndOnVanish = true};
    // Leaving here skips FinishFlowRun. The HP test below comes after it, so HP lost during the
    // run counts in this result.
    if (RunFlowFrames(bDeathOnly, kStageCharaRules)) return 1;
    FinishFlowRun();
    return m_nHp <= 0 ? 1 : 0;
}

// A jump needs a character that is not airborne, has no ceiling hit or impact pending and has
// spent no steps in the air. Under the repeat switch each call that finds it ready jumps again.
// Otherwise the command jumps once and ends when the character is supported again.
void cStageChara::DoJump(cCommandInstance* lpInstance) {
    cCommandInstance& in = *lpInstance;
    const bool bReady = !m_bAirborne && !m_bCeilingHit && !m_bImpacted && m_nAirSteps == 0;
    auto start = [&] {
        in.m_bStarted = 1;
        g_lpPlayScene->RequestUserSound(in.m_lpCmd ? in.m_lpCmd->m_nSound : 0);
        m_dSpeedY = in.m_dSpeed;
        m_bJumping = 1;
        m_bJumpLift = 1;
        m_bRiding = 0;
    };
    if (CharaJumpRepeatSwitch()) {
        if (bReady) start();
        return;
    }
    if (!in.m_bStarted) {
        if (bReady) {
            start();
        } else if (in.m_nStep >= 4 * g_Stage.m_nStepsPerFrame) {
            // Four frames in the air: the command ends without a jump.
            in.m_bStarted = 1;
            // Both flags block the readiness test above, so they are cleared when the command
            // ends; left set, they would hold back the next jump.
            m_bCeilingHit = 0;
            m_bImpacted = 0;
            in.m_nRemain = 0;
        }
        return;
    }
    if (IsSupported()) {
        m_bCeilingHit = 0;
        m_bImpacted = 0;
        in.m_nRemain = 0;
    }
}

// The counter advances only while the icon could be shown. It stays hidden for 63 calls and is
// drawn on counts 64 to 96, which makes a cycle of 96 calls. Taking a quarter of the item's width
// from the character's middle centres an icon half as wide as the item.
void cStageChara::DrawCarriedItemIcon(DDSURFACEDATA* lpDst) {
    if (!m_Item.m_bCarried || !m_bOnScreen || m_Def.m_bTransparent || m_Item.m_Def.m_bTransparent) return;
    if (++m_nItemBlink < 64) return;
    const cItemDef& item = m_Item.m_Def;
    DrawGraphicIcon(lpDst, m_rcScreen[0] + (m_nWidth >> 1) - (m_Item.m_nWidth >> 2),
                    m_rcScreen[1] - (m_Item.m_nHeight >> 1), item.m_byGraphicKind, item.m_nGraphic,
                    item.m_nGraphicFrame);
    if (m_nItemBlink >= 96) m_nItemBlink = 0;
}
