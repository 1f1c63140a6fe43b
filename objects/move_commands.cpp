// objects/move_commands.cpp
// The six movement commands of a character's flows and their preparation when the
// flows are installed. A handler only computes the step's movement and hands it to
// ApplyMove; the character's own motion steps then move it, and the flow run clears
// the speeds at the start of every step, so a movement lasts as long as its command.
#include "objects/move_commands.h"

#include <cmath>
#include <cstdlib>

#include "content/command_def.h"
#include "content/ed_move.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/command_instance.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "records/project_switches.h"

namespace {

// The pointer is borrowed: the command's smart pointer keeps ownership, so it must not outlive the
// command. Both an instance without a command and a command without movement parameters give null,
// and callers test for it before they move anything.
const cEdMove* MoveOf(const cCommandInstance* lpInstance) {
    return lpInstance->m_lpCmd ? lpInstance->m_lpCmd->m_spMove.get() : nullptr;
}

// The handlers call this only once they know that they will go on, so a command without parameters
// leaves the pins as they were.
void ClearPins(cChara* lpChara) {
    lpChara->m_bPinX = 0;
    lpChara->m_bPinY = 0;
}

int32_t StepsPerFrame() {
    return g_Stage.m_nStepsPerFrame;
}

// The movement of a command that clears the pins before it moves; null when the
// command has no movement parameters.
const cEdMove* PinsClearedMove(cChara* lpChara, const cCommandInstance* lpInstance) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    if (lpMove) ClearPins(lpChara);
    return lpMove;
}

}  // namespace

// In speed mode 0 the instance's speed is left alone here. The clone value goes into the speed
// once, at this point, and the handlers then read only m_dSpeed.
int PrepareMove(cCommandInstance* lpInstance, cChara* lpChara) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    if (lpMove && lpMove->m_bySpeedMode != 0) SpeedFromSetting(lpInstance, lpChara->m_nCloneValue);
    return 0;
}

// For a homing command m_nRadiusSteps is no radius but the number of logic steps between two aims.
// With a setting of 10, an increment of 5, clone value 2 and 2 steps per frame it is (10 + 5 * 2)
// * 2 = 40. A result of 0 makes CmdMoveHoming aim again on every step.
int PrepareMoveHoming(cCommandInstance* lpInstance, cChara* lpChara) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    if (!lpMove) return 0;
    lpInstance->m_nRadiusSteps =
        (lpMove->m_nRadius + lpMove->m_nRadiusInc * lpChara->m_nCloneValue) * StepsPerFrame();
    return PrepareMove(lpInstance, lpChara);
}

// Radius and angles are kept multiplied by the steps per frame, and whichever of speed and
// duration the speed mode leaves open is derived from the angle span. Unlike PrepareMoveHoming
// this does not go through PrepareMove, so in mode 1 m_dSpeed must already be set when it runs.
int PrepareMoveCircle(cCommandInstance* lpInstance, cChara* lpChara) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    if (!lpMove) return 0;
    const int32_t b = StepsPerFrame();
    const int32_t nClone = lpChara->m_nCloneValue;
    int32_t nTurnedBy = 0;
    if (lpChara->m_Def.m_byFacing == 1) {
        // Only the rotations 0 and 1 swap. Values 2 and 3 depend on the facing and are resolved on
        // each step by CmdMoveCircle, so they stay as they are.
        auto toggle = [lpInstance] {
            if (lpInstance->m_byMoveFlag == 0)
                lpInstance->m_byMoveFlag = 1;
            else if (lpInstance->m_byMoveFlag == 1)
                lpInstance->m_byMoveFlag = 0;
        };
        // With both mirrors set the rotation is swapped twice and so keeps its sense, while the
        // half turn of the X mirror remains.
        if (lpMove->m_bMirrorX) {
            toggle();
            nTurnedBy = 180;
        }
        if (lpMove->m_bMirrorY) toggle();
    }
    // The limit applies after the clone increment: 5 + 2 * 3 = 11 half blocks pass, 25 become 20.
    // At 2 steps per frame 11 gives 11 * 16 * 2 = 352. A radius held at 0 makes CmdMoveCircle do
    // nothing.
    int32_t r = lpMove->m_nRadius + lpMove->m_nRadiusInc * nClone;
    if (r < 0) r = 0;
    if (r > 20) r = 20;
    lpInstance->m_nRadiusSteps = r * 16 * b;
    // Both ends get the same half turn, so mirroring shifts the arc without changing its span.
    lpInstance->m_nAngleFrom = (lpMove->m_nAngle + lpMove->m_nAngleInc * nClone + nTurnedBy) * b;
    lpInstance->m_nAngleTo = (lpMove->m_nDistance + lpMove->m_nDistanceInc * nClone + nTurnedBy) * b;
    // The settings without their clone increments decide which end is subtracted. Increments that
    // carry one end past the other therefore give a negative span.
    const int32_t nSpan = lpMove->m_nDistance > lpMove->m_nAngle
                              ? lpInstance->m_nAngleTo - lpInstance->m_nAngleFrom
                              : lpInstance->m_nAngleFrom - lpInstance->m_nAngleTo;
    // A circle of no time, or of no speed, stands instead of dividing by zero.
    switch (lpMove->m_bySpeedMode) {
        case 0:
            // The speed is what covers the span in the given duration. From 0 to 360 at 2 steps
            // per frame the span is 720; over a duration of 120 the speed is 720 / 120 / 2 = 3.
            // CmdMoveCircle multiplies it by the steps per frame again, and 120 advances of 6 make
            // 720.
            lpInstance->m_dSpeed =
                lpInstance->m_nDuration != 0 ? static_cast<double>(nSpan) / lpInstance->m_nDuration / b : 0;
            break;
        case 1:
            // The inverse of mode 0: a span of 720 at speed 3 and 2 steps per frame lasts 720 / 3
            // / 2 = 120. The absolute value keeps the duration positive when speed and span differ
            // in sign. At speed 0 the duration stays as it was.
            if (lpInstance->m_dSpeed != 0)
                lpInstance->m_nDuration = std::abs(DoubleToInt(nSpan / lpInstance->m_dSpeed / b));
            break;
        default:
            break;
    }
    return 0;
}

// The velocity is worked out on the first step only and kept in the instance; later steps hand the
// stored values to ApplyMove again. A change of speed, angle or target offset after the start
// therefore has no effect on a running command.
int CmdMoveStraight(cChara* lpChara, cCommandInstance* lpInstance) {
    const cEdMove* lpMove = PinsClearedMove(lpChara, lpInstance);
    if (!lpMove) return 0;
    cCommandInstance& in = *lpInstance;
    // The start angle must be fetched before the branch below tests it, and the target offset
    // before TargetPointVelocity reads m_nTargetX and m_nTargetY.
    if (!in.m_bStarted) {
        in.m_bStarted = 1;
        lpChara->MoveStartAngle(lpInstance);
        if (lpMove->m_bySpec == 1) lpChara->MoveTargetOffset(lpInstance);
        if (lpMove->m_bySpec == 0) {
            if (in.m_nStartAngle == 0)
                lpChara->DirectionVelocity(&in.m_dMoveX, &in.m_dMoveY, &in.m_nMoveDir, in.m_dSpeed,
                                           in.m_byMoveFlag);
            else
                lpChara->AngleVelocity(&in.m_dMoveX, &in.m_dMoveY, &in.m_nMoveDir, in.m_dSpeed,
                                       in.m_byMoveFlag, static_cast<int16_t>(in.m_nStartAngle));
        } else if (lpMove->m_bySpec == 1) {
            lpChara->TargetPointVelocity(&in.m_dMoveX, &in.m_dMoveY, &in.m_nMoveDir, in.m_dSpeed,
                                         in.m_nTargetX, in.m_nTargetY, lpMove, &in.m_nRemain);
        }
        if (!lpChara->m_bFloat) in.m_dMoveY = 0;
    } else {
        // Tested again on every step because the character can stop floating while the command
        // runs. The stored value itself is cleared, so the vertical part does not come back if the
        // character floats again later.
        if (!lpChara->m_bFloat) in.m_dMoveY = 0;
        // A character of fixed facing can still be turned from elsewhere. The stored velocity is
        // then reversed in both axes, so the path mirrors with the turn.
        if (lpMove->m_bFollowTurn && lpChara->m_Def.m_bFacingFixed && lpChara->m_nDir != in.m_nPrevDir) {
            in.m_dMoveX = -in.m_dMoveX;
            in.m_dMoveY = -in.m_dMoveY;
        }
    }
    lpChara->ApplyMove(in.m_dMoveX, in.m_dMoveY, in.m_nMoveDir, lpInstance, lpMove, 0);
    // Recorded after ApplyMove, so a turn made by this command's own movement does not count as a
    // change on the next step.
    in.m_nPrevDir = lpChara->m_nDir;
    return 0;
}

// Gives the walking speed along the facing and a turn code, 1 for left and 2 for right, which
// ApplyMove puts into m_nDir. At a ledge dx is left as computed before the turn, so the step that
// turns still moves the old way. After a push by a carrier dx is reversed at once.
void cChara::GroundTurnVelocity(double* dx, double* dy, int* lpTurn, const cCommandInstance* lpInstance) {
    *dy = 0;
    *lpTurn = 0;
    *dx = DirSign() * lpInstance->m_dSpeed;
    if (!m_bCarrierPushed) {
        // The ledge test: the walker turns back before the cell under one foot drops away.
        const cScrollAxis& ax = g_lpPlayScene->m_ScrollX;
        const cScrollAxis& ay = g_lpPlayScene->m_ScrollY;
        // Finds the row of 32-dot cells just under the feet. A bottom of 319 gives 320.1 and so
        // row 320 >> 5 = 10, while 318 still gives row 9.
        int32_t row = DoubleToInt(m_dBottom + 1.1) >> 5;
        // Below the stage the last row is tested instead, which keeps the cell index from running
        // past the rows.
        if (row > ay.m_nCells - 1) row = ay.m_nCells - 1;
        // A row takes a power of two of cells, so the shift replaces a multiplication: with a
        // shift of 5, row 10 starts at cell 320.
        const int32_t base = row << ax.m_nShift;
        const bool bLeft = g_lpPlayScene->CellStops(base + m_nCol, m_nPassValue) != 0;
        const bool bRight = g_lpPlayScene->CellStops(base + m_nColRight, m_nPassValue) != 0;
        // One supported foot means a ledge, and the walker turns to the side that still holds.
        // With both feet supported, or neither, it keeps its direction.
        if (bLeft && !bRight)
            *lpTurn = 1;
        else if (!bLeft && bRight)
            *lpTurn = 2;
        return;
    }
    *lpTurn = m_nDir == 0 ? 2 : 1;
    *dx = -*dx;
    // The carrier's travel since m_rcCarrier was recorded is added to the reversed speed, twice
    // when the carrier moved against the facing. Facing right with dx now -2, a travel of -3 gives
    // 2 * -3 - 2 = -8, and a travel of 3 gives 3 - 2 = 1. Without a carrier only the reversal
    // remains.
    if (const cChara* lpCarrier = g_lpPlayScene->FindCharaById(m_nCarrierId)) {
        const double d = lpCarrier->m_dX - m_rcCarrier.left;
        if ((m_nDir != 0 && d < 0) || (m_nDir == 0 && d > 0))
            *dx = 2 * d + *dx;
        else
            *dx = d + *dx;
    }
    // Cleared here so that one push turns the walker once; the next step goes back to the ledge
    // test.
    m_bCarrierPushed = 0;
}

// The command works on the ground only: for a floating character it returns before touching pins,
// facing or speeds. The velocity is computed afresh on every step, so nothing is kept in the
// instance.
int CmdMoveGroundTurn(cChara* lpChara, cCommandInstance* lpInstance) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    if (!lpMove || lpChara->m_bFloat) return 0;
    ClearPins(lpChara);
    double dx = 0, dy = 0;
    int nTurn = 0;
    // While an impact is acting the walker neither tests ledges nor reacts to a carrier. A pending
    // m_bCarrierPushed stays set until the first step without impact.
    if (lpChara->m_dImpactX == 0 && lpChara->m_dImpactY == 0)
        lpChara->GroundTurnVelocity(&dx, &dy, &nTurn, lpInstance);
    else
        dx = lpChara->DirSign() * lpInstance->m_dSpeed;
    // The final 1 forces the turn even on a character of fixed facing, though m_bKeepFacing still
    // prevents it.
    lpChara->ApplyMove(dx, dy, nTurn, lpInstance, lpMove, 1);
    return 0;
}

// Each step takes one wave offset per axis and hands it on as the movement. The turn code given to
// ApplyMove is 0, so circling leaves the facing alone.
int CmdMoveCircle(cChara* lpChara, cCommandInstance* lpInstance) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    cCommandInstance& in = *lpInstance;
    if (!lpMove || in.m_nRadiusSteps == 0) return 0;
    ClearPins(lpChara);
    if (!in.m_bStarted) {
        in.m_bStarted = 1;
        // Each axis has its own phase, passed by address to its own wave call. An axis left out by
        // m_bFixX, m_bFixY or the ground thus does not disturb the other.
        in.m_dPhaseX = in.m_dPhaseY = in.m_nAngleFrom;
    }
    int nRotation = in.m_byMoveFlag;
    // Rotation 2 follows the facing and 3 opposes it: facing right they give 1 and 0, facing left
    // 0 and 1. The result stays local, so a turn during the circle changes the sense on the next
    // step.
    if (nRotation == 2) nRotation = lpChara->m_nDir != 0 ? 1 : 0;
    if (nRotation == 3) nRotation = lpChara->m_nDir == 0 ? 1 : 0;
    double dx = 0, dy = 0;
    const double step = StepsPerFrame() * in.m_dSpeed;
    if (!lpMove->m_bFixX) dx -= WaveOffsetX(in.m_nRadiusSteps, 1, &in.m_dPhaseX, step, 0.0) * in.m_dSpeed;
    // The rotation sense enters only here: 270 and 90 degrees lie half a turn apart, which
    // reverses the vertical part against the horizontal one.
    if (!lpMove->m_bFixY && lpChara->m_bFloat)
        dy -= WaveOffsetX(in.m_nRadiusSteps, 1, &in.m_dPhaseY, step, nRotation == 0 ? 270.0 : 90.0) *
              in.m_dSpeed;
    lpChara->ApplyMove(dx, dy, 0, lpInstance, lpMove, 0);
    return 0;
}

// The aim is taken once, on the first step, and the charge then keeps its line even if the target
// moves away. CmdMoveHoming is the command that aims again.
int CmdMoveCharge(cChara* lpChara, cCommandInstance* lpInstance) {
    const cEdMove* lpMove = PinsClearedMove(lpChara, lpInstance);
    if (!lpMove) return 0;
    cCommandInstance& in = *lpInstance;
    if (!in.m_bStarted) {
        in.m_bStarted = 1;
        lpChara->MoveStartAngle(lpInstance);
        lpChara->MoveTargetOffset(lpInstance);
        const cChara* lpTarget = lpChara->m_lpTarget;
        // Zeros are stored because m_bStarted is already set: the following steps skip the aiming
        // and apply whatever the instance holds.
        if (!lpTarget) {
            in.m_dMoveX = in.m_dMoveY = 0;
            return 0;
        }
        if (lpTarget->m_bDying) return 0;
        if (!lpChara->m_bFloat) {
            if (!lpMove->m_bFixX)
                lpChara->SolveHorizontal(&in.m_dMoveX, &in.m_dMoveY, &in.m_nMoveDir, lpTarget,
                                         lpChara->CentreX(), lpTarget->CentreX() + in.m_nTargetX, in.m_dSpeed,
                                         lpChara->m_bFollowScroll, 0);
            else
                in.m_dMoveX = 0;
        } else {
            double tx = 0, ty = 0;
            lpTarget->CentreTowardOffset(&tx, &ty, lpInstance);
            lpChara->AimByMode(lpInstance, lpMove, lpTarget, tx, ty);
        }
        // The start angle turns the aim just computed, and the full speed is then applied along
        // the new angle.
        if (in.m_nStartAngle != 0) {
            const double speed = in.m_dSpeed;
            double r = 0;
            if (!ChargeAngleAltSwitch()) {
                // The aim becomes whole degrees counted from the left, as in AngleVelocity. An aim
                // straight left gives 180 + 180 = 360; with a start angle of 90 that makes 450,
                // whose cosine is 0 and sine 1, so the character goes straight up.
                const int16_t a = static_cast<int16_t>(
                    DoubleToInt(std::atan2(in.m_dMoveY, in.m_dMoveX) * 57.29577951308239 + 180.0));
                r = (a + in.m_nStartAngle) * 0.017453292519943278;
                in.m_dMoveX = -std::cos(r) * speed;
            } else {
                const int16_t a = static_cast<int16_t>(
                    DoubleToInt(std::atan2(in.m_dMoveX, in.m_dMoveY) * 57.29577951308239 + 90.0));
                r = (a + in.m_nStartAngle) * 0.017453292519943278;
                in.m_dMoveX = std::cos(r) * speed;
            }
            // On the ground only the cosine part is used, so a start angle also slows the charge
            // there.
            if (lpChara->m_bFloat) in.m_dMoveY = -std::sin(r) * speed;
        }
    } else if (!lpChara->m_bFloat) {
        in.m_dMoveY = 0;
    }
    lpChara->ApplyMove(in.m_dMoveX, in.m_dMoveY, in.m_nMoveDir, lpInstance, lpMove, 0);
    return 0;
}

// Aims again every m_nRadiusSteps steps and keeps the stored velocity in between. Apart from the
// first aim it uses the target's place of one interval earlier, so the pursuer lags behind. At an
// interval of 40, step 40 aims at the point of step 0 and step 80 at that of step 40.
int CmdMoveHoming(cChara* lpChara, cCommandInstance* lpInstance) {
    const cEdMove* lpMove = MoveOf(lpInstance);
    const cChara* lpTarget = lpChara->m_lpTarget;
    if (!lpMove || !lpTarget) return 0;
    cCommandInstance& in = *lpInstance;
    if (!in.m_bStarted) {
        in.m_bStarted = 1;
        lpChara->MoveTargetOffset(lpInstance);
    }
    // With a dying target no movement is applied and m_nStep stands still.
    if (lpTarget->m_bDying) return 0;
    ClearPins(lpChara);
    const int32_t N = in.m_nRadiusSteps;
    auto& trail = in.m_lstTrail;
    if (lpChara->m_bFloat) {
        MOVEPOINT cur;
        lpTarget->CentreTowardOffset(&cur.dX, &cur.dY, lpInstance);
        if (N == 0) {
            lpChara->AimByMode(lpInstance, lpMove, lpTarget, cur.dX, cur.dY);
        } else if (in.m_nStep == 0) {
            // A command that runs again from step 0 must not aim at points left from its last run.
            trail.clear();
            trail.push_back(cur);
            lpChara->AimByMode(lpInstance, lpMove, lpTarget, cur.dX, cur.dY);
        } else if (in.m_nStep % N == 0) {
            const MOVEPOINT aim = trail.empty() ? cur : trail.front();
            lpChara->AimByMode(lpInstance, lpMove, lpTarget, aim.dX, aim.dY);
            // The new point goes in after the aim and the used one comes out, so the trail holds
            // one point between aims.
            trail.push_back(cur);
            if (!trail.empty()) trail.pop_front();
        }
    } else {
        // On the ground only X can move, so a fixed X leaves nothing to do; the step counter does
        // not advance either.
        if (lpMove->m_bFixX) return 0;
        in.m_dMoveY = 0;
        MOVEPOINT cur;
        cur.dX = lpTarget->CentreX() + in.m_nTargetX;
        const int bSnap = lpMove->m_bSnapToTarget;
        if (N == 0) {
            lpChara->AimHorizontally(lpInstance, lpTarget, cur.dX, lpChara->m_bFollowScroll, bSnap);
        } else if (in.m_nStep == 0) {
            trail.clear();
            trail.push_back(cur);
            lpChara->AimHorizontally(lpInstance, lpTarget, cur.dX, lpChara->m_bFollowScroll, bSnap);
        } else if (in.m_nStep % N == 0) {
            const double x = trail.empty() ? cur.dX : trail.front().dX;
            lpChara->AimHorizontally(lpInstance, lpTarget, x, lpChara->m_bFollowScroll, bSnap);
            trail.push_back(cur);
            if (!trail.empty()) trail.pop_front();
        }
    }
    lpChara->ApplyMove(in.m_dMoveX, in.m_dMoveY, in.m_nMoveDir, lpInstance, lpMove, 0);
    // Counted after the tests above, so the first applied step sees 0 and fills the trail.
    ++in.m_nStep;
    return 0;
}

// Brings a character back when it has almost left the 640 by 480 screen on the side opposite to
// its set direction. Otherwise the speed stays 0. m_rcScreen is read as left, top, right, bottom,
// and 608 and 448 leave 32 dots visible.
void cChara::EdgeAvoidVelocity(double* dx, double* dy, const cCommandInstance* lpInstance) const {
    // A diagonal code sets one horizontal and one vertical flag, and each axis is then tested
    // alone at full speed. Code 12 comes back unchanged and sets none of them.
    const int nCode = FacingRelativeDirection(lpInstance->m_byMoveFlag, m_nDir);
    const bool bLeft = nCode == 2 || nCode == 8 || nCode == 9;
    const bool bRight = nCode == 3 || nCode == 10 || nCode == 11;
    const bool bUp = nCode == 6 || nCode == 8 || nCode == 10;
    const bool bDown = nCode == 7 || nCode == 9 || nCode == 11;
    const double v = lpInstance->m_dSpeed;
    const cScrollAxis& ax = g_lpPlayScene->m_ScrollX;
    const cScrollAxis& ay = g_lpPlayScene->m_ScrollY;
    const int32_t* rc = m_rcScreen;
    *dx = *dy = 0;
    // Without scrolling the screen limits are enough: with direction left and speed 4, a left edge
    // at 610 gives dx = -4, and one at 608 gives 0.
    if (ax.m_dSpeed == 0 || ax.m_bClamped) {
        if (bLeft && rc[0] > 608)
            *dx = -v;
        else if (bRight && rc[2] < 32)
            *dx = v;
        if (bUp && rc[1] > 448)
            *dy = -v;
        else if (bDown && rc[3] < 32)
            *dy = v;
        return;
    }
    const double s = ax.m_dSpeed, c = ax.m_dPos;
    // The scroll speed is added so that the character moves at v against the screen, and the limit
    // is widened by the coming scroll. With s = 2 and v = 4 the limit is 608 - 3 = 605 and dx = -2
    // on the stage, -4 on the screen. The conditions on c require that the view still has room to
    // scroll.
    if (bLeft && rc[0] > 608 - std::fabs(s + 1) && c > 0 && s + c <= ax.m_nMax - 640)
        *dx = s - v;
    else if (bRight && rc[2] < std::fabs(s + 1) + 32 && s + c > 0 && c < ax.m_nMax - 640)
        *dx = s + v;
    const double t = ay.m_dSpeed, e = ay.m_dPos;
    if (bUp && rc[1] > 448 - std::fabs(t + 1) && e > 0 && t + e <= ay.m_nMax - 480)
        *dy = t - v;
    else if (bDown && rc[3] < std::fabs(t + 1) + 32 && t + e > 0 && e < ay.m_nMax - 480)
        *dy = t + v;
}

int CmdMoveStayOnScreen(cChara* lpChara, cCommandInstance* lpInstance) {
    const cEdMove* lpMove = PinsClearedMove(lpChara, lpInstance);
    if (!lpMove) return 0;
    double dx = 0, dy = 0;
    lpChara->EdgeAvoidVelocity(&dx, &dy, lpInstance);
    // The vertical correction is for floating characters; on the ground only dx is passed on.
    if (!lpChara->m_bFloat) dy = 0;
    lpChara->ApplyMove(dx, dy, lpInstance->m_nMoveDir, lpInstance, lpMove, 0);
    ++lpInstance->m_nStep;
    return 0;
}
