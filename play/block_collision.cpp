// play/block_collision.cpp
// Characters against the block map: which cell along an edge counts (the strongest,
// ties by position), pushing out of solid cells, deadly cells, landing, ceilings and
// the start of a fall, and the view-edge clamps of the hero while the camera scrolls
// by itself.
#include <cstdlib>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/hero.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "platform/numeric.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"

namespace {

// Flight alone is not enough: a walker with gravity mode 0 still meets the blocks. The collision
// methods ask this first and report no contact.
bool PassesBlocks(const cChara& c) {
    return c.m_bFloat && c.m_byGravityMode == 0;
}

// For such a flyer a solid cell is as fatal as a deadly one, whichever side it belongs to.
bool KilledByBlocks(const cChara& c) {
    return c.m_bFloat && c.m_byGravityMode == 2;
}

// A flyer in block mode 1 tests its far sides first whatever its speed.
bool FlyerStopped(const cChara& c) {
    return c.m_bFloat && c.m_byGravityMode == 1;
}

// The pointer refers into g_BlockMap itself, so it holds only while the map keeps its storage.
const cBlockDef* FootBlock(int32_t nCell) {
    return &CheckedAt(g_BlockMap, nCell).m_Block;
}

bool IsHero(const cChara& c) {
    return c.m_nSide == 0;
}

// The right edge and the columns follow a new left edge; the bottom and the rows a
// new top.
void SyncX(cChara& c) {
    // Edges are inclusive, hence the - 1: x 64 with a hit width of 32 gives right edge 95, and
    // both columns become 2. IsBlockedAt reads these stored columns, so every move here has to
    // renew them.
    c.m_dRight = c.m_dX + c.m_nHitWidth - 1;
    c.UpdateHitRectX();
    c.m_nCol = DoubleToInt(c.m_dX) >> 5;
    c.m_nColRight = DoubleToInt(c.m_dRight) >> 5;
}

void SyncY(cChara& c) {
    c.m_dBottom = c.m_dY + c.m_nHitHeight - 1;
    c.UpdateHitRectY();
    c.m_nRow = DoubleToInt(c.m_dY) >> 5;
    c.m_nRowBottom = DoubleToInt(c.m_dBottom) >> 5;
}

}  // namespace

// Solid (1) and deadly (2) both come out as 1; callers that must tell them apart use
// CellAttribute.
int cPlayScene::CellStops(int32_t nCell, int32_t nPassValue) {
    return CellAttribute(nCell, nPassValue) != 0 ? 1 : 0;
}

// Samples m_chExtraSamples + 1 points along a vertical or horizontal edge and returns the cell
// with the highest collision value. The best value starts at -1, so the first sample is taken even
// over a free cell. With no samples, or for a slanted line, the answer is cell 0, whose attribute
// the caller then reads like any other.
int32_t cPlayScene::PickEdgeCell(const cChara& object, double x1, double y1, double x2, double y2) {
    const int32_t nShift = m_ScrollX.m_nShift;
    const int nGroup = object.m_nPassValue;
    const int nCount = object.m_chExtraSamples + 1;
    if (x1 == x2) {
        if (object.m_chExtraSamples < 0) return 0;
        int32_t nBest = 0, nBestAttr = -1;
        double y = y1;
        // A strict comparison keeps the first of equal cells, so the uppermost one wins on a side
        // edge.
        for (int i = 0; i < nCount; ++i, y += object.m_nSampleStepY - 1) {
            const int32_t nCell = CellIndexAt(x1, y, nShift);
            const int nAttr = CellAttribute(nCell, nGroup);
            if (nAttr > nBestAttr) nBest = nCell, nBestAttr = nAttr;
        }
        return nBest;
    }
    if (y1 == y2) {
        const int32_t nMid = DoubleToInt((x1 + x2) / 2);
        int32_t nBest = 0, nBestAttr = -1, nBestDist = 0;
        double x = x1;
        // Among equally strong cells the one nearest the edge's middle wins, and at equal distance
        // the left one, which was sampled first.
        for (int i = 0; i < nCount; ++i, x += object.m_nSampleStepX - 1) {
            const int32_t nCell = CellIndexAt(x, y1, nShift);
            const int nAttr = CellAttribute(nCell, nGroup);
            const int32_t nDist = std::abs(DoubleToInt(x) - nMid);
            if (nAttr > nBestAttr || (nAttr == nBestAttr && nDist < nBestDist))
                nBest = nCell, nBestAttr = nAttr, nBestDist = nDist;
        }
        return nBest;
    }
    return 0;
}

// Chooses the cell under the feet more finely than PickEdgeCell. The sample count is made odd so
// that one sample falls near the centre: 1 or 2 extra samples give 3, and 3 give 5.
int32_t cPlayScene::PickFootCell(const cChara& object) {
    const int32_t nShift = m_ScrollX.m_nShift;
    const int nGroup = object.m_nPassValue;
    const int nExtra = object.m_chExtraSamples;
    const int nSamples = nExtra + ((nExtra & 1) ? 2 : 1);
    const double y = object.m_dBottom;
    // Fewer than two samples cannot span the foot: the cell under the centre counts.
    if (nSamples < 2) return CellIndexAt(object.m_dX + (object.m_nHitWidth >> 1), y, nShift);
    const int32_t nStep = object.m_nHitWidth / (nSamples - 1);
    const int32_t nLeft = DoubleToInt(object.m_dX);
    const int32_t nMid = nLeft + (object.m_nHitWidth >> 1);
    int32_t nBest = 0, nBestAttr = -1, nBestDist = 0;
    for (int i = 0; i < nSamples; ++i) {
        // The last sample is pinned to the right edge because the step is rounded down: width 30
        // with 5 samples steps by 7, giving offsets 0, 7, 14 and 21, then 29.
        const int32_t x = i == nSamples - 1 ? DoubleToInt(object.m_dRight) : nLeft + i * nStep;
        const int32_t nCell = CellIndexAt(x, y, nShift);
        const int nAttr = CellAttribute(nCell, nGroup);
        const int32_t nDist = std::abs(x - nMid);
        if (nAttr > nBestAttr || (nAttr == nBestAttr && nDist < nBestDist))
            nBest = nCell, nBestAttr = nAttr, nBestDist = nDist;
    }
    return nBest;
}

// Looks at the four corner cells alone, not at cells between them. Equal values keep the earliest
// in the order top left, top right, bottom left, bottom right.
int32_t cPlayScene::PickCornerCell(int32_t nCol1, int32_t nRow1, int32_t nCol2, int32_t nRow2, int nGroup) {
    const int32_t nShift = m_ScrollX.m_nShift;
    const int32_t cells[4] = {(nRow1 << nShift) + nCol1, (nRow1 << nShift) + nCol2, (nRow2 << nShift) + nCol1,
                              (nRow2 << nShift) + nCol2};
    int32_t nBest = cells[0], nBestAttr = -1;
    for (int32_t nCell : cells) {
        const int nAttr = CellAttribute(nCell, nGroup);
        if (nAttr > nBestAttr) nBest = nCell, nBestAttr = nAttr;
    }
    return nBest;
}

// The second test works on the position the first one left behind, so the order decides which way
// a wedged object is pushed. A result of 2 means death and ends the tests at once.
int cPlayScene::CollideEdges(cChara& object, EdgeTest first, EdgeTest second) {
    if ((this->*first)(object) == 2) return 2;
    return (this->*second)(object) == 2 ? 2 : 0;
}

int cPlayScene::CollideBlocksX(cChara& object) {
    if (PassesBlocks(object)) return 0;
    // The side the object moves towards comes first; at speed 0 a walker starts with the left.
    if (FlyerStopped(object) || object.m_dSpeedX > 0)
        return CollideEdges(object, &cPlayScene::CollideBlockRight, &cPlayScene::CollideBlockLeft);
    return CollideEdges(object, &cPlayScene::CollideBlockLeft, &cPlayScene::CollideBlockRight);
}

int cPlayScene::CollideBlocksY(cChara& object) {
    if (PassesBlocks(object)) return 0;
    // Cleared before the tests so that no footing from an earlier step remains if the upward test
    // ends in death before the downward one runs.
    object.m_nFootCell = 0;
    object.m_lpFootBlock = nullptr;
    if (FlyerStopped(object) || object.m_dSpeedY > 0)
        return CollideEdges(object, &cPlayScene::CollideBlockDown, &cPlayScene::CollideBlockUp);
    return CollideEdges(object, &cPlayScene::CollideBlockUp, &cPlayScene::CollideBlockDown);
}

// Unlike CollideBlocksX the order is fixed, right before left, whatever the speed.
int cPlayScene::RecheckBlocksX(cChara& object) {
    if (PassesBlocks(object)) return 0;
    return CollideEdges(object, &cPlayScene::CollideBlockRight, &cPlayScene::CollideBlockLeft);
}

// Tests one side and pushes the object out by whole cells. Deadly cells return 2 for the hero's
// side; for others they act as walls, except that a flyer in mode 2 dies on either kind. The
// triggers fire after the position is settled.
int cPlayScene::CollideSide(cChara& object, int bRight) {
    if (PassesBlocks(object)) return 0;
    const double x = bRight ? object.m_dRight : object.m_dX;
    const int32_t nCell = PickEdgeCell(object, x, object.m_dY, x, object.m_dBottom);
    const int nAttr = CellAttribute(nCell, object.m_nPassValue);
    if (nAttr == 0) return 0;
    if (KilledByBlocks(object) || (nAttr == 2 && IsHero(object))) return 2;
    // Out of the cell to the next 32-dot line on the free side.
    object.LRUD[bRight] = 1;
    // Only the acceleration is cleared here; the speed stays as it was. On the right, an edge at
    // 100 moves back by (100 & 31) + 1 = 5 to 95, the last dot of column 2. On the left, x 100
    // moves on by 32 - 4 = 28 to 128, the first dot of column 4.
    object.m_dAccelX = 0;
    if (bRight)
        object.m_dX -= (DoubleToInt(object.m_dRight) & 31) + 1;
    else
        object.m_dX += 32 - (DoubleToInt(object.m_dX) & 31);
    SyncX(object);
    object.m_nLastWallSide = bRight;
    object.FireTrigger(9);
    object.FireTrigger(10);
    object.FireTrigger(bRight ? 12 : 11);
    return 0;
}

int cPlayScene::CollideBlockLeft(cChara& object) {
    return CollideSide(object, 0);
}

int cPlayScene::CollideBlockRight(cChara& object) {
    return CollideSide(object, 1);
}

// Finds the ceiling contact but moves nothing itself; the response is left to HitCeiling.
int cPlayScene::CollideBlockUp(cChara& object) {
    if (PassesBlocks(object)) return 0;
    const int32_t nCell = PickEdgeCell(object, object.m_dX, object.m_dY, object.m_dRight, object.m_dY);
    const int nAttr = CellAttribute(nCell, object.m_nPassValue);
    if (nAttr == 0) return 0;
    if (KilledByBlocks(object) || (nAttr == 2 && IsHero(object))) return 2;
    object.HitCeiling();
    return 0;
}

// Shared by CollideBlockDown and CheckLanding, which set m_nFootCell first: for objects off the
// hero's side that value is copied to m_nPrevFootCell. A deadly cell returns 2 for the hero's side
// alone and is ordinary floor for others.
int cPlayScene::LandOn(cChara& object, int32_t nCell, int bDeadly) {
    if (bDeadly) {
        object.m_nPrevFootCell = nCell;
        if (IsHero(object)) return 2;
    }
    if (KilledByBlocks(object)) return 2;
    // A rising walker does not land unless the project switch allows it, so a jump is not cut
    // short by a floor its lower edge still touches.
    if (!LandWhileRisingSwitch() && !object.m_bFloat && object.m_dSpeedY < 0) return 0;
    // The foot cell is picked again with the centred samples, so it may differ from the cell that
    // reported the contact.
    if (IsHero(object)) {
        object.m_nFootCell = PickFootCell(object);
        object.m_lpFootBlock = FootBlock(object.m_nFootCell);
    }
    object.m_nPrevFootCell = object.m_nFootCell;
    object.LandOnFloor();
    if (auto* lpHero = dynamic_cast<cHero*>(&object)) lpHero->m_bFalling = 0;
    return 0;
}

// Sets the footing when there is floor and otherwise counts steps in the air, which delays the
// fall state past short gaps.
int cPlayScene::CollideBlockDown(cChara& object) {
    if (PassesBlocks(object)) return 0;
    const int32_t nCell =
        PickEdgeCell(object, object.m_dX, object.m_dBottom, object.m_dRight, object.m_dBottom);
    object.m_nFootCell = nCell;
    object.m_lpFootBlock = FootBlock(nCell);
    const int nAttr = CellAttribute(nCell, object.m_nPassValue);
    if (nAttr == 0) {
        object.m_nFootCell = 0;
        object.m_lpFootBlock = nullptr;
        // Equality makes the change happen once per count. At 2 steps per frame it comes on step
        // 16, which is 8 frames. A riding hero is exempt because a block character carries him.
        if (++object.m_nAirSteps == 8 * g_Stage.m_nStepsPerFrame) {
            if (!IsHero(object))
                object.m_bAirborne = 1;
            else if (!object.m_bRiding)
                SetHeroFalling(object);
        }
        return 0;
    }
    return LandOn(object, nCell, nAttr == 2);
}

// A landing test for use after a move: free space below neither counts an air step nor clears the
// footing. The ceiling is tested last, at the position after landing.
int cPlayScene::CheckLanding(cChara& object) {
    if (PassesBlocks(object)) return 0;
    const int32_t nCell =
        PickEdgeCell(object, object.m_dX, object.m_dBottom, object.m_dRight, object.m_dBottom);
    const int nAttr = CellAttribute(nCell, object.m_nPassValue);
    if (nAttr != 0) {
        object.m_nFootCell = nCell;
        object.m_lpFootBlock = FootBlock(nCell);
        if (LandOn(object, nCell, nAttr == 2) == 2) return 2;
    }
    return CollideBlockUp(object);
}

void cPlayScene::SetHeroFalling(cChara& hero) {
    hero.m_bAirborne = 1;
    if (auto* lpHero = dynamic_cast<cHero*>(&hero)) lpHero->m_bFalling = 1;
}

void cPlayScene::UpdateHeroScreenRect(cChara& hero) {
    hero.UpdateScreenRect();
}

// Applies while x scrolls by itself or the hero flies. The insets shrink the screen rectangle to
// the hit box, so the drawn margins may leave the view.
void cPlayScene::ClampToScreenX(cChara& hero) {
    if (!m_ScrollX.m_bAuto && !hero.m_bFloat) return;
    UpdateHeroScreenRect(hero);
    const int32_t nInsetLeft = hero.m_nCellOffX;
    const int32_t nInsetRight = hero.m_nWidth - hero.m_nCellOffX - hero.m_nHitWidth;
    if (hero.m_rcScreen[0] + nInsetLeft < 0) {
        hero.LRUD[0] = 1;
        hero.m_dX = m_ScrollX.m_dPos;
        SyncX(hero);
    } else if (hero.m_rcScreen[2] - nInsetRight + 1 >= 640) {
        hero.LRUD[1] = 1;
        // With hit width 32 the hero goes to view x 607 and his right edge to 638. One dot less
        // than the limit keeps the test from holding again at the same scroll position.
        hero.m_dX = m_ScrollX.m_dPos + 640 - hero.m_nHitWidth - 1;
        SyncX(hero);
    }
}

// The top edge only stops the hero, but the bottom edge returns 2, death, unless he flies.
int cPlayScene::ClampToScreenY(cChara& hero) {
    if (!m_ScrollY.m_bAuto && !hero.m_bFloat) return 0;
    UpdateHeroScreenRect(hero);
    const int32_t nInsetTop = hero.m_nCellOffY;
    const int32_t nInsetBottom = hero.m_nHeight - hero.m_nCellOffY - hero.m_nHitHeight;
    if (hero.m_rcScreen[1] + nInsetTop < 0) {
        hero.LRUD[2] = 1;
        hero.m_dY = m_ScrollY.m_dPos;
        SyncY(hero);
        return 0;
    }
    if (hero.m_rcScreen[3] - nInsetBottom + 1 >= 480) {
        hero.LRUD[3] = 1;
        hero.m_dY = m_ScrollY.m_dPos + 480 - hero.m_nHitHeight - 1;
        SyncY(hero);
        return hero.m_bFloat ? 0 : 2;
    }
    return 0;
}

// Relies on the stored rows and columns, so they must match the position. The map is asked first,
// and block characters only when all four corner cells are free.
int cPlayScene::IsBlockedAt(cChara& object) {
    if (PassesBlocks(object)) return 0;
    const int32_t nCell = PickCornerCell(object.m_nCol, object.m_nRow, object.m_nColRight,
                                         object.m_nRowBottom, object.m_nPassValue);
    if (CellAttribute(nCell, object.m_nPassValue) != 0) return 1;
    return IsBlockedByCarrier(object);
}
