// play/carriers.cpp
// Block characters: characters that act as moving blocks. Others stand on them and
// ride along, are pushed by them and can be crushed between them. This is the
// collision of one moving character against every block character, the riding, and
// the overlap tests the block collision and the crush checks ask for.
#include "content/stage_data.h"
#include "objects/hero.h"
#include "objects/stage_chara.h"
#include "platform/numeric.h"
#include "play/play_scene.h"
#include "shell/checked_access.h"
#include "shell/report_log.h"

namespace {

// Right and bottom are the last dots inside the body, not one past it, which is why the width and
// height sums below add 1.
cHitRect RectOf(const cGameObject& o) {
    cHitRect rc;
    rc.left = o.m_dX;
    rc.top = o.m_dY;
    rc.right = o.m_dRight;
    rc.bottom = o.m_dBottom;
    return rc;
}

cHitRect MakeRect(double left, double top, double right, double bottom) {
    cHitRect rc;
    rc.left = left;
    rc.top = top;
    rc.right = right;
    rc.bottom = bottom;
    return rc;
}

// m_rcPrev is ordered left, top, right, bottom.
cHitRect PrevRectOf(const cChara& c) {
    return MakeRect(c.m_rcPrev[0], c.m_rcPrev[1], c.m_rcPrev[2], c.m_rcPrev[3]);
}

// A block character that takes part in the tests for the object: not dying, active,
// and not the object itself.
bool IsCarrierFor(const cStageChara& b, const cGameObject& object) {
    return b.m_Def.m_bBlockChara && !b.m_bDying && b.m_bActive && b.m_nId != object.m_nId &&
           static_cast<const cGameObject*>(&b) != &object;
}

// The same flight rule as for map blocks, so such a flyer goes through both.
bool PassesCarriers(const cGameObject& o) {
    return o.m_bFloat && o.m_byGravityMode == 0;
}

// The overlap of r with b: from b's left edge to r's right edge when b starts inside
// r, else from r's left edge to b's right edge; the same along y. (0, 0) when the two
// do not meet.
struct cOverlap {
    // These are push-out distances rather than the exact shared area. With r from 0 to 31, b from
    // 20 to 51 gives 31 - 20 + 1 = 12, while b from -10 to 50 gives 50 - 0 + 1 = 51, wider than r
    // itself.
    double w = 0, h = 0;
};
cOverlap OverlapOf(const cHitRect& r, const cHitRect& b) {
    cOverlap o;
    if (!r.Intersects(b)) return o;
    o.w = (r.right >= b.left && b.left > r.left) ? r.right - b.left + 1 : b.right - r.left + 1;
    o.h = (r.bottom >= b.top && b.top > r.top) ? r.bottom - b.top + 1 : b.bottom - r.top + 1;
    return o;
}

// Whether b covers the segment from (x1, y1) to (x2, y2).
bool Covers(const cHitRect& b, double x1, double y1, double x2, double y2) {
    // The segment becomes a rectangle without thickness, so its points must run left to right and
    // top to bottom. Touching part of it is enough.
    return b.Intersects(MakeRect(x1, y1, x2, y2));
}

bool Contains(const cHitRect& b, double x, double y) {
    return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom;
}

// A position given by a block character: "none" is -1, as the candidates start.
struct cCandidate {
    // Whether a candidate exists is told by bSet, not by this value, so a real position of -1 or
    // less still counts.
    double dPos = -1.0;
    double dSpeed = 0;
    int32_t nId = 0;
    bool bSet = false;
    // Takes the position when it is the first or beats the current one.
    void TakeLarger(double d, double dNewSpeed, int32_t nNewId) {
        // On equal positions the earlier block character stays, and with it its speed and id.
        if (!bSet || d > dPos) Take(d, dNewSpeed, nNewId);
    }
    void TakeSmaller(double d, double dNewSpeed, int32_t nNewId) {
        if (!bSet || d < dPos) Take(d, dNewSpeed, nNewId);
    }
    void Take(double d, double dNewSpeed, int32_t nNewId) {
        dPos = d;
        dSpeed = dNewSpeed;
        nId = nNewId;
        bSet = true;
    }
};

// New x or y: the right edge or the bottom and the cells follow, then the kind keeps
// the object inside its allowed area.
void SetX(cChara& c, double x) {
    c.m_dX = x;
    c.m_dRight = x + c.m_nHitWidth - 1;
    c.UpdateHitRectX();
    c.m_nCol = DoubleToInt(c.m_dX) >> 5;
    c.m_nColRight = DoubleToInt(c.m_dRight) >> 5;
    c.ConfineX();
}

void SetY(cChara& c, double y) {
    c.m_dY = y;
    c.m_dBottom = y + c.m_nHitHeight - 1;
    c.UpdateHitRectY();
    c.m_nRow = DoubleToInt(c.m_dY) >> 5;
    c.m_nRowBottom = DoubleToInt(c.m_dBottom) >> 5;
    c.ConfineY();
}

// Raised together when a block character overhead stops the object. Landing on one clears the
// first two again, and the third only for characters off the hero's side.
void SetJumpEnd(cChara& c) {
    c.m_bJumpLift = c.m_bJumping = c.m_bCeilingHit = 1;
}

// Searches the whole character list, so a dying or inactive carrier is still found; null means it
// has left the list.
cStageChara* FindStageChara(int32_t nId) {
    for (cStageChara& c : g_CharaList)
        if (c.m_nId == nId) return &c;
    return nullptr;
}

// The id is kept instead of a pointer so that a carrier gone from the list is noticed at the next
// lookup. The rectangle is the reference from which FollowCarrier measures the carrier's movement.
void RecordCarrier(cChara& c, const cStageChara& carrier) {
    c.m_nCarrierId = carrier.m_nId;
    c.m_rcCarrier = RectOf(carrier);
}

}  // namespace

// Carries a walker along by the distance its carrier moved since RecordCarrier: a recorded left
// edge of 100 and a carrier now at 103 add 3 to the x speed. The carrier must have moved first,
// and the record must not be renewed in between, or the difference is lost.
void cPlayScene::FollowCarrier(cChara& chara) {
    if (chara.m_bFloat) return;
    cStageChara* lpCarrier = FindStageChara(chara.m_nCarrierId);
    if (!lpCarrier) return;
    chara.m_dSpeedX += lpCarrier->m_dX - chara.m_rcCarrier.left;
    // Along y the speed is replaced, not added to, and only for a carrier that flies or is in the
    // air.
    if (lpCarrier->m_bFloat || lpCarrier->m_bAirborne)
        chara.m_dSpeedY = lpCarrier->m_dY - chara.m_rcCarrier.top;
    if (chara.m_nSide == 0) lpCarrier->FireTrigger(16);
    lpCarrier->FireTrigger(17);
}

int cPlayScene::CollideCarriers(cChara& chara) {
    return chara.m_bFloat ? CollideCarriersFlying(chara) : CollideCarriersWalking(chara);
}

// Collects the contacts of all block characters against the starting rectangle before moving
// anything, so their order in the list does not shift the tests. In mode 2 any contact returns 2
// and nothing moves. In mode 1 the sides are applied before top and bottom.
int cPlayScene::CollideCarriersFlying(cChara& chara) {
    if (chara.m_byGravityMode == 0) return 0;
    const cHitRect r = RectOf(chara);
    cCandidate left, right, top, bottom;
    bool bTouched = false;
    for (cStageChara* lpBlock : m_BlockCharas.Get()) {
        cStageChara& b = *lpBlock;
        if (!IsCarrierFor(b, chara)) continue;
        const cHitRect rb = RectOf(b);
        if (!r.Intersects(rb)) continue;
        const cOverlap o = OverlapOf(r, rb);
        if (o.w == 0) continue;
        bTouched = true;
        // The narrower overlap tells the axis: 4 wide and 20 high is a side contact. An equal
        // overlap counts as a side too.
        if (o.w <= o.h) {
            // The edge is shortened by one dot at both ends so that touching a corner alone does
            // not count. Of several blocks on the left, the one reaching farthest right decides,
            // since that position clears the others as well.
            if (Covers(rb, r.left, r.top + 1, r.left, r.bottom - 1)) {
                chara.LRUD[0] = 1;
                left.TakeLarger(rb.right + 1, b.m_dSpeedX, b.m_nId);
            }
            if (Covers(rb, r.right, r.top + 1, r.right, r.bottom - 1)) {
                chara.LRUD[1] = 1;
                // A block starting at 200 puts a flyer 32 wide at x 168, its right edge at 199.
                right.TakeSmaller(rb.left - chara.m_nHitWidth, b.m_dSpeedX, b.m_nId);
            }
        } else {
            if (Covers(rb, r.left + 1, r.top, r.right - 1, r.top)) {
                chara.LRUD[2] = 1;
                top.TakeLarger(rb.bottom + 1, b.m_dSpeedY, b.m_nId);
            }
            if (Covers(rb, r.left + 1, r.bottom, r.right - 1, r.bottom)) {
                chara.LRUD[3] = 1;
                bottom.TakeSmaller(rb.top - chara.m_nHitHeight, b.m_dSpeedY, b.m_nId);
            }
        }
    }
    if (bTouched) chara.FireTrigger(5);
    if (chara.m_byGravityMode == 2) return (left.bSet || right.bSet || top.bSet || bottom.bSet) ? 2 : 0;
    if (chara.m_byGravityMode != 1) return 0;
    if (left.bSet) {
        chara.m_dAccelX = 0;
        // The block moves away to the left and the flyer does not follow it, so this is not
        // treated as a push: the flag is taken back and the contact is resolved along y. The other
        // three sides mirror this.
        if (left.dSpeed < 0 && chara.m_dSpeedX >= 0) {
            chara.LRUD[0] = 0;
            ReresolveCarriers(chara, 1);
        } else {
            chara.m_bCarrierPushed = 1;
            SetX(chara, left.dPos);
        }
    }
    if (right.bSet) {
        chara.m_dAccelX = 0;
        if (right.dSpeed > 0 && chara.m_dSpeedX <= 0) {
            chara.LRUD[1] = 0;
            ReresolveCarriers(chara, 1);
        } else {
            chara.m_bCarrierPushed = 1;
            SetX(chara, right.dPos);
        }
    }
    if (top.bSet) {
        chara.m_dAccelY = 0;
        if (top.dSpeed < 0 && chara.m_dSpeedY >= 0) {
            chara.LRUD[2] = 0;
            ReresolveCarriers(chara, 0);
        } else {
            chara.m_bCarrierPushed = 1;
            SetY(chara, top.dPos);
        }
    }
    if (bottom.bSet) {
        chara.m_dAccelY = 0;
        if (bottom.dSpeed > 0 && chara.m_dSpeedY <= 0) {
            chara.LRUD[3] = 0;
            ReresolveCarriers(chara, 0);
        } else {
            chara.m_bCarrierPushed = 1;
            SetY(chara, bottom.dPos);
        }
    }
    return 0;
}

// Repeats the contact search at the current position, which an earlier SetX or SetY may have
// changed, but along one axis only: y for bVertical 1, x for 0. It ignores whether a block moves
// away and does not call itself, so it ends after one pass.
void cPlayScene::ReresolveCarriers(cChara& chara, int bVertical) {
    const cHitRect r = RectOf(chara);
    cCandidate low, high;  // left or top, right or bottom
    for (cStageChara* lpBlock : m_BlockCharas.Get()) {
        const cStageChara& b = *lpBlock;
        if (!IsCarrierFor(b, chara)) continue;
        const cHitRect rb = RectOf(b);
        if (!r.Intersects(rb) || OverlapOf(r, rb).w == 0) continue;
        if (!bVertical) {
            if (Covers(rb, r.left, r.top + 1, r.left, r.bottom - 1)) {
                chara.LRUD[0] = 1;
                low.TakeLarger(rb.right + 1, b.m_dSpeedX, b.m_nId);
            }
            if (Covers(rb, r.right, r.top + 1, r.right, r.bottom - 1)) {
                chara.LRUD[1] = 1;
                high.TakeSmaller(rb.left - chara.m_nHitWidth, b.m_dSpeedX, b.m_nId);
            }
        } else {
            if (Covers(rb, r.left + 1, r.top, r.right - 1, r.top)) {
                chara.LRUD[2] = 1;
                low.TakeLarger(rb.bottom + 1, b.m_dSpeedY, b.m_nId);
            }
            if (Covers(rb, r.left + 1, r.bottom, r.right - 1, r.bottom)) {
                chara.LRUD[3] = 1;
                high.TakeSmaller(rb.top - chara.m_nHitHeight, b.m_dSpeedY, b.m_nId);
            }
        }
    }
    // When both ends have a candidate the second move overrides the first, so right or bottom
    // decides.
    for (const cCandidate* c : {&low, &high}) {
        if (!c->bSet) continue;
        if (bVertical) {
            SetY(chara, c->dPos);
            continue;
        }
        SetX(chara, c->dPos);
        if (!(chara.m_bRiding && c->nId == chara.m_nCarrierId)) chara.m_bCarrierPushed = 1;
    }
}

// Takes the first block character in list order that meets rcUpper, not the lowest one, and puts
// the object right below it: a bottom edge of 99 gives y 100. If none meets, nothing changes. With
// bUpFlag, a block moving down also raises the upper flag for the later crush test.
void cPlayScene::PutUnderFirstCarrier(cChara& chara, const cHitRect& rcUpper, int bUpFlag) {
    for (const cStageChara* lpBlock : m_BlockCharas.Get()) {
        const cStageChara& b = *lpBlock;
        if (!IsCarrierFor(b, chara) || !RectOf(b).Intersects(rcUpper)) continue;
        chara.m_dSpeedY = b.m_dSpeedY;
        chara.m_dAccelY = 0;
        SetJumpEnd(chara);
        SetY(chara, b.m_dBottom + 1);
        if (bUpFlag && b.m_dSpeedY > 0) chara.LRUD[2] = 1;
        return;
    }
}

// Sorts every touching block character into ceiling, landing, left or right contact, keeping the
// strongest of each. Only then does it move the character: ceiling, squeeze or landing first, then
// the sides. The crush test follows, and after it the small corrections against the map and the
// upkeep of the ride. The returned 2 means crushed.
int cPlayScene::CollideCarriersWalking(cChara& chara) {
    // Limits given per frame are divided by the steps in a frame: at 2 steps, 2 / n is 1 dot. The
    // fallback to 1 avoids dividing by 0.
    const double n = g_Stage.m_nStepsPerFrame > 0 ? g_Stage.m_nStepsPerFrame : 1;
    const int32_t w = chara.m_nHitWidth;
    const int32_t h = chara.m_nHitHeight;
    const cHitRect r = RectOf(chara);
    const cHitRect prev = PrevRectOf(chara);
    // With height 48, upper reaches 24 dots down from the top and foot covers the lowest 16, drawn
    // in by a dot at each side. The wide rectangle joins the old x range with the new y range,
    // which shows whether vertical movement alone leads to the block.
    const cHitRect upper = MakeRect(r.left, r.top, r.right, r.top + h / 2);
    const cHitRect foot = MakeRect(r.left + 1, r.bottom - h / 3, r.right - 1, r.bottom);
    const cHitRect wide = MakeRect(prev.left, r.top, prev.right, r.bottom);
    cCandidate left, right, ceiling, landing;
    bool bTouched = false;

    // Of several floors the highest one carries the character, and only that one is recorded. A
    // rising block raises the lower flag even if another wins.
    const auto land = [&](cStageChara& b) {
        if (b.m_dSpeedY < 0) chara.LRUD[3] = 1;
        if (!landing.bSet || b.m_dY - h < landing.dPos) {
            landing.Take(b.m_dY - h, b.m_dSpeedY, b.m_nId);
            RecordCarrier(chara, b);
        }
    };
    // The side positions leave half a dot of extra room: a block ending at 131 gives x 132.5, and
    // one starting at 200 gives a character 32 wide x 167.5.
    const auto leftContact = [&](const cStageChara& b) {
        chara.LRUD[0] = 1;
        left.TakeLarger(b.m_dRight + 1.5, b.m_dSpeedX, b.m_nId);
    };
    const auto rightContact = [&](const cStageChara& b) {
        chara.LRUD[1] = 1;
        right.TakeSmaller(b.m_dX - w - 0.5, b.m_dSpeedX, b.m_nId);
    };

    for (cStageChara* lpBlock : m_BlockCharas.Get()) {
        cStageChara& b = *lpBlock;
        if (!IsCarrierFor(b, chara)) continue;
        const cHitRect rb = RectOf(b);
        if (!r.Intersects(rb)) continue;
        bTouched = true;
        const cHitRect rbPrev = PrevRectOf(b);
        const cOverlap oU = OverlapOf(upper, rb);
        const cOverlap oP = OverlapOf(prev, rb);
        const cOverlap oQ = OverlapOf(wide, rbPrev);
        if (oU.w != 0) {
            // A fast fall can bring the upper half into a block within one step. If the character
            // started higher than the block and its old columns lead onto it, this is still a
            // landing.
            if (chara.m_dSpeedY > 2 / n && oQ.w != 0 && prev.top < rbPrev.top) {
                EcLog("D Hit");
                land(b);
            } else if ((oU.w - oU.h > 0.4 / n && r.bottom > rb.bottom) ||
                       (oQ.w != 0 && prev.top > rbPrev.top && oP.w == 0)) {
                // Ceiling contact: the overlap is clearly wider than high with the feet below the
                // block, or the character came from beneath. At 1 step per frame, 20 wide by 5
                // high passes, as 15 is more than 0.4.
                if (b.m_dSpeedY > 0) chara.LRUD[2] = 1;
                ceiling.TakeLarger(rb.bottom + 1, b.m_dSpeedY, b.m_nId);
                // A rider moving up gets the lower flag as well, so a block coming down on it
                // completes the crushing pair.
                if (chara.m_bRiding && chara.m_dSpeedY < 0) chara.LRUD[3] = 1;
            } else {
                const bool bLeft = Covers(rb, upper.left, upper.top, upper.left, upper.bottom);
                const bool bRight = Covers(rb, upper.right, upper.top, upper.right, upper.bottom);
                // Only one side counts for each block here, the one in the direction of movement
                // first; standing still starts with the right.
                if (chara.m_dSpeedX < 0) {
                    if (bLeft)
                        leftContact(b);
                    else if (bRight)
                        rightContact(b);
                } else {
                    if (bRight)
                        rightContact(b);
                    else if (bLeft)
                        leftContact(b);
                }
            }
        } else {
            const cOverlap o = OverlapOf(r, rb);
            // Only the lower half touches. A tall overlap is a side contact, and one block may
            // then count on both sides; a wide one is a landing if it reaches the foot strip.
            if (o.h > o.w) {
                if (Covers(rb, r.right, r.top, r.right, r.bottom)) rightContact(b);
                if (Covers(rb, r.left, r.top, r.left, r.bottom)) leftContact(b);
            } else if (rb.Intersects(foot)) {
                land(b);
            }
        }
    }

    bool bLanded = false;
    bool bSides = true;
    if (ceiling.bSet && !landing.bSet) {
        bool bApply = true;
        // A rising ceiling would draw the character up after it. That is allowed only when no
        // corner is in a map block and the stretched rectangle meets no other block character.
        if (ceiling.dSpeed < 0) {
            cHitRect moved = r;
            moved.top = ceiling.dPos;
            bApply = !chara.CornersHitBlock() && !OverlapsCarrierRect(chara, moved, ceiling.nId);
        }
        if (bApply) {
            SetJumpEnd(chara);
            chara.m_dAccelY = 0;
            chara.m_dSpeedY = ceiling.dSpeed;
            SetY(chara, ceiling.dPos);
            // Moving down below the ceiling may bring the feet into the floor, so the landing on
            // map blocks is tested at once.
            CheckLanding(chara);
        }
    } else if (left.bSet && right.bSet && !ceiling.bSet && !landing.bSet) {
        // Squeezed from both sides with nothing above or below: the character goes under a block
        // instead. The side flags are dropped, as together they would count as crushed, and step 4
        // is skipped.
        PutUnderFirstCarrier(chara, upper, 0);
        chara.LRUD[0] = chara.LRUD[1] = 0;
        bSides = false;
    } else if (landing.bSet && !(left.bSet && right.bSet)) {
        cStageChara* lpCarrier = FindStageChara(landing.nId);
        // A sinking carrier must not pull its rider into a map block, so the ride ends instead.
        if (landing.dSpeed > 0 && chara.CornersHitBlock()) {
            chara.m_bRiding = 0;
        } else {
            chara.m_dAccelY = 0;
            bLanded = true;
            // The carrier's triggers fire here only on boarding; FollowCarrier fires them while
            // the ride lasts.
            if (!chara.m_bRiding) {
                chara.m_bRiding = 1;
                if (lpCarrier) {
                    if (chara.m_nSide == 0) lpCarrier->FireTrigger(16);
                    lpCarrier->FireTrigger(17);
                }
            }
            SetY(chara, landing.dPos);
            chara.m_dSpeedY = 0;
            chara.m_nAirSteps = 0;
            chara.m_bAirborne = 0;
            chara.m_bJumping = 0;
            chara.m_bJumpLift = 0;
            chara.m_bImpacted = 0;
            if (chara.m_nSide != 0) chara.m_bCeilingHit = 0;
            if (chara.m_nSide == 0) CheckedAt(m_vPlayer, 0).m_bNoJumpBlock = 0;
            if (auto* lpHero = dynamic_cast<cHero*>(&chara)) lpHero->m_bFalling = 0;
        }
    }

    // 4. Sides.
    if (bSides) {
        for (const cCandidate* c : {&left, &right}) {
            if (!c->bSet) continue;
            chara.m_dAccelX = 0;
            // Contact with the carrier it rides is not counted as being pushed.
            if (!(chara.m_bRiding && c->nId == chara.m_nCarrierId)) chara.m_bCarrierPushed = 1;
            SetX(chara, c->dPos);
        }
        // Still reached with both sides when there is a ceiling contact too. The x from the start
        // of the call is restored, since the two side moves contradict each other.
        if (left.bSet && right.bSet && !landing.bSet) {
            SetX(chara, r.left);
            PutUnderFirstCarrier(chara, upper, 1);
            chara.LRUD[0] = chara.LRUD[1] = 0;
        }
    }

    // 5. Triggers.
    if (bTouched || chara.m_bRiding) chara.FireTrigger(5);
    if (chara.m_bRiding) chara.FireTrigger(6);

    // 6. Crushed.
    const int32_t* f = chara.LRUD;
    // Opposite flags mean pressure from two sides. They are not cleared on entry, so flags already
    // raised before this call count as well. The third test uses the rectangle from before the
    // moves.
    if ((f[0] && f[1]) || (f[2] && f[3]) || IsEmbeddedInCarriers(chara, r)) return 2;

    // 7. Out of the map's blocks by tenths of a dot.
    const auto pushOut = [&chara](int bVertical, double d) {
        // Moves back towards the touched block, at most 15 times 0.1, or 1.5 dots, and stops once
        // the corners are free. After a left contact at 132.5 this can return to 131.
        for (int k = 0; k < 15 && chara.CornersHitBlock(); ++k) {
            if (bVertical)
                SetY(chara, chara.m_dY + d);
            else
                SetX(chara, chara.m_dX + d);
        }
    };
    if (f[0]) pushOut(0, -0.1);
    if (f[1]) pushOut(0, 0.1);
    if (f[2]) pushOut(1, -0.1);
    if (f[3]) pushOut(1, 0.1);

    // 8. Riding upkeep.
    if (chara.m_bRiding && !bLanded) {
        cStageChara* lpCarrier = nullptr;
        if (chara.m_dImpactY >= 0)
            lpCarrier = IsOnCarrier(chara) ? FindStageChara(chara.m_nCarrierId) : FindCarrierBelow(chara);
        if (lpCarrier) {
            RecordCarrier(chara, *lpCarrier);
            chara.m_nAirSteps = 0;
            chara.m_bImpacted = 0;
        } else {
            // An upward knock-back, or nothing under the feet: the rider leaves.
            chara.StopVerticalMotion(1);
        }
    }
    return 0;
}

// A gap of up to 5 dots below the feet still counts as standing on it, so small differences in
// movement do not end the ride.
int cPlayScene::IsOnCarrier(cChara& chara) {
    const cStageChara* lpCarrier = FindStageChara(chara.m_nCarrierId);
    if (!lpCarrier) return 0;
    return RectOf(*lpCarrier)
                   .Intersects(MakeRect(chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5))
               ? 1
               : 0;
}

// The first match in list order is returned, not the nearest one.
cStageChara* cPlayScene::FindCarrierBelow(cChara& chara) {
    const cHitRect strip = MakeRect(chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5);
    for (cStageChara* lpBlock : m_BlockCharas.Get())
        if (IsCarrierFor(*lpBlock, chara) && RectOf(*lpBlock).Intersects(strip)) return lpBlock;
    return nullptr;
}

// Each corner must lie inside some block character, at the present position or in rc; the corners
// may be held by different blocks. One corner free in both rectangles is enough to return 0.
int cPlayScene::IsEmbeddedInCarriers(cChara& chara, const cHitRect& rc) {
    if (PassesCarriers(chara)) return 0;
    const std::vector<cStageChara*>& vBlock = m_BlockCharas.Get();
    const auto inside = [&chara, &vBlock](double x, double y) {
        for (const cStageChara* b : vBlock)
            if (IsCarrierFor(*b, chara) && Contains(RectOf(*b), x, y)) return true;
        return false;
    };
    const cHitRect own = RectOf(chara);
    for (int k = 0; k < 4; ++k) {
        const bool bRight = k >= 2;
        const bool bBottom = (k & 1) != 0;
        const auto corner = [&](const cHitRect& q) {
            // The bottom corners are raised by one dot, so merely touching a block with the feet
            // does not count as embedded.
            return inside(bRight ? q.right : q.left, bBottom ? q.bottom - 1 : q.top);
        };
        if (!corner(own) && !corner(rc)) return 0;
    }
    return 1;
}

// The excluded id lets the caller ask about all block characters but the one it is already
// handling, as the ceiling step does.
int cPlayScene::OverlapsCarrierRect(const cChara& object, const cHitRect& rc, int32_t nExcludeId) {
    if (PassesCarriers(object)) return 0;
    for (const cStageChara* b : m_BlockCharas.Get())
        if (IsCarrierFor(*b, object) && b->m_nId != nExcludeId && RectOf(*b).Intersects(rc)) return 1;
    return 0;
}

int cPlayScene::OverlapsCarrier(const cChara& object, int32_t nExcludeId) {
    return OverlapsCarrierRect(object, RectOf(object), nExcludeId);
}

// The object itself never counts: a block character is not blocked by its own body.
int cPlayScene::IsBlockedByCarrier(cChara& object) {
    if (PassesCarriers(object)) return 0;
    const cHitRect r = RectOf(object);
    for (const cStageChara* b : m_BlockCharas.Get())
        if (IsCarrierFor(*b, object) && RectOf(*b).Intersects(r)) return 1;
    return 0;
}
