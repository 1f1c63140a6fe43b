// objects/formations.cpp
// The formations and their placement set-ups. L, T, R, B and W x H are the owner's
// rectangle on the view and its size, cx, cy the camera (tcx, tcy truncated), w x h
// the object size, n the objects per formation, U = 16 P0 and V = 8 P0 the spacing in
// dots, K = 1 / sqrt(2) on the diagonals. Each set-up ends by adding the start
// offsets to the base point.
#include "objects/formations.h"

#include <cmath>

#include "content/ed_shot.h"
#include "objects/chara.h"
#include "objects/play_services.h"
#include "objects/shot_firing.h"
#include "platform/numeric.h"
#include "records/project_switches.h"

namespace {

const double K = 1.0 / std::sqrt(2.0);

// What every set-up reads: the owner's (or target's) view rectangle, the camera, the
// object size and the spacing.
struct Frame {
    // Pass the character the objects are placed around: PlaceThunder passes its target here, the
    // other set-ups their owner. The values are a snapshot, so a Frame belongs to one set-up call
    // and does not follow a later move of the camera.
    Frame(const cShotSpawn& s, const cEdShot& shot, const cGameObject& o)
        : L(o.m_rcScreen[0]),
          T(o.m_rcScreen[1]),
          R(o.m_rcScreen[2]),
          B(o.m_rcScreen[3]),
          W(o.m_nWidth),
          H(o.m_nHeight),
          cx(g_lpPlayScene->m_ScrollX.m_dPos),
          cy(g_lpPlayScene->m_ScrollY.m_dPos),
          tcx(DoubleToInt(cx)),
          tcy(DoubleToInt(cy)),
          w(s.nWidth),
          h(s.nHeight),
          n(shot.m_byCount),
          U(16 * shot.m_nFormationParam[0]),
          V(8 * shot.m_nFormationParam[0]) {}
    int32_t L, T, R, B, W, H;
    double cx, cy;
    // Must stay declared after cx and cy: members are initialised in declaration order, and these
    // two are computed from them.
    int32_t tcx, tcy;
    int32_t w, h, n, U, V;
};

// Runs once per placement, after the base point is final. A second call would shift the objects by
// the offsets twice, so a set-up that hands over to another one which already adds them returns
// without calling this.
void AddOffsets(cShotSpawn* s) {
    s->nBaseX += s->nOffsetX;
    s->nBaseY += s->nOffsetY;
}

// Angles are in degrees, with 0 pointing left and 90 up, since y grows downwards. With speed 4,
// angle 0 gives (-4, 0), angle 90 gives (0, -4) and angle 180 gives (4, 0), apart from
// floating-point error.
void SetVelocity(cShotSpawn* s, double angle) {
    s->dVX = -s->dSpeed * std::cos(angle * kDegToRad);
    s->dVY = -s->dSpeed * std::sin(angle * kDegToRad);
}

// The range check keeps a code outside 0..12 from reading past the table; such a code yields angle
// 0, which SetVelocity turns into flight to the left.
int32_t DirAngleOf(int32_t nCode) {
    return nCode >= 0 && nCode < 13 ? DirAngle[nCode] : 0;
}

// The velocities of the straight columns by direction code; 0 for another code.
bool StraightVelocity(cShotSpawn* s, int32_t nCode) {
    // For a code without a case the velocity in s stays as it was, and the result tells
    // LayStraightA to leave the base point and steps alone too.
    const double v = s->dSpeed;
    switch (nCode) {
        case 2:
            s->dVX = -v, s->dVY = 0;
            return true;
        case 3:
            s->dVX = v, s->dVY = 0;
            return true;
        case 6:
            s->dVX = 0, s->dVY = -v;
            return true;
        case 7:
            s->dVX = 0, s->dVY = v;
            return true;
        case 8:
            // K on both axes keeps the total speed at v: with v = 10 each axis gets about 7.07,
            // where 10 on both would fly at about 14.1.
            s->dVX = -v * K, s->dVY = -v * K;
            return true;
        case 9:
            s->dVX = -v * K, s->dVY = v * K;
            return true;
        case 10:
            s->dVX = v * K, s->dVY = -v * K;
            return true;
        case 11:
            s->dVX = v * K, s->dVY = v * K;
            return true;
        default:
            return false;
    }
}

// The column of PlaceStraightA for n objects, without the offsets.
void LayStraightA(cShotSpawn* s, const Frame& f, int32_t n) {
    // The column stands across the direction of flight with its middle on the owner's centre line.
    // n is a parameter apart from f.n so that LaySpread can ask for the place of a single object.
    const int32_t hw = f.w >> 1, hh = f.h >> 1, HW = f.W >> 1, HH = f.H >> 1;
    const int32_t U = f.U, V = f.V;
    const int32_t nCode = s->nDirCode;
    if (!StraightVelocity(s, nCode)) return;
    // The diagonal corner points.
    auto leftX = [&] {
        // The owner's centre moved left by K times the straight distance, then by hw to get from
        // the object's centre to its left edge. The last term moves back half a column; it sits in
        // both X helpers because the four diagonal columns all advance to the right. Their Y
        // direction differs, so the cases shift Y themselves. The inner conversion drops a
        // fraction before the subtraction, so merging the two can move the result by a dot.
        return DoubleToInt(DoubleToInt(HW + f.tcx + f.L + (1 - HW - hw) * K - hw) - K * (n - 1) * (V + hw));
    };
    auto rightX = [&] {
        return DoubleToInt(DoubleToInt(HW + f.tcx + f.L + K * (f.R + hw - HW - f.L + 1) - hw) -
                           K * (n - 1) * (V + hw));
    };
    auto topY = [&] { return DoubleToInt(f.tcy + f.T + HH - K * (HH + hh) - hh); };
    auto bottomY = [&] { return DoubleToInt(f.tcy + f.T + HH + K * (f.B + hh - f.T - HH + 1) - hh); };
    switch (nCode) {
        case 2:
        case 3:
            s->nBaseX = nCode == 2 ? DoubleToInt(f.L + f.cx + 1 - f.w) : DoubleToInt(f.cx + f.R + 1);
            // Half the column's height above the owner's middle. With n = 3, h = 16 and P0 = 1, U
            // is 16 and V is 8: the start is 2 * 8 + 3 * 8 = 40 dots up, half of three objects and
            // two gaps (80), and the step is 32.
            s->nBaseY = f.tcy + HH + f.T - (n - 1) * V - n * hh;
            s->nStepX = 0;
            s->nStepY = U + f.h;
            break;
        case 6:
        case 7:
            s->nBaseX = f.tcx + HW + f.L - (n - 1) * V - n * hw;
            s->nBaseY = nCode == 6 ? f.tcy + f.T - f.h : f.tcy + f.B + 1;
            s->nStepX = U + f.w;
            s->nStepY = 0;
            break;
        case 8:
            s->nBaseX = leftX();
            // Flying up and left, the column starts at its lower left end and climbs to the right,
            // so Y begins half a column below the corner point and the Y step is negative. Code 11
            // runs the same way; codes 9 and 10 start at the upper end and descend.
            s->nBaseY = DoubleToInt((n - 1) * (hh + V) * K + topY());
            s->nStepX = DoubleToInt((U + f.w) * K);
            s->nStepY = DoubleToInt(-(U + f.h) * K);
            break;
        case 9:
            s->nBaseX = leftX();
            s->nBaseY = DoubleToInt(bottomY() - (n - 1) * (hh + V) * K);
            s->nStepX = DoubleToInt((U + f.w) * K);
            s->nStepY = DoubleToInt((U + f.h) * K);
            break;
        case 10:
            s->nBaseX = rightX();
            s->nBaseY = DoubleToInt(topY() - (n - 1) * (hh + V) * K);
            s->nStepX = DoubleToInt((U + f.w) * K);
            s->nStepY = DoubleToInt((U + f.h) * K);
            break;
        case 11:
            s->nBaseX = rightX();
            s->nBaseY = DoubleToInt((n - 1) * (hh + V) * K + bottomY());
            s->nStepX = DoubleToInt((U + f.w) * K);
            s->nStepY = DoubleToInt(-(U + f.h) * K);
            break;
        default:
            break;
    }
}

void LaySpread(cShotSpawn* s, const Frame& f) {
    const int32_t hw = f.w >> 1, hh = f.h >> 1, HW = f.W >> 1, HH = f.H >> 1;
    switch (s->nDirCode) {
        case 2:
            s->nBaseX = f.tcx + f.L - f.w + 1;
            s->nBaseY = f.tcy + HH + f.T - hh;
            break;
        case 3:
            s->nBaseX = f.tcx + f.R + 1;
            s->nBaseY = f.tcy + HH + f.T - hh;
            break;
        case 6:
            s->nBaseX = f.tcx + HW + f.L - hw;
            s->nBaseY = f.tcy + f.T - f.h;
            break;
        case 7:
            s->nBaseX = f.tcx + HW + f.L - hw;
            s->nBaseY = f.tcy + f.B + 1;
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            // LayStraightA also writes a velocity for these codes. The spread set-ups leave
            // velocity to FormSpread, so the values found here are put back. Passing n = 1 makes
            // the half-column terms zero, which matters because P0 is an angle in a spread, not a
            // distance.
            const double vx = s->dVX, vy = s->dVY;
            LayStraightA(s, f, 1);
            s->dVX = vx;
            s->dVY = vy;
            break;
        }
        default:
            break;
    }
}

// c: the aim from (x, y) truncated to whole degrees when aiming, else the direction's.
int32_t BaseAngle(int32_t x, int32_t y, cChara* lpOwner, cEdShot* lpShot, cShotSpawn* s) {
    // The volley's own angle is not included; callers add s->nAngle themselves, unlike with
    // RotateForAngle, whose result already holds it.
    if (lpShot->m_bAim) return static_cast<int32_t>(AimAngle(x, y, lpOwner, lpShot, s));
    return DirAngleOf(s->nDirCode);
}

// Step 2 of the angled set-ups: the start point turned about the owner by c0.
int32_t RotateForAngle(cShotSpawn* s, cEdShot* lpShot, cChara* lpOwner, const Frame& f) {
    // RotatePlacement overwrites the base point without the start offsets, so the caller still has
    // to add them. When aiming, the offsets are counted into the point the aim is taken from, as
    // the volley will be shifted by them later.
    const int32_t a = s->nAngle;
    int32_t c0 = 0;
    if (lpShot->m_bAim)
        c0 = static_cast<int32_t>(AimAngle(f.tcx + (f.W >> 1) + s->nOffsetX + f.L,
                                           f.tcy + (f.H >> 1) + s->nOffsetY + f.T, lpOwner, lpShot, s)) +
             a;
    else
        c0 = a + DirAngleOf(s->nDirCode);
    RotatePlacement(s, lpOwner, c0);
    return c0;
}

// May return null, for an unlisted choice or an owner without a target; FormThunder and
// FormSurround then fire nothing.
const cChara* CentreTarget(const cEdShot& shot, cChara* lpOwner) {
    switch (shot.m_byCentreOn) {
        case 0:
            return lpOwner->m_lpTarget;
        case 1:
            return g_lpPlayScene->Hero();
        case 2:
            return lpOwner;
        default:
            return nullptr;
    }
}

// The angled set-up when the volley has an angle or aims, else the plain one.
void PlaceBy(cShotSpawn* s, const cEdShot* lpShot, cChara* lpOwner,
             void (*angled)(cShotSpawn*, const cEdShot*, cChara*),
             void (*plain)(cShotSpawn*, const cEdShot*, const cChara*)) {
    // Aiming needs the angled set-up even when nAngle is 0, because the plain ones take their
    // direction from the direction code alone.
    if (s->nAngle != 0 || lpShot->m_bAim)
        angled(s, lpShot, lpOwner);
    else
        plain(s, lpShot, lpOwner);
}

void SpawnLine(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
               cShotSpawn* s) {
    // The objects share the velocity the set-up left in s; what differs is the position, base + k
    // * step. A count of 0 spawns nothing.
    s->nX = s->nBaseX;
    s->nY = s->nBaseY;
    for (int32_t k = 0; k < lpShot->m_byCount; ++k) {
        SpawnFormationObject(lpShots, s, lpOwner, lpInstance, lpShot);
        s->nX += s->nStepX;
        s->nY += s->nStepY;
    }
}

}  // namespace

void PlaceStraightA(cShotSpawn* s, const cEdShot* lpShot, const cChara* lpOwner) {
    const Frame f(*s, *lpShot, *lpOwner);
    LayStraightA(s, f, f.n);
    AddOffsets(s);
}

void PlaceStraightAAngled(cShotSpawn* s, const cEdShot* lpShot, cChara* lpOwner) {
    cEdShot* lpCmd = const_cast<cEdShot*>(lpShot);
    const Frame f(*s, *lpShot, *lpOwner);
    const int32_t a = s->nAngle;
    // Without rotation the column keeps the layout of its direction code and the flight alone
    // turns. One angle, taken from the first object's centre, serves the whole column, so the
    // objects fly in parallel. PlaceStraightA has already added the offsets, hence the return
    // before AddOffsets.
    if (!lpShot->m_bRotateFormation) {
        PlaceStraightA(s, lpShot, lpOwner);
        const int32_t c = BaseAngle(s->nBaseX + (f.w >> 1), s->nBaseY + (f.h >> 1), lpOwner, lpCmd, s);
        SetVelocity(s, c + a);
        return;
    }
    const int32_t c0 = RotateForAngle(s, lpCmd, lpOwner, f);
    int32_t c = c0;
    // Turning the start point about the owner changed the line to the target, so the aim is taken
    // again from the object's new centre. The base does not hold the offsets yet, which is why
    // they are added here.
    if (lpShot->m_bAim)
        c = static_cast<int32_t>(AimAngle(s->nOffsetX + (f.w >> 1) + s->nBaseX,
                                          s->nOffsetY + (f.h >> 1) + s->nBaseY, lpOwner, lpCmd, s)) +
            a;
    const double d = std::sin(c * kDegToRad), e = std::cos(c * kDegToRad);
    const int32_t n = f.n, hw = f.w >> 1, hh = f.h >> 1;
    // The base is the middle of the column so far; both branches move it half a column to one end
    // and step back across the flight direction. They lay the column from opposite ends. For c =
    // 0, n = 3, h = 16 and P0 = 1, d is 0 and e is 1: Y starts (8 + 8) * 2 = 32 below the middle
    // and steps by -32, giving +32, 0, -32.
    if ((d >= 0 && e >= 0) || (d < 0 && e < 0)) {
        s->nBaseX = DoubleToInt(s->nBaseX - d * (f.V + hw) * (n - 1));
        s->nStepX = DoubleToInt(d * (f.U + f.w));
        s->nBaseY = DoubleToInt(e * (f.V + hh) * (n - 1) + s->nBaseY);
        s->nStepY = DoubleToInt(e * (-f.U - f.h));
    } else {
        s->nBaseX = DoubleToInt(d * (f.V + hw) * (n - 1) + s->nBaseX);
        s->nStepX = DoubleToInt(d * (-f.U - f.w));
        s->nBaseY = DoubleToInt(s->nBaseY - e * (f.V + hh) * (n - 1));
        s->nStepY = DoubleToInt(e * (f.U + f.h));
    }
    s->dVX = -s->dSpeed * e;
    s->dVY = -s->dSpeed * d;
    AddOffsets(s);
}

void PlaceStraightB(cShotSpawn* s, const cEdShot* lpShot, const cChara* lpOwner) {
    const Frame f(*s, *lpShot, *lpOwner);
    const int32_t nCode = s->nDirCode;
    // The lowest object's bottom row lies on the owner's bottom row B, and the negative step
    // stacks the others upwards. With h = 16 and P0 = 1 they stand 32 dots apart.
    s->nBaseY = f.tcy + f.B - f.h + 1;
    s->nStepX = 0;
    s->nStepY = -f.U - f.h;
    // Straight up and down name no side, so the owner's facing decides: m_nDir 0 places the stack
    // at the left edge, another value at the right.
    const bool bVertical = nCode == 6 || nCode == 7;
    if (nCode == 2 || nCode == 8 || nCode == 9 || (bVertical && lpOwner->m_nDir == 0))
        s->nBaseX = DoubleToInt(f.L + f.cx + 1 - f.w);
    else if (nCode == 3 || nCode == 10 || nCode == 11 || (bVertical && lpOwner->m_nDir != 0))
        s->nBaseX = DoubleToInt(f.cx + f.R + 1);
    StraightVelocity(s, nCode);
    AddOffsets(s);
}

void PlaceStraightBAngled(cShotSpawn* s, const cEdShot* lpShot, cChara* lpOwner) {
    PlaceStraightB(s, lpShot, lpOwner);
    // The stack itself stays upright here; m_bRotateFormation is not consulted. The aim starts at
    // the lowest object's centre, offsets included, and replaces the velocity PlaceStraightB set.
    const int32_t c = BaseAngle(s->nBaseX + (s->nWidth >> 1), s->nBaseY + (s->nHeight >> 1), lpOwner,
                                const_cast<cEdShot*>(lpShot), s);
    SetVelocity(s, c + s->nAngle);
}

void PlaceSpread(cShotSpawn* s, const cEdShot* lpShot, const cChara* lpOwner) {
    const Frame f(*s, *lpShot, *lpOwner);
    LaySpread(s, f);
    AddOffsets(s);
}

void PlaceSpreadAngled(cShotSpawn* s, const cEdShot* lpShot, cChara* lpOwner) {
    if (!lpShot->m_bRotateFormation) {
        PlaceSpread(s, lpShot, lpOwner);
        return;
    }
    const Frame f(*s, *lpShot, *lpOwner);
    // The returned angle is dropped: FormSpread works out its own from the final base point,
    // offsets included, and sets the velocities.
    RotateForAngle(s, const_cast<cEdShot*>(lpShot), lpOwner, f);
    AddOffsets(s);
}

void PlaceThunder(cShotSpawn* s, const cEdShot* lpShot, const cChara* lpTarget) {
    const Frame f(*s, *lpShot, *lpTarget);
    const int32_t Lt = f.L, Tt = f.T, hWt = f.W >> 1, hHt = f.H >> 1;
    const int32_t w = f.w, h = f.h, U = f.U;
    // When the switch is on, the objects of a line follow each other without the gap U. The
    // distance between parallel lines, computed further down, is not affected.
    const bool S = ThunderNoSpacingSwitch() != 0;
    const double v = s->dSpeed;
    const int32_t nCode = s->nDirCode;
    switch (nCode) {
        case 2:
        case 3:
            // The line starts inside the view's edge opposite to the flight direction, level with
            // the target's centre. Its steps run along the flight, not across it as in the
            // straight columns: code 2 starts at the right edge and continues to the left.
            s->nBaseX = nCode == 2 ? DoubleToInt(f.cx + 640 - w) : DoubleToInt(f.cx);
            s->nBaseY = f.tcy + hHt + Tt - (h >> 1);
            s->nStepX = (nCode == 2 ? -1 : 1) * (S ? w : w + U);
            s->nStepY = 0;
            s->dVX = nCode == 2 ? -v : v;
            s->dVY = 0;
            break;
        case 6:
        case 7:
            s->nBaseX = f.tcx + hWt + Lt - (w >> 1);
            s->nBaseY = nCode == 6 ? DoubleToInt(f.cy + 480 - h) : DoubleToInt(f.cy);
            s->nStepX = 0;
            s->nStepY = (nCode == 6 ? -1 : 1) * (S ? h : h + U);
            s->dVX = 0;
            s->dVY = nCode == 6 ? -v : v;
            break;
        case 8:
        case 9: {
            // F is the distance from the target's centre to the right edge, G to the bottom (code
            // 8) or top (code 9). The 45 degree line through the centre meets the nearer edge
            // first, so the smaller one places the start. With the centre at (500, 240) and code
            // 8, F = 140 and G = 240: the start is at the right edge, its bottom at 240 + 140 =
            // 380. Equal distances give the corner in both branches.
            const int32_t F = 640 - Lt - hWt;
            const int32_t G = nCode == 8 ? 480 - hHt - Tt : hHt + Tt;
            if (F < G) {
                s->nBaseX = DoubleToInt(f.cx + 640 - w);
                s->nBaseY =
                    nCode == 8 ? DoubleToInt(f.cy + Tt + hHt + F - h) : DoubleToInt(f.cy + Tt + hHt - F);
            } else {
                s->nBaseX = DoubleToInt(f.cx + Lt + hWt + G - w);
                s->nBaseY = nCode == 8 ? DoubleToInt(f.cy + 480 - h) : DoubleToInt(f.cy);
            }
            s->nStepX = S ? DoubleToInt(-w * K) : DoubleToInt(-(w + U) * K);
            const double dy = S ? h * K : (h + U) * K;
            s->nStepY = DoubleToInt(nCode == 8 ? -dy : dy);
            s->dVX = -v * K;
            s->dVY = nCode == 8 ? -v * K : v * K;
            break;
        }
        case 10:
        case 11: {
            // The mirrored case, flying right: D is the distance to the left edge, and the start
            // lies on the left edge or on the bottom or top one, whichever the diagonal reaches
            // first.
            const int32_t D = Lt + hWt;
            const int32_t G = nCode == 10 ? 480 - hHt - Tt : hHt + Tt;
            if (D < G) {
                s->nBaseX = DoubleToInt(f.cx);
                s->nBaseY =
                    nCode == 10 ? DoubleToInt(f.cy + Tt + hHt + D - h) : DoubleToInt(f.cy + Tt + hHt - D);
            } else {
                s->nBaseX = DoubleToInt(f.cx + D - G);
                s->nBaseY = nCode == 10 ? DoubleToInt(f.cy + 480 - h) : DoubleToInt(f.cy);
            }
            s->nStepX = S ? DoubleToInt(w * K) : DoubleToInt((w + U) * K);
            const double dy = S ? h * K : (h + U) * K;
            s->nStepY = DoubleToInt(nCode == 10 ? -dy : dy);
            s->dVX = v * K;
            s->dVY = nCode == 10 ? -v * K : v * K;
            break;
        }
        default:
            break;
    }

    const int32_t m = lpShot->m_nFormationParam[1];
    const int32_t P2 = lpShot->m_nFormationParam[2];
    // Lays m parallel lines across the flight, centred on the target. With m below 2 the row steps
    // keep their old values, which is harmless because FormThunder applies them after the single
    // object has been spawned.
    if (m >= 2) {
        const int32_t c = 16 * P2;
        const int32_t e = ((m - 1) >> 1) * c;
        const bool bOdd = (m & 1) != 0;
        // Half the width of the row, (m - 1) / 2 steps, in integers. With P2 = 2 the step c is 32:
        // m = 3 gives 32, and m = 4 gives 32 + 16 = 48, one and a half steps. c runs from start to
        // start, so unlike U it does not add the object's size.
        const int32_t fl = bOdd ? e : e + 8 * P2;
        switch (nCode) {
            case 2:
            case 3:
                s->nRowStepX = 0;
                s->nRowStepY = c;
                s->nBaseY -= e + (bOdd ? 0 : 8 * P2);
                break;
            case 6:
            case 7:
                s->nRowStepX = c;
                s->nRowStepY = 0;
                s->nBaseX += (bOdd ? 0 : -8 * P2) - e;
                break;
            case 8:
            case 11:
                // The row must stand at right angles to the flight: codes 8 and 11 fly along the
                // falling diagonal, so the row rises to the right and starts at its lower left
                // end. Codes 9 and 10 use the other diagonal.
                s->nRowStepX = DoubleToInt(c * K);
                s->nRowStepY = DoubleToInt(-(c * K));
                s->nBaseX -= DoubleToInt(K * fl);
                s->nBaseY += DoubleToInt(K * fl);
                break;
            case 9:
            case 10:
                s->nRowStepX = DoubleToInt(c * K);
                s->nRowStepY = DoubleToInt(c * K);
                s->nBaseX -= DoubleToInt(K * fl);
                s->nBaseY -= DoubleToInt(K * fl);
                break;
            default:
                break;
        }
    }
    AddOffsets(s);
}

void PlaceThunderAngled(cShotSpawn* s, const cEdShot* lpShot, const cChara* lpTarget) {
    PlaceThunder(s, lpShot, lpTarget);
    // The angle turns the flight alone; the lines still start and extend as the direction code
    // lays them.
    SetVelocity(s, s->nAngle + DirAngleOf(s->nDirCode));
}

void PlaceCentre(cShotSpawn* s, const cChara* lpOwner) {
    const cGameObject& o = *lpOwner;
    const double cx = g_lpPlayScene->m_ScrollX.m_dPos, cy = g_lpPlayScene->m_ScrollY.m_dPos;
    s->nBaseX = DoubleToInt(o.m_rcScreen[0] + (o.m_nWidth >> 1) + cx - (s->nWidth >> 1));
    s->nBaseY = DoubleToInt(o.m_rcScreen[1] + (o.m_nHeight >> 1) + cy - (s->nHeight >> 1));
    AddOffsets(s);
}

void RotatePlacement(cShotSpawn* s, const cChara* lpOwner, int32_t nAngle) {
    const cGameObject& o = *lpOwner;
    const int32_t L = o.m_rcScreen[0], T = o.m_rcScreen[1], R = o.m_rcScreen[2], B = o.m_rcScreen[3];
    const int32_t W = o.m_nWidth, H = o.m_nHeight, w = s->nWidth, h = s->nHeight;
    const double cx = g_lpPlayScene->m_ScrollX.m_dPos, cy = g_lpPlayScene->m_ScrollY.m_dPos;
    // r and t are the distances from the owner's centre to that of an object touching its bottom
    // and right side, times K. The vector (t, -r) is turned by phi, and the 225 makes angle 0
    // point left, as in SetVelocity. For an owner 32 dots square and an object of 16, both
    // distances are 24: angle 0 puts the centres 24 dots apart to the left, angle 90 puts the
    // object 24 above.
    const double r = (B + (h >> 1) - T - (H >> 1) + 1) * K;
    const double t = K * ((w >> 1) + R - L - (W >> 1) + 1);
    const double phi = (nAngle + 225) * kDegToRad;
    s->nBaseX = DoubleToInt(L + (W >> 1) + cx + (r * std::sin(phi) + t * std::cos(phi)) - (w >> 1));
    s->nBaseY = DoubleToInt(T + (H >> 1) + cy + (t * std::sin(phi) - r * std::cos(phi)) - (h >> 1));
}

void FormStraightA(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                   cShotSpawn* s) {
    PlaceBy(s, lpShot, lpOwner, PlaceStraightAAngled, PlaceStraightA);
    SpawnLine(lpShots, lpOwner, lpInstance, lpShot, s);
}

void FormStraightB(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                   cShotSpawn* s) {
    PlaceBy(s, lpShot, lpOwner, PlaceStraightBAngled, PlaceStraightB);
    SpawnLine(lpShots, lpOwner, lpInstance, lpShot, s);
}

void FormSpread(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                cShotSpawn* s) {
    PlaceBy(s, lpShot, lpOwner, PlaceSpreadAngled, PlaceSpread);
    // Taken after placement because the aim depends on the start point, which the whole fan
    // shares.
    const int32_t c =
        BaseAngle(s->nBaseX + (s->nWidth >> 1), s->nBaseY + (s->nHeight >> 1), lpOwner, lpShot, s);
    const int32_t n = lpShot->m_byCount;
    const int32_t P0 = lpShot->m_nFormationParam[0];
    // P0 is the angle between neighbours in degrees, and the fan is centred on c + nAngle. With P0
    // = 10, three objects fly at -10, 0 and 10 from the centre, four at -15, -5, 5 and 15; the
    // half step of an even count is why angle is a double.
    double angle = (n & 1) ? c + s->nAngle - P0 * (n >> 1) : c + s->nAngle - P0 * ((n >> 1) - 0.5);
    for (int32_t k = 0; k < n; ++k) {
        s->nX = s->nBaseX;
        s->nY = s->nBaseY;
        SetVelocity(s, angle);
        SpawnFormationObject(lpShots, s, lpOwner, lpInstance, lpShot);
        angle += P0;
    }
}

void FormThunder(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                 cShotSpawn* s) {
    // The target decides where the lines run, while the shots are still spawned for lpOwner.
    // Aiming plays no part in this formation, so the choice below looks at nAngle alone instead of
    // going through PlaceBy.
    const cChara* lpTarget = CentreTarget(*lpShot, lpOwner);
    if (!lpTarget) return;
    if (s->nAngle != 0)
        PlaceThunderAngled(s, lpShot, lpTarget);
    else
        PlaceThunder(s, lpShot, lpTarget);
    s->nX = s->nBaseX;
    s->nY = s->nBaseY;
    for (int32_t k = 0; k < lpShot->m_byCount; ++k) {
        // A copy, so that moving across the row leaves the line's own position in s untouched for
        // the next step along the flight. A count of 3 with 4 lines spawns 12 objects.
        cShotSpawn row = *s;
        for (int32_t j = 0; j < lpShot->m_nFormationParam[1]; ++j) {
            SpawnFormationObject(lpShots, &row, lpOwner, lpInstance, lpShot);
            row.nX += row.nRowStepX;
            row.nY += row.nRowStepY;
        }
        s->nX += s->nStepX;
        s->nY += s->nStepY;
    }
}

void FormBurst(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
               cShotSpawn* s) {
    PlaceCentre(s, lpOwner);
    const int32_t e = DirAngleOf(s->nDirCode) + s->nAngle;
    const int32_t n = lpShot->m_byCount;
    for (int32_t k = 0; k < n; ++k) {
        s->nX = s->nBaseX;
        s->nY = s->nBaseY;
        // 360.0 keeps the division in floating point, so 7 objects stand about 51.43 degrees apart
        // and close the circle evenly. The division happens inside the loop, where n is at least
        // 1.
        SetVelocity(s, e + k * (360.0 / n));
        SpawnFormationObject(lpShots, s, lpOwner, lpInstance, lpShot);
    }
}

void FormSurround(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                  cShotSpawn* s) {
    const cChara* lpTarget = CentreTarget(*lpShot, lpOwner);
    if (!lpTarget) return;
    PlaceCentre(s, lpOwner);
    const double cx = g_lpPlayScene->m_ScrollX.m_dPos, cy = g_lpPlayScene->m_ScrollY.m_dPos;
    // Assigned, not added to: this replaces the owner-centred base from PlaceCentre, and the start
    // offsets therefore count once.
    s->nBaseX = DoubleToInt(lpTarget->m_rcScreen[0] + (lpTarget->m_nWidth >> 1) + cx - (s->nWidth >> 1) +
                            s->nOffsetX);
    s->nBaseY = DoubleToInt(lpTarget->m_rcScreen[1] + (lpTarget->m_nHeight >> 1) + cy - (s->nHeight >> 1) +
                            s->nOffsetY);
    const int32_t r = 16 * lpShot->m_nFormationParam[0];
    const int32_t e = DirAngleOf(s->nDirCode) + s->nAngle;
    const int32_t n = lpShot->m_byCount;
    for (int32_t k = 0; k < n; ++k) {
        // Position and velocity use the same angle with opposite signs, so at a positive speed the
        // objects fly from the circle towards its centre. With r = 32 and e = 0, the first starts
        // 32 dots to the right and flies left; of four, the second starts below and flies up.
        const double theta = (e + k * (360.0 / n)) * kDegToRad;
        s->nX = DoubleToInt(r * std::cos(theta) + 0.5) + s->nBaseX;
        s->nY = DoubleToInt(r * std::sin(theta) + 0.5) + s->nBaseY;
        s->dVX = -s->dSpeed * std::cos(theta);
        s->dVY = -s->dSpeed * std::sin(theta);
        SpawnFormationObject(lpShots, s, lpOwner, lpInstance, lpShot);
    }
}

// An entry's position is its formation index, so reordering changes which formation an index
// selects. A list shorter than kFormationCount would still compile and leave null handlers at the
// end.
const FormationHandler FormationHandlers[kFormationCount] = {FormStraightA, FormStraightB, FormSpread,
                                                             FormThunder,   FormBurst,     FormSurround};
