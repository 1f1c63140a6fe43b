// objects/move_directions.cpp
// What a movement command computes for one logic step: the direction codes resolved
// against the facing and the input, a velocity by direction, by angle or toward a
// target point, the aim by the fixed axes, and the step's movement added to the speeds
// (or, for an inertial movement, to the accelerations). The constants and the order of
// operations are those replays expect.
#include <cmath>

#include "content/command_def.h"
#include "content/ed_move.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/command_instance.h"
#include "objects/conditions.h"
#include "objects/move_commands.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"

namespace {

// Set by static initialisers, as the movement code has always had them.
const double g_dSqrt2 = std::sqrt(2.0);
// Relies on g_dSqrt2 standing above it: within one source file such initialisers run in order of
// definition, and swapped they would divide by zero.
const double g_dInvSqrt2Move = 1.0 / g_dSqrt2;

// Pi / 180, degrees to radians.
constexpr double kMoveDegToRad = 0.017453292519943278;

// Input direction patterns 1-8 (left, right, up, down, up-left, down-left, up-right,
// down-right) as direction codes.
constexpr int kInputCodes[9] = {0, 2, 3, 6, 7, 8, 9, 10, 11};

}  // namespace

// Dereferences the command and its movement parameters untested, so callers must have checked
// both, as the handlers do through MoveOf.
void cChara::MoveStartAngle(cCommandInstance* lpInstance) const {
    const cEdMove& move = *lpInstance->m_lpCmd->m_spMove;
    lpInstance->m_nStartAngle = move.Angle(m_nCloneValue, m_Def.m_byFacing == 1);
}

// The offsets depend on the definition's facing, not on the current m_nDir, so later turns do not
// mirror them.
void cChara::MoveTargetOffset(cCommandInstance* lpInstance) const {
    const cEdMove& move = *lpInstance->m_lpCmd->m_spMove;
    lpInstance->m_nTargetX = move.TargetOffsetX(m_Def.m_byFacing);
    lpInstance->m_nTargetY = move.TargetOffsetY(m_Def.m_byFacing);
}

// On the Y axis forward means up (6) when facing left and down (7) when facing right. The results
// are absolute codes, so resolving one a second time changes nothing.
int FacingRelativeDirection(int nCode, int nDir) {
    const bool bRight = nDir != 0;
    switch (nCode) {
        case 0:
            return bRight ? 3 : 2;
        case 1:
            return bRight ? 2 : 3;
        case 4:
            return bRight ? 7 : 6;
        case 5:
            return bRight ? 6 : 7;
        default:
            return nCode;
    }
}

// Code 12 stands for the input direction and is resolved here to an absolute code. bStoredInput
// selects the held input of entry 0; otherwise the running flow's m_nStartDir is used, and without
// a scene or flow the input counts as none.
int cChara::ResolveMoveDirection(int nCode, int bStoredInput, int bVertical) const {
    if (nCode != 12) return FacingRelativeDirection(nCode, m_nDir);
    int32_t nInput = 0;
    if (bStoredInput) {
        nInput = FirstHeldDirectionPattern(CheckedAt(g_InputStates, 0));
    } else if (g_lpPlayScene && g_lpPlayScene->m_lpFlow) {
        nInput = g_lpPlayScene->m_lpFlow->m_nStartDir;
    }
    // No input falls back to the facing. The test also keeps the index inside kInputCodes, whose
    // entry 0 is only a filler.
    if (nInput < 1 || nInput > 8) return m_nDir != 0 ? 3 : 2;
    int nResult = kInputCodes[nInput];
    // Without vertical movement a diagonal becomes its side, so up-right (10) gives right (3).
    // Plain up and down stay 6 and 7, and the callers drop their vertical part.
    if (!bVertical) {
        if (nResult == 8 || nResult == 9) nResult = 2;
        if (nResult == 10 || nResult == 11) nResult = 3;
    }
    return nResult;
}

// Diagonals share the speed between the axes: speed 4 gives about 2.83 in each, so the path is
// covered at 4. lpTurn is written only for a known direction and a character whose facing is not
// fixed; otherwise the caller's value stands.
void cChara::DirectionVelocity(double* dx, double* dy, int* lpTurn, double speed, int nCode) const {
    *dx = 0;
    *dy = 0;
    const bool bFloat = m_bFloat != 0;
    const double d = speed * g_dInvSqrt2Move;
    int nTurn = -1;
    switch (ResolveMoveDirection(nCode, 0, m_bFloat)) {
        case 2:
            *dx = -speed, nTurn = 1;
            break;
        case 3:
            *dx = speed, nTurn = 2;
            break;
        case 6:
            // On the ground the character stays still but still gets turn code 0, which leaves its
            // facing alone.
            if (bFloat) *dy = -speed;
            nTurn = 0;
            break;
        case 7:
            if (bFloat) *dy = speed;
            nTurn = 0;
            break;
        case 8:
            *dx = -d;
            if (bFloat) *dy = -d;
            nTurn = 1;
            break;
        case 9:
            *dx = -d;
            if (bFloat) *dy = d;
            nTurn = 1;
            break;
        case 10:
            *dx = d;
            if (bFloat) *dy = -d;
            nTurn = 2;
            break;
        case 11:
            *dx = d;
            if (bFloat) *dy = d;
            nTurn = 2;
            break;
        default:
            // An unknown code leaves zero movement and the caller's turn code untouched.
            return;
    }
    if (!m_Def.m_bFacingFixed) *lpTurn = nTurn;
}

// The angle is added to that of the resolved direction: right (180) plus 45 gives 225, where both
// negated cosine and sine are about 0.71, so the character goes right and down, Y growing
// downward. The turn code follows the base direction, not the final angle.
void cChara::AngleVelocity(double* dx, double* dy, int* lpTurn, double speed, int nCode,
                           int16_t nAngle) const {
    // Angle 0 points left, 90 up, 180 right, 270 down.
    int nBase = 0, nTurn = -1;
    switch (ResolveMoveDirection(nCode, 0, m_bFloat)) {
        case 2:
            nBase = 0, nTurn = 1;
            break;
        case 3:
            nBase = 180, nTurn = 2;
            break;
        case 6:
            nBase = 90, nTurn = 0;
            break;
        case 7:
            nBase = 270, nTurn = 0;
            break;
        case 8:
            nBase = 45, nTurn = 1;
            break;
        case 9:
            nBase = 315, nTurn = 1;
            break;
        case 10:
            nBase = 135, nTurn = 2;
            break;
        case 11:
            nBase = 225, nTurn = 2;
            break;
        // Unlike DirectionVelocity, an unknown code still moves, from base angle 0, but writes no
        // turn code.
        default:
            break;
    }
    const double r = (nBase + nAngle) * kMoveDegToRad;
    *dx = -std::cos(r) * speed;
    *dy = m_bFloat ? -std::sin(r) * speed : 0;
    if (nTurn >= 0 && !m_Def.m_bFacingFixed) *lpTurn = nTurn;
}

// Splits the speed along the line from the character's centre to the target point. Each axis takes
// part only if m_bUseX or m_bUseY is set.
void cChara::TargetPointVelocity(double* dx, double* dy, int* lpTurn, double speed, int tx, int ty,
                                 const cEdMove* lpMove, int32_t* lpRemain) const {
    const cScrollAxis& ax = g_lpPlayScene->m_ScrollX;
    const cScrollAxis& ay = g_lpPlayScene->m_ScrollY;
    // The screen box plus the scroll position gives the centre in stage dots; the half sizes are
    // taken before the sum.
    const double cx = m_rcScreen[0] + m_nWidth / 2 + ax.m_dPos;
    const double cy = m_rcScreen[1] + m_nHeight / 2 + ay.m_dPos;
    // The kinds measure t from the home position, from where the character is, from the middle of
    // the origin cell, or from the screen's corner plus 16. For kind 2 with origin 3, t = 10 and
    // centre 100 the distance is 3 * 32 + 16 + 10 - 100 = 22.
    auto distance = [&](int t, double home, double centre, const cScrollAxis& axis) -> double {
        switch (lpMove->m_byCoordKind) {
            case 0:
                return t + home - centre;
            case 1:
                return t;
            case 2:
                return axis.m_nOrigin * 32 + 16 + t - centre;
            case 3:
                return t + axis.m_dPos + 16 - centre;
            default:
                return 0;
        }
    };
    double ddx = lpMove->m_bUseX ? distance(tx, m_dHomeX, cx, ax) : 0;
    double ddy = lpMove->m_bUseY ? distance(ty, m_dHomeY, cy, ay) : 0;

    const double L = std::sqrt(ddx * ddx + ddy * ddy);
    // Already at the point, or with neither axis in use, there is no direction to divide by.
    if (L == 0) {
        ddx = ddy = 0;
    } else {
        // A fixed axis is dropped after the split and the other is not sped up for it. Distances
        // 30 and 40 at speed 5 give 3 and 4; with X fixed only the 4 remains.
        ddx = lpMove->m_bFixX ? 0 : ddx / L * speed;
        ddy = lpMove->m_bFixY ? 0 : ddy / L * speed;
    }
    *dx = ddx;
    *dy = ddy;
    // The small margin keeps rounding remainders in an almost vertical movement from turning the
    // character.
    if (!m_Def.m_bFacingFixed) *lpTurn = ddx < -1e-8 ? 1 : (ddx > 1e-8 ? 2 : 0);

    // The whole distance over the speed gives the steps left, so 100 dots at speed 10 take 10. At
    // speed 0 lpRemain keeps its value.
    if (lpMove->m_bTimeToTarget && speed != 0) {
        *lpRemain = DoubleToInt(std::fabs(L) / std::fabs(speed));
        // Less than one step remains, so the movement stops instead of overshooting the point.
        if (lpMove->m_bSnapToTarget && *lpRemain <= 0) {
            if (lpMove->m_bUseX && !lpMove->m_bFixX) {
                *dx = 0;
                *lpTurn = 0;
            }
            if (lpMove->m_bUseY && !lpMove->m_bFixY) *dy = 0;
        }
    }
}

void cChara::AimByMode(cCommandInstance* lpInstance, const cEdMove* lpMove, const cGameObject* lpTarget,
                       double tx, double ty) {
    const int bSnap = lpMove->m_bSnapToTarget;
    // With both axes fixed this test wins and the aim is horizontal.
    if (lpMove->m_bFixY)
        AimHorizontally(lpInstance, lpTarget, tx, m_bFollowScroll, bSnap);
    else if (lpMove->m_bFixX)
        AimVertically(lpInstance, lpTarget, ty, m_bFollowScroll, bSnap);
    else
        AimAtPoint(lpInstance, lpTarget, tx, ty, m_bFollowScroll, bSnap);
}

// All the movement handlers end here. Speeds are added rather than set, so movements applied in
// the same step sum up.
void cChara::ApplyMove(double dx, double dy, int nTurn, cCommandInstance* lpInstance, const cEdMove* lpMove,
                       int bForceTurn) {
    // bForceTurn overrides a fixed facing but not m_bKeepFacing. Turn code 0 leaves the facing as
    // it is.
    if ((!m_Def.m_bFacingFixed || bForceTurn) && !lpMove->m_bKeepFacing) {
        if (nTurn == 1) m_nDir = 0;
        if (nTurn == 2) m_nDir = 1;
    }
    if (!lpMove->m_bInertia) {
        m_dSpeedX += dx;
        m_dSpeedY += dy;
    } else {
        // For an inertial movement m_dSpeed2 is the largest acceleration in either direction, not
        // a speed.
        const double limit = lpInstance->m_dSpeed2;
        auto push = [&](double d, double& accel, int32_t& brake) {
            double a = PerSecondToPerStep(d);
            // Pushing against the present acceleration scales the change by m_dTurnAccel and keeps
            // the brake state. With -0.5 present and a factor of 2, a change of 0.1 becomes 0.2
            // and leaves -0.3. In the other cases the brake state is reset.
            if ((accel < 0 && d > 0) || (accel > 0 && d < 0))
                a *= lpMove->m_dTurnAccel;
            else
                brake = 0;
            accel += a;
            if (accel > limit) accel = limit;
            if (accel < -limit) accel = -limit;
        };
        push(dx, m_dAccelX, m_nMoveState[kBrakeX]);
        push(dy, m_dAccelY, m_nMoveState[kBrakeY]);
    }
    if (!lpMove->m_bNoMoveAnime) {
        m_bMoveAnime = 1;
        // Sequence 3 is for floating characters and 1 for those on the ground.
        m_Anim.ChangeSequence(m_bFloat ? 3 : 1, 1);
    }
}
