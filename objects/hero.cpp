// objects/hero.cpp
// The hero's set-up from its placement, its sizes and hit boxes from the stage
// settings, the camera that follows it, its motion steps, its flow run and the item
// command lists run on it.
#include "objects/hero.h"

#include <algorithm>

#include "content/stage_data.h"
#include "objects/command_dispatch.h"
#include "objects/param_change.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"

namespace {

// The camera belongs to the play scene, so g_lpPlayScene must be set before the hero is confined
// or its screen position is worked out.
cScrollAxis& AxisX() {
    return g_lpPlayScene->m_ScrollX;
}
cScrollAxis& AxisY() {
    return g_lpPlayScene->m_ScrollY;
}

// Writes the current and the base values alike, which gives ScaleBox an unscaled box to start
// from.
void SetBox(cHitBox& box, int32_t offX, int32_t offY, int32_t w, int32_t h) {
    box.nOffX = box.nBaseOffX = offX;
    box.nOffY = box.nBaseOffY = offY;
    box.nWidth = box.nBaseWidth = w;
    box.nHeight = box.nBaseHeight = h;
}

// Scaling starts from the base values, so calls do not compound: a base width of 20 scaled by 2
// and then by 3 ends at 60, not 120.
void ScaleBox(cHitBox& box, int s) {
    box.nOffX = box.nBaseOffX * s;
    box.nOffY = box.nBaseOffY * s;
    box.nWidth = box.nBaseWidth * s;
    box.nHeight = box.nBaseHeight * s;
}

// A box centred in the 32-dot cell.
void SetCentredBox(cHitBox& box, int32_t w, int32_t h, int32_t cellOffX, int32_t cellOffY) {
    // Box offsets count from the hero's position, which is the corner of its collision area and
    // not of the cell, so the cell offset is taken off. A width of 20 with a cell offset of 6
    // gives 16 - 10 - 6 = 0.
    SetBox(box, 16 - (w >> 1) - cellOffX, 16 - (h >> 1) - cellOffY, w, h);
}

// The edges are inclusive: x 100, offset 4 and width 24 give 104 to 127.
void SetRectX(cHitBox& box, int32_t x) {
    box.rc.left = x + box.nOffX;
    box.rc.right = box.rc.left + box.nWidth - 1;
}

void SetRectY(cHitBox& box, int32_t y) {
    box.rc.top = y + box.nOffY;
    box.rc.bottom = box.rc.top + box.nHeight - 1;
}

}  // namespace

cHero::cHero(const cHero& src) : cChara(src) {
    CopyHeroFields(src);
}

cHero& cHero::operator=(const cHero& src) {
    if (this == &src) return *this;
    Assign(src);
    CopyHeroFields(src);
    return *this;
}

// Both the copy constructor and the assignment rely on this list for the hero's own fields. A
// field added to the class must be added here too, or copies silently lose its value. The input
// pointer is copied as it is, so a copy reads the same input state.
void cHero::CopyHeroFields(const cHero& src) {
    m_lpInput = src.m_lpInput;
    m_nJumpHold = src.m_nJumpHold;
    m_bJumpArmed = src.m_bJumpArmed;
    m_bNoJumpBlock = src.m_bNoJumpBlock;
    m_dSlideBase = src.m_dSlideBase;
    m_bJumpDone = src.m_bJumpDone;
    m_nPrevDir = src.m_nPrevDir;
    m_lTouching = src.m_lTouching;
    m_nFootKind = src.m_nFootKind;
    m_dFootValue = src.m_dFootValue;
    m_nFootTimer = src.m_nFootTimer;
    m_bBlockItemLatch = src.m_bBlockItemLatch;
    m_nItemWait = src.m_nItemWait;
    m_nRiseFrames = src.m_nRiseFrames;
    m_bFalling = src.m_bFalling;
    m_PickupBox = src.m_PickupBox;
    m_vHitBoxView = src.m_vHitBoxView;
    m_vPendingFlowChange = src.m_vPendingFlowChange;
    m_lParamChange = src.m_lParamChange;
}

void cHero::InitFromPlacement(int32_t nId, cCharaDef* lpDef, double x, double y) {
    // A scale of 0 counts as 1, since sizes are multiplied by it. The change is made in the
    // caller's definition, before InitFromDef reads it.
    if (lpDef->m_chScale == 0) lpDef->m_chScale = 1;
    InitFromDef(lpDef, x, y, 0);
    int offX = 0, offY = 0, w = 0, h = 0;
    GetSizeOffsets(&offX, &offY, &w, &h);
    SetGraphic(nId, lpDef->m_byControl, lpDef->m_byPlayerNo, lpDef->m_chHitGroup, lpDef->m_nGraphic, nullptr,
               0, offX, offY, w, h, 32, 32, 1, 0, 0, 0);
    m_lpInput = &CheckedAt(g_InputStates, lpDef->m_byPlayerNo);
    // Lays down unscaled sizes; the scale is passed to SetScale on the next line.
    SetSizeMode(m_Def.m_byFlying, 0);
    SetScale(m_Def.m_chScale, 1);
    m_nDir = m_nPrevDir = m_Def.m_byFacing;
    m_bCeilingHit = 0;
    m_bJumpDone = 0;
    m_nJumpHold = 0;
    m_bNoJumpBlock = 0;
    m_nFootKind = 0;
    m_dFootValue = 0;
    m_nFootTimer = 0;
    m_bBlockItemLatch = 0;
    m_nItemWait = 0;
    m_nRiseFrames = 0;
    m_bFalling = 0;
    m_bJumpArmed = 1;
    // Four dots spread over the logic steps of a frame: 2.0 at two steps per frame. StepX uses it
    // for foot kind 3.
    m_dSlideBase = 4.0 / g_Stage.m_dStepsPerFrame;
    // The displays hold copies of the box sizes, so they are rebuilt once the scale has been
    // handled.
    BuildHitBoxViews();
    m_lTouching.clear();
    SetFlows(m_Def.m_vFlow, 0, -1);
}

// Centres the collision size in the 32-dot cell, or rests it on the cell's bottom edge. A width of
// 20 gives offX 6; a height of 28 gives offY 4 at the bottom and 2 when centred. The float state
// picks the size set, so it must be current when this is called.
void cHero::GetSizeOffsets(int* offX, int* offY, int* w, int* h) const {
    const int32_t W = m_bFloat ? g_Stage.m_nHeroSizeW1 : g_Stage.m_nHeroSizeW0;
    const int32_t H = m_bFloat ? g_Stage.m_nHeroSizeH1 : g_Stage.m_nHeroSizeH0;
    const int32_t bBottom = m_bFloat ? g_Stage.m_bHeroSizeBottom1 : g_Stage.m_bHeroSizeBottom0;
    *offX = (32 - W) >> 1;
    *offY = bBottom ? 32 - H : (32 - H) >> 1;
    *w = W;
    *h = H;
}

void cHero::SetSizeMode(int nMode, int bScale) {
    // Read before SetGravityMode so that a change of the float state can be seen afterwards.
    const int32_t bWasFloat = m_bFloat;
    m_Def.m_byFlying = static_cast<uint8_t>(nMode);
    SetGravityMode(nMode);
    if (m_bFloat != bWasFloat) {
        // Only a real change of state starts the grace count. Going from floating to gravity also
        // clears speed and acceleration, so the floating motion does not carry over.
        m_nCrushGrace = 2;
        if (!m_bFloat) m_dSpeedX = m_dSpeedY = m_dAccelX = m_dAccelY = 0;
    }
    int offX = 0, offY = 0, w = 0, h = 0;
    GetSizeOffsets(&offX, &offY, &w, &h);
    m_nHitWidth = m_nBaseHitWidth = w;
    m_nHitHeight = m_nBaseHitHeight = h;
    m_nWidth = m_nBaseWidth = 32;
    m_nHeight = m_nBaseHeight = 32;
    m_nCellOffX = m_nBaseOffsetX = offX;
    m_nCellOffY = m_nBaseOffsetY = offY;

    // Only area 0 depends on the float state. Area 1 uses the same size as the attack box, and an
    // unknown value sets no box here.
    switch (m_Def.m_byHitArea) {
        case 0:
            if (m_bFloat)
                SetHitBox(g_Stage.m_bHeroBoxABottom1, g_Stage.m_nHeroBoxAW1, g_Stage.m_nHeroBoxAH1);
            else
                SetHitBox(g_Stage.m_bHeroBoxABottom0, g_Stage.m_nHeroBoxAW0, g_Stage.m_nHeroBoxAH0);
            break;
        case 1:
            SetHitBox(0, g_Stage.m_nHeroBoxBW, g_Stage.m_nHeroBoxBH);
            break;
        case 2:
            SetHitBox(0, g_Stage.m_nBoxPreset[0], g_Stage.m_nBoxPreset[1]);
            break;
        case 3:
            SetHitBox(0, 32, 32);
            break;
        default:
            break;
    }
    SetCentredBox(m_AttackBox, g_Stage.m_nHeroBoxBW, g_Stage.m_nHeroBoxBH, offX, offY);
    SetCentredBox(m_PickupBox, g_Stage.m_nHeroPickupW, g_Stage.m_nHeroPickupH, offX, offY);

    // Only the current values are multiplied. The base values stay unscaled for later scaling.
    if (bScale) {
        const int s = m_Def.m_chScale;
        m_nHitWidth *= s;
        m_nHitHeight *= s;
        m_nCellOffX *= s;
        m_nCellOffY *= s;
        m_nWidth *= s;
        m_nHeight *= s;
        for (cHitBox* b : {&m_HitBox, &m_AttackBox, &m_PickupBox}) {
            b->nOffX *= s;
            b->nOffY *= s;
            b->nWidth *= s;
            b->nHeight *= s;
        }
    }
    BuildHitBoxViews();
}

void cHero::BuildHitBoxViews() {
    m_vHitBoxView.clear();
    struct Source {
        int32_t nKind, nSetting, nWidth, nHeight;
    };
    // Each row pairs a display kind with the index of its stage setting, and the two orders
    // differ: the pick-up box is kind 2 but setting 3.
    const Source sources[4] = {
        {0, 0, m_nHitWidth, m_nHitHeight},
        {2, 3, m_PickupBox.nWidth, m_PickupBox.nHeight},
        {1, 1, m_HitBox.nWidth, m_HitBox.nHeight},
        {3, 2, m_AttackBox.nWidth, m_AttackBox.nHeight},
    };
    for (const Source& s : sources) {
        cHitBoxView v;
        v.nKind = s.nKind;
        v.nMode = g_Stage.m_nHeroViewMode[s.nSetting];
        // As an unsigned value a negative choice becomes very large, so the single test against 8
        // catches both ends and falls back to the first colour.
        const uint32_t nChoice = static_cast<uint32_t>(g_Stage.m_nHeroViewColour[s.nSetting]);
        v.nColor = kHitBoxViewColours[nChoice < 8 ? nChoice : 0];
        v.nWidth = s.nWidth;
        v.nHeight = s.nHeight;
        m_vHitBoxView.push_back(v);
    }
    // Sorted by area, largest first: a 32 x 32 box (1024) comes before a 20 x 28 one (560).
    std::sort(m_vHitBoxView.begin(), m_vHitBoxView.end(), [](const cHitBoxView& a, const cHitBoxView& b) {
        return a.nWidth * a.nHeight > b.nWidth * b.nHeight;
    });
}

void cHero::ScaleHitBoxes(int nScale) {
    ScaleBox(m_HitBox, nScale);
    ScaleBox(m_AttackBox, nScale);
    ScaleBox(m_PickupBox, nScale);
}

void cHero::UpdateHitRectX() {
    // The position is converted once, so all three boxes are placed from the same whole dot.
    const int32_t x = DoubleToInt(m_dX);
    SetRectX(m_HitBox, x);
    SetRectX(m_AttackBox, x);
    SetRectX(m_PickupBox, x);
}

void cHero::UpdateHitRectY() {
    const int32_t y = DoubleToInt(m_dY);
    SetRectY(m_HitBox, y);
    SetRectY(m_AttackBox, y);
    SetRectY(m_PickupBox, y);
}

int cHero::ConfineX() {
    cScrollAxis& a = AxisX();
    if (!a.m_bAuto) {
        // Puts the middle of the collision box at the centre of the 640-dot view. At x 1000 and
        // width 20 the camera goes to 690; with a maximum of 1280 it is pulled back to 640. An
        // automatic axis is left where it is.
        a.m_dPos = m_dX - (320 - (m_nHitWidth >> 1));
        if (a.m_nMin > a.m_dPos)
            a.m_dPos = a.m_nMin;
        else if (a.m_nMax <= a.m_dPos + 640)
            a.m_dPos = a.m_nMax - 640;
    }
    // The clamp follows the camera update, and the right edge is taken from the clamped position.
    const int r = ClampX(m_bFloat ? 0 : 1);
    m_dRight = m_dX + m_nHitWidth - 1;
    return r;
}

// Works like ConfineX with a view 480 dots high, but sets no far edge.
int cHero::ConfineY() {
    cScrollAxis& a = AxisY();
    if (!a.m_bAuto) {
        a.m_dPos = m_dY - (240 - (m_nHitHeight >> 1));
        if (a.m_nMin > a.m_dPos)
            a.m_dPos = a.m_nMin;
        else if (a.m_nMax <= a.m_dPos + 480)
            a.m_dPos = a.m_nMax - 480;
    }
    return ClampY(m_bFloat ? 0 : 1);
}

void cHero::UpdateScreenRect() {
    const cScrollAxis& ax = AxisX();
    const cScrollAxis& ay = AxisY();
    // A following camera is derived from the hero's position and shares its fraction, so the
    // difference is converted once. An automatic camera moves on its own, and the two positions
    // are converted separately.
    if (ax.m_bAuto)
        m_rcScreen[0] = DoubleToInt(m_dX) - DoubleToInt(ax.m_dPos) - m_nCellOffX;
    else
        m_rcScreen[0] = DoubleToInt(m_dX - ax.m_dPos - m_nCellOffX);
    if (ay.m_bAuto)
        m_rcScreen[1] = DoubleToInt(m_dY) - DoubleToInt(ay.m_dPos) - m_nCellOffY;
    else
        m_rcScreen[1] = DoubleToInt(m_dY - ay.m_dPos - m_nCellOffY);
    m_rcScreen[2] = m_rcScreen[0] + m_nWidth - 1;
    m_rcScreen[3] = m_rcScreen[1] + m_nHeight - 1;
}

int cHero::StepX() {
    // An impact replaces the speed outright and leaves the acceleration untouched for that step.
    // Otherwise the acceleration decays first and then adds to the speed.
    if (m_dImpactX != 0) {
        m_dSpeedX = m_dImpactX;
    } else if (m_dAccelX != 0) {
        DecaySpeed(&m_dAccelX, m_nMoveState[kBrakeX] != 0);
        if (m_nFootTimer != 0 && m_nFootKind == 3) {
            // With two steps per frame the base is 2.0, so a foot value of 31 gives 2 / 2 / 60 *
            // 30 = 0.5. Values above 1 strengthen the acceleration in its own direction. Values
            // below 1 weaken it, and the zero tests stop it from changing sign.
            const double d = (m_dSlideBase / g_Stage.m_dStepsPerFrame / 60) * (m_dFootValue - 1.0);
            if (m_dAccelX > 0) {
                m_dAccelX = m_dAccelX + d;
                if (m_dAccelX < 0) m_dAccelX = 0;
            } else {
                m_dAccelX = m_dAccelX - d;
                if (m_dAccelX > 0) m_dAccelX = 0;
            }
        }
        m_dSpeedX += m_dAccelX;
    }
    const double limit = g_Stage.m_dSpeedLimitPerStep;
    // The limit comes after both branches, so it holds for impacts as well.
    m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
    m_dX += m_dSpeedX;
    ConfineX();
    return 0;
}

int cHero::StepY() {
    ApplyImpactToSpeedY();
    if (m_dImpactY == 0 && m_bFloat && m_dAccelY != 0) {
        DecaySpeed(&m_dAccelY, m_nMoveState[kBrakeY] != 0);
        m_dSpeedY += m_dAccelY;
    }
    // The result is kept from before ConfineY, so it reports the move itself and not the clamp.
    // Without floating, results 5 and 6 are both passed on as 7.
    const int r = MoveY(m_bFloat ? 0 : 2);
    ConfineY();
    if (!m_bFloat && (r == 5 || r == 6)) return 7;
    return r;
}

int cHero::RunFlows(int bDeathOnly) {
    // The hero's run differs from a stage character's in four places: it rides the
    // scroll when floating under the scroll-sync setting, vanishing does not end it,
    // the flow changes its commands asked for run after its flows (they were queued
    // while it was the actor), and a step without a jump command re-arms the jump.
    constexpr cFlowRunRules kHeroRules{.bRideScrollUnderSync = true, .bEndOnVanish = false};
    // Cleared before the flows run, so the test at the end sees only a jump made in this run.
    m_bJumpDone = 0;
    // An early end skips the queued flow changes and the jump re-arming; the queue keeps its
    // contents.
    if (RunFlowFrames(bDeathOnly, kHeroRules)) return 1;

    if (!m_vPendingFlowChange.empty()) {
        // The commands may change the flows that hold them: run from a copy.
        std::vector<cCommandDef> pending;
        // The swap leaves the member empty, so changes queued while these commands run wait for
        // the next run.
        pending.swap(m_vPendingFlowChange);
        for (cCommandDef& cmd : pending) CmdFlowChange(this, &cmd, 1);
    }
    FinishFlowRun();

    if (m_bJumpDone == 0) {
        m_nJumpHold = 0;
        m_bJumpArmed = 1;
        m_bCeilingHit = 0;
    }
    return m_nHp <= 0 ? 1 : 0;
}

// Note the inverted sense: 1 means the id is not in the list.
int cHero::IsNotTouching(int32_t nId) const {
    return std::find(m_lTouching.begin(), m_lTouching.end(), nId) == m_lTouching.end() ? 1 : 0;
}

void cHero::ForgetTouching(int32_t nId) {
    m_lTouching.remove(nId);
}

int cHero::RunCommands(std::vector<cCommandDef>& commands) {
    g_lpPlayScene->m_bListMessageOpen = 0;
    for (cCommandDef& cmd : commands) {
        // An arrange command leaves the queued parameter changes alone, so they reach the next
        // command of another type, which uses them up. If the list ends first, they remain for the
        // next call.
        if (cmd.m_byType != SYSCMD_ARRANGE) {
            ApplyHeroParamChanges(cmd, *this, m_lParamChange);
            m_lParamChange.clear();
        }
        const int r = RunSystemCommand(this, &cmd);
        // Death is tested before the command's own result, so a command that returns 1 while the
        // hero's hit points run out yields 2.
        if (m_nHp <= 0) return 2;
        if (r != 0) return r;
    }
    // An empty list also ends here, so it still reports 2 for a hero without hit points.
    return m_nHp <= 0 ? 2 : 0;
}

void cHero::ShowPickupPopup(int nPicture, int16_t x, int16_t y) {
    g_lpPlayScene->AddPicturePopup(nPicture, x, y, m_nId);
}
