// objects/game_object_aim.cpp
// The aiming of movements and shots: the step velocity toward a point, corrected for
// the automatic scroll, with the intercept of a target that rides the scroll.
#include <cmath>

#include "content/command_def.h"
#include "objects/command_instance.h"
#include "objects/game_object.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "records/project_switches.h"

namespace {

// 1/sqrt(2), as the program's static initialiser sets it.
const double g_dInvSqrt2 = 0.7071067811865476;

// The speed of a scroll axis, taken only when it moves and is not held at a limit.
double TakenScrollSpeed(const cScrollAxis& axis) {
    // An axis held at its limit can still have a speed set while the view stands still, so that
    // speed must not enter the aim.
    return axis.m_dSpeed != 0 && !axis.m_bClamped ? axis.m_dSpeed : 0;
}

// A command without a movement definition, or no command at all, never snaps.
bool SnapsToTarget(const cCommandInstance* lpInstance) {
    return lpInstance->m_lpCmd && lpInstance->m_lpCmd->m_spMove &&
           lpInstance->m_lpCmd->m_spMove->m_bSnapToTarget;
}

// These codes (1 left, 2 right, 0 neither) differ from m_nDir, where 0 is left and 1 is right.
int DirectionOf(double vx) {
    return vx > 0 ? 2 : (vx < 0 ? 1 : 0);
}

}  // namespace

// Gives a velocity per logic step in *vx and *vy and returns 1 only on arrival. Origin and target
// must be in the same coordinates, as only their difference is used.
int cGameObject::SolveIntercept(double* vx, double* vy, int* lpDir, const cGameObject* lpTarget, double ox,
                                double oy, double tx, double ty, double speed, int bRelative, int bNoFlee,
                                int bStopWhenClose) const {
    *vx = 0;
    *vy = 0;
    const double dx = tx - ox, dy = ty - oy;
    const double sx = TakenScrollSpeed(g_lpPlayScene->m_ScrollX);
    const double sy = TakenScrollSpeed(g_lpPlayScene->m_ScrollY);

    // A negative speed retreats on a diagonal, whatever the exact angle to the target. For speed
    // -10, t is -7.07; a target to the left gives *vx = 7.07, to the right, and both axes together
    // make 10.
    if (!bNoFlee && speed < 0) {
        const double t = speed * g_dInvSqrt2;
        *vx = tx <= ox ? -t : t;
        *vy = ty <= oy ? -t : t;
        *lpDir = DirectionOf(*vx);
        // Without the switch, the scroll is taken off when exactly one of bRelative and the
        // target's m_bFollowScroll is set; when both or neither are, the velocity stands.
        if (HeroScrollSyncSwitch()) {
            *vx += sx;
            *vy += sy;
        } else if (lpTarget &&
                   ((!bRelative && lpTarget->m_bFollowScroll) || (bRelative && !lpTarget->m_bFollowScroll))) {
            *vx -= sx;
            *vy -= sy;
        }
        return 0;
    }

    double dist = std::sqrt(dx * dx + dy * dy);
    // Keeps the division defined when origin and target coincide; both components then come out as
    // 0.
    if (dist == 0) dist = 1;
    *vx = speed * dx / dist;
    *vy = speed * dy / dist;

    if (HeroScrollSyncSwitch()) {
        *vx += sx;
        *vy += sy;
    } else if (lpTarget) {
        // A target that does not follow the scroll slides back across the view as it moves, so its
        // scroll speed is subtracted.
        if (!lpTarget->m_bFollowScroll) {
            *vx -= sx;
            *vy -= sy;
        } else if (!bRelative && (sx != 0 || sy != 0)) {
            // Looks for a velocity of unchanged length V that meets a target moving at (sx, sy).
            // Example: dx 0, dy 100, scroll (3, 0) and V 5 give W 1, Y 0 and disc 64, so *vy is 4,
            // T is 25 steps and *vx is 3. After 25 steps both are at (75, 100).
            const double F = dx * dx, D = dy * dy;
            const double R = F * sy * sy + D * sx * sx - 2 * dx * dy * sy * sx;
            const double V = std::sqrt(*vx * *vx + *vy * *vy);
            // A target that outruns the speed along the scroll has no intercept: the
            // square root would have no value, and the direct velocity is kept.
            if (std::fabs(dy) >= std::fabs(dx)) {
                // The axis with the larger offset is solved first, as its square is the divisor.
                // In this branch D is zero only if both offsets are.
                if (D == 0) return 0;
                const double W = F / D + 1;
                if (W == 0) return 0;
                const double Y = (2 * sy * F - 2 * dx * dy * sx) / D;
                const double disc = Y * Y - 4 * W * (R / D - V * V);
                if (disc < 0) return 0;
                *vy = (Y + std::sqrt(disc)) / (2 * W);
                if (dy < 0) *vy = -*vy;
                // With equal vertical speeds the gap would never close, and T, the number of steps
                // to the meeting, would divide by zero.
                if (sy - *vy == 0) return 0;
                const double T = (oy - ty) / (sy - *vy);
                if (T == 0) return 0;
                *vx = (dx + T * sx) / T;
            } else {
                // The same solution with the axes exchanged: *vx comes from the quadratic and *vy
                // from the time T.
                if (F == 0) return 0;
                const double W = D / F + 1;
                if (W == 0) return 0;
                const double Y = (2 * sx * D - 2 * dx * dy * sy) / F;
                const double disc = Y * Y - 4 * W * (R / F - V * V);
                if (disc < 0) return 0;
                *vx = (Y + std::sqrt(disc)) / (2 * W);
                if (dx < 0) *vx = -*vx;
                if (sx - *vx == 0) return 0;
                const double T = (ox - tx) / (sx - *vx);
                if (T == 0) return 0;
                *vy = (dy + T * sy) / T;
            }
        }
    }

    *lpDir = DirectionOf(*vx);
    // Arrival is judged for each axis against the plain speed, without the scroll correction. At
    // speed 4, offsets of 3 and 3 count as arrived although the straight distance is 4.24.
    if (bStopWhenClose && std::fabs(dx) < std::fabs(speed) && std::fabs(dy) < std::fabs(speed)) return 1;
    return 0;
}

// Aims from the centre on the view, so tx and ty must be view coordinates and m_rcScreen up to
// date. Passing 0 for bNoFlee lets a negative m_dSpeed retreat, which never reports arrival.
int cGameObject::AimAtPoint(cCommandInstance* lpInstance, const cGameObject* lpTarget, double tx, double ty,
                            int bRelative, int bStopWhenClose) {
    const int bArrived =
        SolveIntercept(&lpInstance->m_dMoveX, &lpInstance->m_dMoveY, &lpInstance->m_nMoveDir, lpTarget,
                       CentreX(), CentreY(), tx, ty, lpInstance->m_dSpeed, bRelative, 0, bStopWhenClose);
    if (bArrived && SnapsToTarget(lpInstance)) WarpCentre(DoubleToInt(tx), DoubleToInt(ty), lpInstance);
    return bArrived;
}

namespace {

// One axis of the straight aims: full speed toward the target point, riding the
// scroll axis for a target that rides it while the hero is synchronised with it;
// arrival when the distance left is below one step.
int SolveAlong(double* v, double* other, const cGameObject* lpTarget, double o, double t, double speed,
               int bRelative, int bStopWhenClose, const cScrollAxis& axis) {
    *v = o >= t ? -speed : speed;
    // Unlike SolveIntercept, the scroll matters here only with the switch on and a target that
    // follows it.
    if (!bRelative && lpTarget && lpTarget->m_bFollowScroll && HeroScrollSyncSwitch())
        *v += TakenScrollSpeed(axis);
    *other = 0;
    // The comparison is strict: at speed 4 a distance of 3 arrives and one of 4 does not.
    return bStopWhenClose && std::fabs(speed) > std::fabs(o - t);
}

}  // namespace

// *lpDir tells on which side the target lies, not the sign of the velocity; with ox equal to tx it
// is 1.
int cGameObject::SolveHorizontal(double* v, double* other, int* lpDir, const cGameObject* lpTarget, double ox,
                                 double tx, double speed, int bRelative, int bStopWhenClose) const {
    *lpDir = ox >= tx ? 1 : 2;
    return SolveAlong(v, other, lpTarget, ox, tx, speed, bRelative, bStopWhenClose, g_lpPlayScene->m_ScrollX);
}

// Direction 0 stands for no horizontal part, as in DirectionOf.
int cGameObject::SolveVertical(double* v, double* other, int* lpDir, const cGameObject* lpTarget, double oy,
                               double ty, double speed, int bRelative, int bStopWhenClose) const {
    *lpDir = 0;
    return SolveAlong(v, other, lpTarget, oy, ty, speed, bRelative, bStopWhenClose, g_lpPlayScene->m_ScrollY);
}

int cGameObject::AimHorizontally(cCommandInstance* lpInstance, const cGameObject* lpTarget, double tx,
                                 int bRelative, int bStopWhenClose) {
    const int bArrived =
        SolveHorizontal(&lpInstance->m_dMoveX, &lpInstance->m_dMoveY, &lpInstance->m_nMoveDir, lpTarget,
                        CentreX(), tx, lpInstance->m_dSpeed, bRelative, bStopWhenClose);
    // The velocity alone could step past the point, so a snapping command puts the centre exactly
    // on it, along x only.
    if (bArrived && SnapsToTarget(lpInstance)) WarpCentreX(DoubleToInt(tx), lpInstance);
    return bArrived;
}

int cGameObject::AimVertically(cCommandInstance* lpInstance, const cGameObject* lpTarget, double ty,
                               int bRelative, int bStopWhenClose) {
    // The move fields are passed in exchanged order, so m_dMoveY takes the speed and m_dMoveX is
    // cleared.
    const int bArrived =
        SolveVertical(&lpInstance->m_dMoveY, &lpInstance->m_dMoveX, &lpInstance->m_nMoveDir, lpTarget,
                      CentreY(), ty, lpInstance->m_dSpeed, bRelative, bStopWhenClose);
    if (bArrived && SnapsToTarget(lpInstance)) WarpCentreY(DoubleToInt(ty), lpInstance);
    return bArrived;
}

// Adds the instance's target offset to the view centre. A fixed axis is not written, so the caller
// must have set *x and *y beforehand. m_bFixY is tested first: with both flags set, only *x
// changes.
void cGameObject::CentreTowardOffset(double* x, double* y, const cCommandInstance* lpInstance) const {
    const cEdMove* lpMove = lpInstance->m_lpCmd ? lpInstance->m_lpCmd->m_spMove.get() : nullptr;
    const bool bFixX = lpMove && lpMove->m_bFixX, bFixY = lpMove && lpMove->m_bFixY;
    if (bFixY) {
        *x = CentreX() + lpInstance->m_nTargetX;
    } else if (bFixX) {
        *y = CentreY() + lpInstance->m_nTargetY;
    } else {
        *x = CentreX() + lpInstance->m_nTargetX;
        *y = CentreY() + lpInstance->m_nTargetY;
    }
}
