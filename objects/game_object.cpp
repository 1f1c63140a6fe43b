// objects/game_object.cpp
// Set-up, scaling, clamping, screen mapping and the shared movement helpers of every
// runtime object. The constants and the order of operations are those replays expect.
#include "objects/game_object.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "content/stage_data.h"
#include "graphics/library_core.h"
#include "graphics/surface.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "records/project_switches.h"

namespace {

// Read through g_lpPlayScene on each call, so the clamping and view methods below need a play
// scene to exist before they run.
const cScrollAxis& AxisX() {
    return g_lpPlayScene->m_ScrollX;
}
const cScrollAxis& AxisY() {
    return g_lpPlayScene->m_ScrollY;
}

}  // namespace

cGameObject::cGameObject() = default;

// Assigns the root's fields only; a derived kind that adds fields has to override this to carry
// them over too.
void cGameObject::CopyFrom(const cGameObject& src) {
    *this = src;
}

// Stores each size and offset twice, as current value and as base at scale 1, because SetScale
// multiplies the base. The position is not touched, and with a null stepTable m_Anim keeps what it
// had. The last parameter is ignored.
void cGameObject::SetGraphic(int32_t nId, int32_t nSide, int32_t nPlayer, int32_t nPassValue,
                             int32_t nGraphic, AnimSourceTable stepTable, int32_t nStartSequence,
                             int32_t nCellOffX, int32_t nCellOffY, int32_t nHitWidth, int32_t nHitHeight,
                             int32_t nWidth, int32_t nHeight, int32_t nDir, int32_t nGravityMode,
                             int16_t nCloneValue, int32_t) {
    m_nId = nId;
    m_nSide = nSide;
    m_nPlayer = nPlayer;
    m_nPassValue = nPassValue;
    m_nGraphic = nGraphic;
    m_nLife = 2147483647;
    if (stepTable) {
        m_Anim.Load(stepTable);
        m_Anim.SetSequence(nStartSequence, 1);
    }
    m_nCellOffX = m_nBaseOffsetX = nCellOffX;
    m_nCellOffY = m_nBaseOffsetY = nCellOffY;
    m_nHitWidth = m_nBaseHitWidth = nHitWidth;
    m_nHitHeight = m_nBaseHitHeight = nHitHeight;
    m_nWidth = m_nBaseWidth = nWidth;
    m_nHeight = m_nBaseHeight = nHeight;
    m_dSpeedX = m_dSpeedY = 0;
    m_dAccelX = m_dAccelY = 0;
    m_nDir = nDir;
    m_nCloneValue = nCloneValue;
    m_bActive = 0;
    m_bOnScreen = 0;
    m_byFlag = 0;
    SetGravityMode(nGravityMode);
}

void cGameObject::SetGravityMode(int nMode) {
    switch (nMode) {
        case 0:
            m_bFloat = 0, m_byGravityMode = 1;
            break;
        case 1:
            m_bFloat = 1, m_byGravityMode = 0;
            break;
        case 2:
            m_bFloat = 1, m_byGravityMode = 1;
            break;
        case 3:
            m_bFloat = 1, m_byGravityMode = 2;
            break;
        default:
            break;
    }
}

// Sizes come from the base values and not from the current ones, so repeated scaling never
// accumulates. They must be set before KeepPlaceOnScale, whose ClampX already works with the new
// m_nHitWidth.
void cGameObject::SetScale(int nNew, int nOld) {
    if (nNew == nOld) return;
    m_nHitWidth = m_nBaseHitWidth * nNew;
    m_nHitHeight = m_nBaseHitHeight * nNew;
    m_nCellOffX = m_nBaseOffsetX * nNew;
    m_nCellOffY = m_nBaseOffsetY * nNew;
    m_nWidth = m_nBaseWidth * nNew;
    m_nHeight = m_nBaseHeight * nNew;
    KeepPlaceOnScale(nNew, nOld);
    ScaleHitBoxes(nNew);
}

void cGameObject::KeepPlaceOnScale(int nNew, int nOld) {
    if (nNew == nOld) return;
    KeepCentreX(nNew, nOld);
    ShiftForScale(nNew, nOld);
}

void cGameObject::KeepCentreX(int nNew, int nOld) {
    // Half the growth goes to the left, which holds the centre still: base width 32 from scale 1
    // to 2 moves m_dX by -16 while the width goes from 32 to 64.
    m_dX -= (nNew - nOld) * (m_nBaseHitWidth >> 1);
    ClampX(2);
}

namespace {

// Clamps a position of extent w along one axis by the mode and gives its code. The
// horizontal axis reports both sides alike; the vertical one reports the lower side
// nLowShift (3) above the upper side's code.
int ClampAlong(double& x, int32_t w, const cScrollAxis& a, int nMode, int nLowShift) {
    // The upper bounds are exclusive. With w 32 and m_nMax 640, x = 609 has its last dot at 640
    // and is put back to 608. Mode 0 limits to m_nMin..m_nMax and reports nothing.
    switch (nMode) {
        case 0:
            if (a.m_nMin > x)
                x = a.m_nMin;
            else if (x + w - 1 >= a.m_nMax)
                x = a.m_nMax - w;
            return 0;
        // Limits silently to the scroll range; a code is given only when x was left unchanged and
        // lies outside m_nMin..m_nMax.
        case 1:
            if (a.m_nRangeStart > x)
                x = a.m_nRangeStart;
            else if (x + w - 1 >= a.m_nRangeEnd)
                x = a.m_nRangeEnd - w;
            else if (a.m_nMin > x)
                return 1;
            else if (x + w - 1 >= a.m_nMax)
                return 1 + nLowShift;
            return 0;
        // Moves the object only at the stage edge. The tests run from the outermost bound inward,
        // so the code names the farthest bound crossed; reordering them would report 1 where 2 or
        // 3 is due.
        case 2:
            if (x < 0) {
                x = 0;
                return 3;
            }
            if (x + w - 1 >= a.m_nStageSize) {
                x = a.m_nStageSize - w;
                return 3 + nLowShift;
            }
            if (x < a.m_nRangeStart) return 2;
            if (x + w - 1 >= a.m_nRangeEnd) return 2 + nLowShift;
            if (a.m_nMin > x) return 1;
            if (x + w - 1 >= a.m_nMax) return 1 + nLowShift;
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// Every change of m_dX has to end here, since the right edge, the hit rectangle and the block
// columns are derived from it. Blocks are 32 dots: m_dX 100 with width 32 gives m_dRight 131 and
// columns 3 and 4.
int cGameObject::ClampX(int nMode) {
    const int nResult = ClampAlong(m_dX, m_nHitWidth, AxisX(), nMode, 0);
    m_dRight = m_nHitWidth + m_dX - 1;
    UpdateHitRectX();
    m_nCol = DoubleToInt(m_dX) >> 5;
    m_nColRight = DoubleToInt(m_dRight) >> 5;
    return nResult;
}

int cGameObject::ClampY(int nMode) {
    const int nResult = ClampAlong(m_dY, m_nHitHeight, AxisY(), nMode, 3);
    m_dBottom = m_nHitHeight + m_dY - 1;
    UpdateHitRectY();
    m_nRow = DoubleToInt(m_dY) >> 5;
    m_nRowBottom = DoubleToInt(m_dBottom) >> 5;
    return nResult;
}

// The limit is written back to m_dSpeedX, so any excess is lost for later steps too. It is applied
// before the move, which bounds the distance covered in one step.
int cGameObject::MoveX(int nMode) {
    const double limit = g_Stage.m_dSpeedLimitPerStep;
    if (m_dSpeedX > limit) m_dSpeedX = limit;
    if (m_dSpeedX < -limit) m_dSpeedX = -limit;
    m_dX += m_dSpeedX;
    const int r = ClampX(nMode);
    return r >= 1 && r <= 3 ? r : 0;
}

int cGameObject::MoveY(int nMode) {
    const double limit = g_Stage.m_dSpeedLimitPerStep;
    if (m_dSpeedY > limit) m_dSpeedY = limit;
    if (m_dSpeedY < -limit) m_dSpeedY = -limit;
    m_dY += m_dSpeedY;
    const int r = ClampY(nMode);
    return r >= 1 && r <= 6 ? r : 0;
}

// Changes the speed alone; the position follows at the next MoveY, which also caps the fall at the
// stage's speed limit.
void cGameObject::ApplyGravity() {
    if (!m_bFloat) m_dSpeedY += g_Stage.m_dGravityPerStep;
}

// Brakes toward zero from either side and stops there: speed 0.5 with brake 0.75 becomes 0, not
// -0.25, so braking cannot reverse the movement.
void cGameObject::DecaySpeed(double* lpSpeed, bool bEnabled) const {
    if (!bEnabled) return;
    if (*lpSpeed > 0) {
        *lpSpeed -= m_dBrake;
        if (*lpSpeed < 0) *lpSpeed = 0;
    } else if (*lpSpeed < 0) {
        *lpSpeed += m_dBrake;
        if (*lpSpeed > 0) *lpSpeed = 0;
    }
}

void cGameObject::UpdateScreenRect() {
    // The scroll position is made whole before the subtraction, giving all objects the same
    // whole-dot view origin. With m_dX 200, offset 8 and scroll 100, left is 92; a width of 48
    // puts the inclusive right at 139.
    m_rcScreen[0] = DoubleToInt(m_dX - m_nCellOffX - DoubleToInt(AxisX().m_dPos));
    m_rcScreen[1] = DoubleToInt(m_dY - m_nCellOffY - DoubleToInt(AxisY().m_dPos));
    m_rcScreen[2] = m_rcScreen[0] + m_nWidth - 1;
    m_rcScreen[3] = m_rcScreen[1] + m_nHeight - 1;
}

bool cGameObject::IsOnScreen() const {
    return IsOnScreenAxes(0, 0);
}

// Tests the collision rectangle against the 640x480 view in stage dots, not m_rcScreen, so it does
// not depend on UpdateScreenRect having run. An ignored axis counts as visible.
bool cGameObject::IsOnScreenAxes(int bIgnoreX, int bIgnoreY) const {
    const double sx = AxisX().m_dPos, sy = AxisY().m_dPos;
    if (!bIgnoreX && !(m_dRight >= sx && sx + 640 > m_dX)) return false;
    if (bIgnoreY) return true;
    return m_dBottom >= sy && sy + 480 > m_dY;
}

// The whole rectangle must fit, either in the stage or in the current scroll range; touching the
// first or last dot still counts as inside.
bool cGameObject::IsInsideStage(int bWholeStage) const {
    const cScrollAxis &ax = AxisX(), &ay = AxisY();
    if (bWholeStage)
        return m_dX >= 0 && m_dRight < ax.m_nStageSize && m_dY >= 0 && m_dBottom < ay.m_nStageSize;
    return ax.m_nRangeStart <= m_dX && m_dRight < ax.m_nRangeEnd && ay.m_nRangeStart <= m_dY &&
           m_dBottom < ay.m_nRangeEnd;
}

bool cGameObject::IsOffScreenBy(const cStageSubRecord& rule) const {
    // Relies on the stored m_bOnScreen flag, which the caller's side must have refreshed for the
    // current position.
    if (m_bOnScreen) return false;
    const cScrollAxis &ax = AxisX(), &ay = AxisY();
    const double sx = ax.m_dPos, sy = ay.m_dPos;
    // Margins are in blocks of 32 dots, the sides in the order left, right, top, bottom. With
    // scroll 320 and a left margin of 2, the object is out once m_dRight is 256 or less.
    if (rule.m_bSide[0] && DoubleToInt(sx - rule.m_nMargin[0] * 32) >= m_dRight) return true;
    if (rule.m_bSide[1] && m_dX >= DoubleToInt(sx + rule.m_nMargin[1] * 32 + 640)) return true;
    if (rule.m_bSide[2] && DoubleToInt(sy - rule.m_nMargin[2] * 32) >= m_dBottom) return true;
    if (rule.m_bSide[3] && m_dY >= DoubleToInt(sy + rule.m_nMargin[3] * 32 + 480)) return true;
    // Reaching the stage edge counts whichever sides the rule enables: ClampX and ClampY in mode 2
    // hold an object at 0 or at its last dot on the stage size - 1, so it could never get farther
    // out.
    return m_dX <= 0 || m_dRight >= ax.m_nStageSize - 1 || m_dY <= 0 || m_dBottom >= ay.m_nStageSize - 1;
}

bool cGameObject::CornersHitBlock() const {
    // Cells are numbered row by row, with 1 << shift cells to a row. Rows and columns are those of
    // the last ClampX and ClampY, and only the four corner cells are tested, not those between
    // them.
    const int32_t shift = AxisX().m_nShift;
    const int32_t cells[4] = {
        (m_nRow << shift) + m_nCol,
        (m_nRowBottom << shift) + m_nCol,
        (m_nRow << shift) + m_nColRight,
        (m_nRowBottom << shift) + m_nColRight,
    };
    for (int32_t cell : cells)
        if (g_lpPlayScene->CellStops(cell, m_nPassValue)) return true;
    return false;
}

namespace {

// (sqrt(d n 128 + 1) - 1) / 2n for a positive d, mirrored for a negative one.
double SpeedForOneAxis(double d, double n) {
    // This is the positive root of n v v + v = 32 d. For d = 1 and n = 1 it is about 5.18, as
    // 26.82 + 5.18 = 32.
    if (d > 0) return (std::sqrt(d * n * 128 + 1) - 1) / (2 * n);
    if (d < 0) return -((std::sqrt(1 - d * n * 128) - 1) / (2 * n));
    return 0;
}

const double kDegToRad = 0.017453292519943295;

// Advances the phase by step, wrapping at 360 x n, and gives the angle of the old one.
double WaveAngle(double k, double* lpPhase, double step, double shift, double n) {
    const double old = *lpPhase;
    *lpPhase += step;
    // With n 4 and step 1 the phase runs 0..1439 and returns to 0. One subtraction suffices only
    // while step is at most 360 n.
    if (*lpPhase >= 360 * n) *lpPhase -= 360 * n;
    return k * (old / n + shift);
}

}  // namespace

// Splits s between the axes by their share of |dx| + |dy|: dx 30, dy 10 and s 4 give 3 and 1
// before the root is taken. With s zero the outputs keep the caller's values.
void SpeedForDistance(double* vx, double* vy, signed char s, double dx, double dy) {
    if (s == 0) return;
    const double D = std::fabs(dx) + std::fabs(dy);
    if (D == 0) {
        *vx = 0;
        *vy = 0;
        return;
    }
    const double n = g_Stage.m_dStepsPerFrame;
    *vx = SpeedForOneAxis(dx * s / D, n);
    *vy = SpeedForOneAxis(dy * s / D, n);
}

// The slope of amplitude x sin(angle) per logic step when step is 1, so adding up the results
// follows the sine itself. Each call advances the phase, so call it once per step.
double WaveOffsetX(double amplitude, double period, double* lpPhase, double step, double shift) {
    const double n = g_Stage.m_dStepsPerFrame;
    const double k = period * kDegToRad;
    return k * std::cos(WaveAngle(k, lpPhase, step, shift, n)) * amplitude / n;
}

// One derivative further than WaveOffsetX: with step 1, it is how much that function's value
// changes from one step to the next.
double WaveOffsetY(double amplitude, double period, double* lpPhase, double step, double shift) {
    const double n = g_Stage.m_dStepsPerFrame;
    const double k = period * kDegToRad;
    return -k * std::sin(WaveAngle(k, lpPhase, step, shift, n)) * (k / n) * amplitude / n;
}

// Divides by n steps per frame and 60 frames per second: 120 per second at n = 2 is 1 per step.
double PerSecondToPerStep(double v) {
    return v / g_Stage.m_dStepsPerFrame * 0.016666666666666666;
}

void ConditionSpan(int32_t* lo, int32_t* hi, int32_t a, int32_t size, int32_t back, int32_t front,
                   int32_t bWhole) {
    const int32_t h = size >> 1;
    *lo = *hi = a + h;
    // A zero reach leaves its end at the centre. For a 100, size 32, back 0 and front 50 the span
    // is 116..182.
    if (back != 0) *lo = a - back;
    if (front != 0) *hi = a + 2 * h + front;
    if (back == 0 && front == 0 && bWhole) {
        *lo = a;
        *hi = a + 2 * h;
    }
}

bool SpanOverlaps(int32_t a, int32_t size, int32_t otherLo, int32_t otherHi, int32_t inset, int32_t back,
                  int32_t front, int32_t bWhole, int32_t bFoot, const cGameObject& object) {
    int32_t lo = 0, hi = 0;
    ConditionSpan(&lo, &hi, a, size, back, front, bWhole);
    int32_t upper = otherHi - inset;
    // Spares the far end the inset when hit height plus inset reaches the cell height: 60 + 4
    // against 64 does. The near end is always inset.
    if (!SpanInsetAlwaysSwitch() && bFoot &&
        DoubleToInt(object.m_dBottom - object.m_dY) + inset + 1 >= object.m_nHeight)
        upper = otherHi;
    return lo <= upper && otherLo + inset <= hi;
}

// Direct3D uses the slot as given. Otherwise the preferred slot is taken if its surface is loaded,
// and the other one is returned without a test.
int SelectSpriteSlot(int nSlot, int bSecond) {
    if (IsDirect3D()) return nSlot;
    auto present = [](int n) {
        return g_lpSurfaceTable && n >= 0 && n < g_nSurfaceTableCount && g_lpSurfaceTable[n].lpDDS != nullptr;
    };
    if (!bSecond) return present(nSlot) ? nSlot : nSlot + 18;
    return present(nSlot + 18) ? nSlot + 18 : nSlot;
}

// Draws one number even when a equals b; skipping that draw would shift all later numbers of the
// generator.
int32_t RandRange(int32_t a, int32_t b) {
    if (b < a) std::swap(a, b);
    // The span is taken at 64 bits: for every span the 32-bit form can hold this is the
    // same value, and the full int32 range no longer divides by zero.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int32_t>(a + static_cast<int64_t>(Rand()) % span);
}
