// objects/shot.cpp
// Set-up, stepping, movement, the block test and drawing of shots and swords, and
// their entry into the scene's shot lists. The constants, truncations and the order
// of the steps are those replays expect.
#include "objects/shot.h"

#include <algorithm>
#include <cmath>

#include "content/database.h"
#include "content/stage_data.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "objects/chara.h"
#include "objects/graphic_ref.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// Turns a fired command into a moving shot or a held sword and carries it through each logic step.
// InitFromCommand copies the parameters, converts per-frame values to per-step ones and sets the
// limits; Update then works out the step's speed and reports the end, while MoveX and MoveY apply
// that speed. Positions, hit rectangle and grid columns must stay in step, which ClampXToStage
// sees to horizontally. AppendShot puts a copy into the scene's list, and other lists then point
// at that copy.
constexpr int kKindSword = 12;
constexpr int kShotCell = 16;
constexpr int kShotSheet = 20;  // left; right is the next slot

// Direct3D with the stretched-video setting draws from the first copy of a picture.
bool StretchesFromFirstCopy() {
    return IsDirect3D() && VideoStretchSetting() != 0;
}

}  // namespace

cShot::cShot() = default;

cShot::~cShot() {
    // The target is dereferenced here, so m_lpTarget must be null or a living character when a
    // shot is destroyed. The erase compares addresses, so a local shot that was never listed
    // removes nothing.
    if (m_lpTarget) std::erase(m_lpTarget->m_vShots, this);
}

// Multiplies the stored base box, never the current one, so repeated scaling does not compound.
void cShot::ScaleHitBoxes(int nScale) {
    m_HitBox.nOffX = m_HitBox.nBaseOffX * nScale;
    m_HitBox.nOffY = m_HitBox.nBaseOffY * nScale;
    m_HitBox.nWidth = m_HitBox.nBaseWidth * nScale;
    m_HitBox.nHeight = m_HitBox.nBaseHeight * nScale;
}

void cShot::ShiftForScale(int nNew, int nOld) {
    if (nNew == nOld) return;
    // Moves the shot up by half the growth to keep its middle in place: base height 16 going from
    // scale 1 to 3 gives 2 * 8 = 16 dots, half of the 32 gained.
    m_dY -= (nNew - nOld) * (m_nBaseHitHeight >> 1);
    ClampY(2);
}

void cShot::UpdateHitRectX() {
    // Both edges are inclusive: a box 16 wide with its left at 100 has its right at 115.
    m_HitBox.rc.left = DoubleToInt(m_dX) + m_HitBox.nOffX;
    m_HitBox.rc.right = m_HitBox.rc.left + m_HitBox.nWidth - 1;
}

void cShot::UpdateHitRectY() {
    m_HitBox.rc.top = DoubleToInt(m_dY) + m_HitBox.nOffY;
    m_HitBox.rc.bottom = m_HitBox.rc.top + m_HitBox.nHeight - 1;
}

int cShot::InitFromCommand(int32_t nSerial, cChara* lpOwner, int nKind, cEdShot* lpShot,
                           const cShotSpawn* lpSpawn) {
    // Written through the pointer before the copy, so the command itself changes along with the
    // shot's own parameters.
    if (lpShot->m_bySize == 0) lpShot->m_bySize = 1;
    m_Shot = *lpShot;
    const cShotSpawn& spawn = *lpSpawn;
    // Horizontal velocity decides the facing, 1 right and 0 left; a purely vertical launch takes
    // the owner's.
    const int32_t nDir = spawn.dVX > 0 ? 1 : (spawn.dVX == 0 ? lpOwner->m_nDir : 0);

    int32_t W = kShotCell, H = kShotCell, nSequence = 1;
    if (nKind == kKindSword) {
        const cSwordTypeRecord& type = CheckedAt(g_Database.m_vSwordType, m_Shot.m_byTrajectory);
        if (type.m_vFrame.empty()) return 0;
        W = type.m_vFrame[0].m_nWidth;
        H = type.m_vFrame[0].m_nHeight;
        m_bIsShot = 0;
        nSequence = 0;
    } else {
        m_bIsShot = 1;
    }

    m_nOwnerId = lpOwner->m_nId;
    SetGraphic(nSerial, lpOwner->m_nSide, lpOwner->m_nPlayer, m_Shot.m_bySide, m_Shot.m_nGraphic,
               ShotAnimTable, nSequence, 0, 0, W, H, kShotCell, kShotCell, nDir, 1, spawn.nIndex, 0);
    // The group is replaced only after SetGraphic has received the command's own value. AppendShot
    // later files the shot under m_bySide, and HitsBlock passes m_nPassValue to the block test.
    if (m_Shot.m_bFirerSide) {
        m_Shot.m_bySide = lpOwner->m_Def.m_chHitGroup;
        m_nPassValue = lpOwner->m_Def.m_chHitGroup;
    }

    cHitBox& box = m_HitBox;
    if (!m_bIsShot) {
        box.nOffX = box.nOffY = 0;
        box.nWidth = W;
        box.nHeight = H;
    } else {
        // Owners of side 0 use preset entries 0 and 1, others 4 and 5. The box is centred in the
        // 16-dot cell: a width of 10 gives the offset 8 - 5 = 3.
        const int k = lpOwner->m_nSide == 0 ? 0 : 4;
        box.nWidth = g_Stage.m_nBoxPreset[k];
        box.nHeight = g_Stage.m_nBoxPreset[k + 1];
        box.nOffX = kShotCell / 2 - (box.nWidth >> 1);
        box.nOffY = kShotCell / 2 - (box.nHeight >> 1);
    }
    // ScaleHitBoxes works from these base values, so they must be filled before the scale is set.
    box.nBaseOffX = box.nOffX;
    box.nBaseOffY = box.nOffY;
    box.nBaseWidth = box.nWidth;
    box.nBaseHeight = box.nHeight;

    SetScale(m_Shot.m_bySize, 1);
    m_dX = spawn.nX;
    ClampXToStage();
    m_dY = spawn.nY;
    ClampY(2);

    // Spawn velocities are per frame but Update runs per step: 8 dots per frame at 4 steps become
    // 2 per step.
    const double n = g_Stage.m_dStepsPerFrame;
    m_dBaseVX = spawn.dVX / n;
    m_dBaseVY = spawn.dVY / n;
    if (m_Shot.m_bAccelerate) {
        m_bAccel = 1;
        m_dAccel = (m_Shot.m_nAccel + m_Shot.m_nAccelStep * m_nCloneValue) * 0.1 / n;
        SplitAccel(&m_dAccelX, &m_dAccelY, spawn.dVX, spawn.dVY);
    } else {
        m_dAccel = m_dAccelX = m_dAccelY = 0;
        m_bAccel = 0;
    }
    m_dSpeedX = m_dSpeedY = 0;
    m_bFollowScroll = m_Shot.m_bFollowScroll;

    // A tenth of a second is 6 frames at 60 per second, so a life of 5 at 4 steps per frame lasts
    // 120 steps.
    if (m_Shot.m_bTimeLimit) m_nLifeSteps = spawn.nLife * g_Stage.m_nStepsPerFrame * 6;
    if (m_Shot.m_bRangeLimit) {
        const int32_t w = m_nHitWidth;
        // The hit width counts as part of the range: 10 half blocks are 160 dots, and a 16-dot
        // shot travels 144 of them, which takes 72 steps at 2 dots per step.
        int32_t A = spawn.nRange * 32 / 2 - w;
        if (A < 0) A = 0;
        const double D = std::fabs(spawn.dSpeed / n);
        if (A > 0 && D > 0) {
            m_nRangeSteps = DoubleToInt(A / D);
        } else {
            // With no distance left or no speed, the shot still lasts one frame of steps, or fewer
            // if that frame would carry it past its own width.
            m_nRangeSteps = DoubleToInt(n);
            if (DoubleToInt(n * D) > w) m_nRangeSteps = DoubleToInt(w / D);
        }
        if (m_nRangeSteps < n) {
            // The range ends within the first frame: it is covered in one frame.
            const double f = std::fabs(spawn.dVX) + std::fabs(spawn.dVY);
            // The distance is shared by the sum of both components, so the movements on the two
            // axes add up to A. With A = 6, 4 steps and a horizontal 8 dots per frame, each step
            // moves 1.5 dots.
            m_dBaseVX = A / n * spawn.dVX / f;
            m_dBaseVY = A / n * spawn.dVY / f;
            m_nRangeSteps = DoubleToInt(n);
        }
    }

    m_nTrajTimer = m_nSwordFrame = 0;
    m_nChangeStep = m_nHomingEndStep = 0;
    m_bTrajDone = 0;
    // Only the pointer is taken here; SpawnFormationObject enters the listed copy with the target
    // or clears the pointer.
    m_lpTarget = lpOwner->m_lpTarget;
    return 1;
}

void cShot::SplitAccel(double* ax, double* ay, double vx, double vy) const {
    const double n = g_Stage.m_dStepsPerFrame;
    auto f = [n](double v) { return v / n / 60; };
    const double a = m_dAccel;
    // The zero cases come first because a shot without velocity has no direction and would divide
    // by a length of 0. For (3, 4) the length is 5, so the axes get 0.6 and 0.8 of the
    // acceleration.
    if (vx == 0 && vy == 0) {
        *ax = *ay = 0;
    } else if (vx == 0) {
        *ax = 0;
        *ay = vy < 0 ? -f(a) : f(a);
    } else if (vy == 0) {
        *ax = vx < 0 ? -f(a) : f(a);
        *ay = 0;
    } else {
        const double L = std::sqrt(vx * vx + vy * vy);
        *ax = f(vx / L * a);
        *ay = f(vy / L * a);
    }
}

void cShot::RideScroll(bool bKeepHeld) {
    const cScrollAxis& X = g_lpPlayScene->m_ScrollX;
    const cScrollAxis& Y = g_lpPlayScene->m_ScrollY;
    // With the hero's scroll sync on no shot rides the scroll, stopped or flying.
    if (HeroScrollSyncSwitch()) {
        m_dSpeedX = 0;
        // Vertical speed is reset only for a floating shot; otherwise m_dSpeedY carries the speed
        // gathered over earlier steps.
        if (m_bFloat) m_dSpeedY = 0;
        return;
    }
    if (!m_bFollowScroll) {
        m_dSpeedX = 0;
        if (m_bFloat) m_dSpeedY = 0;
        return;
    }
    auto ride = [bKeepHeld](double& v, const cScrollAxis& axis) {
        if (!axis.m_bClamped)
            v = axis.m_dSpeed;
        else if (!bKeepHeld)
            v = 0;
    };
    ride(m_dSpeedX, X);
    if (m_bFloat) ride(m_dSpeedY, Y);
}

int cShot::Update() {
    if (!m_bIsShot) return UpdateSword() != 0 ? 1 : 0;

    // The order matters: the scroll speed replaces the last step's speed, the trajectory may then
    // steer, and acceleration and base velocity are added on top.
    RideScroll(false);
    const int32_t nKind = m_Shot.m_byTrajectory;
    if (nKind >= 0 && nKind < kTrajectoryCount) {
        // A null handler leaves the velocity alone, and an out-of-range kind is reported, after
        // which the step goes on without steering.
        if (TrajectoryHandler handler = TrajectoryHandlers[nKind]) (this->*handler)();
    } else {
        ReportBadVectorIndex(nKind, kTrajectoryCount, sizeof(TrajectoryHandler));
    }
    if (m_bAccel) {
        // Horizontal acceleration is gathered in the base velocity because m_dSpeedX is rebuilt
        // each step.
        m_dBaseVX += m_dAccelX;
        if (m_bFloat)
            m_dBaseVY += m_dAccelY;
        else
            m_dSpeedY += m_dAccelY;
    }
    m_dSpeedX += m_dBaseVX;
    if (m_bFloat) m_dSpeedY += m_dBaseVY;

    if (m_Shot.m_bTimeLimit) {
        // A count of 3 survives three updates, and the fourth ends the shot.
        if (m_nLifeSteps <= 0) return 1;
        --m_nLifeSteps;
    }
    if (m_dSpeedX != 0) m_nDir = m_dSpeedX < 0 ? 0 : 1;
    if (m_Shot.m_bRangeLimit) {
        if (m_nRangeSteps > 0) {
            --m_nRangeSteps;
            return 0;
        }
        if (!m_Shot.m_bStopAtRange) return 1;
        // The step count stays 0, so a stopped shot comes through here on every later step, which
        // also clears what acceleration has added to the base velocity. The trajectory changes
        // only in the shot's own copy.
        m_dBaseVX = m_dBaseVY = 0;
        m_Shot.m_byTrajectory = 0;
        RideScroll(true);
    }
    return 0;
}

int cShot::MoveX() {
    if (m_dAccelX != 0) m_dSpeedX += m_dAccelX;
    if (m_dSpeedX == 0) return 0;
    const double limit = g_Stage.m_dSpeedLimitPerStep;
    m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
    m_dX += m_dSpeedX;
    ClampXToStage();
    return 0;
}

int cShot::MoveY() {
    if (m_dAccelY != 0) m_dSpeedY += m_dAccelY;
    if (m_dSpeedY != 0) {
        cGameObject::MoveY(2);
        ClampY(2);
    }
    return 0;
}

int cShot::ClampXToStage() {
    const int32_t nWidth = g_lpPlayScene->m_ScrollX.m_nStageSize;
    int nResult = 0;
    if (m_dX < 0) {
        // On a 640-dot stage a 16-dot shot may reach x = 624, where its last dot is 639.
        m_dX = 0;
        nResult = 3;
    } else if (m_dX + m_nHitWidth - 1 >= nWidth) {
        m_dX = nWidth - m_nHitWidth;
        nResult = 3;
    }
    // Refreshed even when nothing was clamped, so any change to m_dX must be followed by this call
    // or the hit rectangle and columns go stale.
    m_dRight = m_dX + m_nHitWidth - 1;
    UpdateHitRectX();
    m_nCol = DoubleToInt(m_dX) >> 5;
    m_nColRight = DoubleToInt(m_dRight) >> 5;
    return nResult;
}

int cShot::HitsBlock() const {
    if (m_Shot.m_bThroughBlocks == 1) return 0;
    if (m_nHitWidth <= 32) return CornersHitBlock() ? 1 : 0;
    // Wider shots test a 32-dot grid over their rectangle, its far edges included.
    const int32_t nShift = g_lpPlayScene->m_ScrollX.m_nShift;
    const int32_t x = DoubleToInt(m_dX), y = DoubleToInt(m_dY);
    auto offsets = [](int32_t nSize) {
        std::vector<int32_t> v;
        // Samples lie at most 32 dots apart, so no cell between them is skipped: a size of 48
        // gives 0, 32 and 47.
        for (int32_t o = 0; o < nSize - 1; o += 32) v.push_back(o);
        v.push_back(nSize - 1);
        return v;
    };
    const std::vector<int32_t> xs = offsets(m_nHitWidth);
    // Rows are 1 << nShift cells long, so the cell index is the row shifted left plus the column.
    for (int32_t oy : offsets(m_nHitHeight))
        for (int32_t ox : xs)
            if (g_lpPlayScene->CellStops((((y + oy) >> 5) << nShift) + ((x + ox) >> 5), m_nPassValue))
                return 1;
    return 0;
}

void cShot::Draw(DDSURFACEDATA* lpDst, int bNoAdvance) {
    // Shots and swords leave their sheet's transparent colour out, as every sprite does:
    // copied whole, each showed a box of that colour around its picture.
    if (m_Shot.m_bHidden) return;
    const int32_t x = m_rcScreen[0], y = m_rcScreen[1];
    const bool bScaled = m_Shot.m_bySize > 1;
    if (m_bIsShot) {
        // A hidden shot has already returned, so its animation stands still until it is drawn
        // again.
        const int32_t nFrame = bNoAdvance ? m_Anim.GetFrame() : m_Anim.Step();
        // The sheet holds 30 graphics per column, each with two frames side by side: graphic 35 at
        // frame 1 lies at x = 48, y = 80.
        const int32_t sx = (nFrame + 2 * (m_nGraphic / 30)) * kShotCell;
        const int32_t sy = (m_nGraphic % 30) * kShotCell;
        // A stretched shot draws from the sheet's second copy, as a stretched sword does.
        const int bSecond = bScaled && !StretchesFromFirstCopy() ? 1 : 0;
        DDSURFACEDATA* lpSheet = SystemSurface(SelectSpriteSlot(kShotSheet + m_nDir, bSecond));
        if (!bScaled)
            DDBltFast(lpDst, x, y, m_nWidth, m_nHeight, lpSheet, sx, sy, 1);
        else
            DDBlt(lpDst, x, y, m_nWidth, m_nHeight, lpSheet, sx, sy, m_nBaseWidth, m_nBaseHeight, 1);
        return;
    }
    const int32_t nType = m_Shot.m_byTrajectory;
    const cSwordTypeRecord& type = CheckedAt(g_Database.m_vSwordType, nType);
    if (type.m_vFrame.empty()) return;
    const cSwordFrame& f = CheckedAt(type.m_vFrame, m_nSwordFrame);
    if (!bScaled) {
        DDBltFast(lpDst, x, y, m_nWidth, m_nHeight, &CheckedAt(g_SwordSurfaces, nType * 4 + m_nDir),
                  f.m_nSrcX, f.m_nSrcY, 1);
    } else {
        // Type 3 facing right uses slot 13 from the first copy and slot 15 from the second.
        const int32_t nSlot = nType * 4 + (StretchesFromFirstCopy() ? 0 : 2) + m_nDir;
        DDBlt(lpDst, x, y, m_nWidth, m_nHeight, &CheckedAt(g_SwordSurfaces, nSlot), f.m_nSrcX, f.m_nSrcY,
              m_nBaseWidth, m_nBaseHeight, 1);
    }
}

bool cShot::HasHit(const cChara& chara) const {
    return std::find(m_lHit.begin(), m_lHit.end(), chara.m_nId) != m_lHit.end();
}

void cShot::AddHit(const cChara& chara) {
    // Duplicates are not filtered here; HasHit is the test to make beforehand.
    m_lHit.push_back(chara.m_nId);
}

cShot* AppendShot(std::list<cShot>& shots, const cShot& shot) {
    // List elements keep their address as others are added, so the group list can hold this
    // pointer until the shot is erased.
    cShot& copy = shots.emplace_back(shot);
    CheckedAt(g_lpPlayScene->m_vShotGroup, static_cast<int32_t>(copy.m_Shot.m_bySide)).push_back(&copy);
    return &copy;
}
