// tests/play/block_collision_test.cpp
#include <gtest/gtest.h>

#include <vector>

#include "records/project_switches.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// A map 64 cells wide (shift 6) and 16 rows high.
constexpr int32_t kShift = 6;
// Cells are 32 dots square, so column 3 spans x 96..127 and row 4 starts at y 128. The expected
// positions below follow from that.
constexpr int32_t kRows = 16;

}  // namespace

// The position is the view's near edge, so the highest one allowed is the upper limit less the
// view: 2000 - 640 = 1360. Reaching that value exactly already sets the clamped flag, though the
// position does not change.
TEST(ScrollAxis, ClampHoldsTheViewInsideItsLimitsTheLowerOneWinning) {
    struct Case {
        const char* name;
        double pos;
        int32_t nMin, nMax;
        double expected;
        int32_t bClamped;
    };
    // In the last row the upper limit gives 700 - 640 = 60, which lies under the lower limit of
    // 320. The lower limit has to be applied last for 500 to end at 320.
    const Case kCases[] = {
        {"inside", 400, 320, 2000, 400, 0},
        {"below the lower limit", 100, 320, 2000, 320, 1},
        {"the view's far edge reaches the upper limit", 1360, 320, 2000, 1360, 1},
        {"past the upper limit", 1500.5, 320, 2000, 1360, 1},
        {"a stage narrower than the view pins it low", 500, 320, 700, 320, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cScrollAxis a;
        a.m_nView = 640;
        a.m_nMin = c.nMin;
        a.m_nMax = c.nMax;
        a.m_dPos = c.pos;
        a.Clamp();
        EXPECT_EQ(a.m_dPos, c.expected);
        EXPECT_EQ(a.m_bClamped, c.bClamped);
    }
}

// Both stage cells belong to the stage, so the upper limit is the far side of its cell. Cell 3
// gives 320 + 3 * 32 = 416 as a start, and cell 29 gives 320 + 30 * 32 = 1280 as an end. A limit
// whose switch is 0 falls back to the range.
TEST(ScrollAxis, LimitsComeFromStageCellsOrTheFullRange) {
    struct Case {
        const char* name;
        int nFrom, nTo, bFrom, bTo;
        int32_t nMin, nMax;
    };
    // In the third row the start is 320 + 320 = 640 and the end 320 + 96 = 416. The end is raised
    // to the start, so the maximum never drops below the minimum.
    const Case kCases[] = {
        {"no limits", 3, 9, 0, 0, 320, 1600},
        {"both limits", 3, 29, 1, 1, 320 + 96, 320 + 960},
        {"an upper limit below the lower one", 10, 2, 1, 1, 640, 640},
        {"only the upper limit", 3, 4, 0, 1, 320, 480},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cScrollAxis a;
        a.m_nRangeStart = 320;
        a.m_nRangeEnd = 1600;
        a.SetLimits(c.nFrom, c.nTo, c.bFrom, c.bTo);
        EXPECT_EQ(a.m_nMin, c.nMin);
        EXPECT_EQ(a.m_nMax, c.nMax);
    }
}

TEST(ScrollAxis, StepMovesByTheAutomaticSpeedThenClamps) {
    // The scene is not passed to the axis, but its argument sets two steps a frame, which is what
    // turns 3 dots a frame into 1.5 a step.
    cTestPlayScene scene(2);
    cScrollAxis a;
    a.m_nView = 640;
    a.m_nMin = 320;
    a.m_nMax = 998;
    a.m_dPos = 355;
    a.SetAutoScroll(1, 30);  // 3 dots a frame, 1.5 a step
    a.Step();
    EXPECT_EQ(a.m_dPos, 356.5);
    EXPECT_EQ(a.m_bClamped, 0);
    // The highest position is 998 - 640 = 358, and 356.5 + 1.5 lands on it exactly, so the flag is
    // set without any dot being cut off.
    a.Step();
    EXPECT_EQ(a.m_dPos, 358);
    EXPECT_EQ(a.m_bClamped, 1);
}

TEST(BlockCells, EdgesPickTheStrongestCellTiesByPosition) {
    cTestPlayScene scene;
    scene.MakeMap(kShift, kRows);
    // Bottom edge over columns 2..5 at row 4: a solid block at 2 and 5, deadly at 4.
    scene.Put(2, 4, 1);
    scene.Put(5, 4, 1);
    cTestChara t(1, 64, 100, 128, 32, 33, 3);  // samples at x 64, 96, 128, 160
    const double y = 4 * 32;
    // With the middle at 128, the sample at 160 is 32 dots away and the one at 64 is 64 away, so
    // column 5 wins over column 2.
    EXPECT_EQ(scene.PickEdgeCell(t.c, 64, y, 191, y), scene.Cell(5, 4)) << "the sample nearest the middle";
    scene.Put(3, 4, 1);
    EXPECT_EQ(scene.PickEdgeCell(t.c, 64, y, 191, y), scene.Cell(3, 4)) << "the first on equal distance";
    // Column 2 is the farthest from the middle, so it can win only because strength is compared
    // before distance.
    scene.Put(2, 4, 2);
    EXPECT_EQ(scene.PickEdgeCell(t.c, 64, y, 191, y), scene.Cell(2, 4)) << "deadly is stronger";

    // A vertical edge: the first of the strongest, going down.
    scene.Put(10, 2, 1);
    scene.Put(10, 3, 1);
    // The edge covers rows 1 to 4, with equal blocks in rows 2 and 3. Unlike on a horizontal edge,
    // the distance from the middle plays no part here. One more dot, in the next call, reaches row
    // 5 and changes nothing.
    EXPECT_EQ(scene.PickEdgeCell(t.c, 320, 32, 320, 159), scene.Cell(10, 2));
    EXPECT_EQ(scene.PickEdgeCell(t.c, 320, 32, 320, 159 + 1), scene.Cell(10, 2));
    t.c.m_chExtraSamples = -1;
    EXPECT_EQ(scene.PickEdgeCell(t.c, 320, 32, 320, 159), 0) << "no side samples";
    EXPECT_EQ(scene.PickEdgeCell(t.c, 0, 0, 5, 5), 0) << "not an edge";

    // The corners are given as columns and rows, not dots. When all four are free the result is
    // still the first corner's cell, not 0, so a caller has to look at the cell's collision value.
    EXPECT_EQ(scene.PickCornerCell(2, 4, 3, 5, 1), scene.Cell(2, 4));
    EXPECT_EQ(scene.PickCornerCell(1, 4, 3, 6, 1), scene.Cell(3, 4)) << "the first solid corner";
    EXPECT_EQ(scene.PickCornerCell(7, 7, 8, 8, 1), scene.Cell(7, 7)) << "all free: the first";
}

TEST(BlockCells, TheFootTakesTheCellNearestTheCentre) {
    cTestPlayScene scene;
    scene.MakeMap(kShift, kRows);
    scene.Put(2, 4, 1);
    scene.Put(3, 4, 1);
    // 48 dots wide from x 80: extra 2 gives 3 samples (80, 104, 127), extra 3 gives 5.
    for (int8_t nExtra : {2, 3}) {
        SCOPED_TRACE(nExtra);
        // The object covers x 80..127, so its first sample is over column 2 while its centre, near
        // 104, is over column 3. Both cells are solid, and nearness to the centre decides.
        cTestChara t(0, 80, 100, 48, 32, 33, nExtra);
        EXPECT_EQ(scene.PickFootCell(t.c), scene.Cell(3, 4));
    }
    // No division by zero: with no extra sample the cell under the centre counts.
    cTestChara narrow(0, 90, 100, 20, 32, 33, 0);
    // The object covers 90..109 and its centre is near 100, in column 3, although its left edge is
    // over column 2. The next one covers 60..79 with its centre near 70, in column 2.
    EXPECT_EQ(scene.PickFootCell(narrow.c), scene.Cell(3, 4));
    cTestChara left(0, 60, 100, 20, 32, 33, -1);
    EXPECT_EQ(scene.PickFootCell(left.c), scene.Cell(2, 4));
}

// A left edge goes to the start of the next column. A right edge x moves back by (x & 31) + 1: 133
// gives 6 and 159 gives 32, so both objects end at 104 with their last dot on 127, just before the
// wall.
TEST(BlockCollision, SideWallsPushOutToTheNextCellLine) {
    struct Case {
        const char* name;
        double x;
        int32_t nWallCol;
        double xAfter;
        int nSide;
        std::vector<int> triggers;
    };
    const Case kCases[] = {
        {"a left edge inside a cell", 100, 3, 128, 0, {9, 10, 11}},
        {"a left edge on a cell line moves 32 dots", 96, 3, 128, 0, {9, 10, 11}},
        {"a right edge inside a cell", 110, 4, 104, 1, {9, 10, 12}},
        {"a right edge on a cell's last dot moves a whole cell", 136, 4, 104, 1, {9, 10, 12}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cTestPlayScene scene;
        scene.MakeMap(kShift, kRows);
        // The object is 32 high from y 64, so it lies in row 2 alone and one block there is enough
        // to meet its side.
        scene.Put(c.nWallCol, 2, 1);
        cTestChara t(1, c.x, 64, 24, 32, 33, 0);
        const int r = c.nSide == 0 ? scene.CollideBlockLeft(t.c) : scene.CollideBlockRight(t.c);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(t.c.m_dX, c.xAfter);
        EXPECT_EQ(t.c.m_dRight, c.xAfter + 23);
        EXPECT_EQ(t.c.LRUD[c.nSide], 1);
        EXPECT_EQ(t.c.m_nLastWallSide, c.nSide);
        // The order counts as well as the content: 9 and 10 come first on either side, then 11 for
        // the left or 12 for the right.
        EXPECT_EQ(scene.m_vTriggers, c.triggers);
    }
}

// A result of 2 means the object dies and 0 that it goes on. For a walking character a deadly cell
// acts as a plain wall.
TEST(BlockCollision, DeadlyCellsKillTheHeroAndStopCharacters) {
    struct Case {
        const char* name;
        int32_t nSide;
        int nGravityMode;  // of the object's definition: 0 walks, 1 flies through, 2 flies, 3 flies and dies
        uint8_t byCollision;
        int expected;
        bool bPushed;
    };
    const Case kCases[] = {
        {"the hero on a deadly cell", 0, 0, 2, 2, false},  {"a character on a deadly cell", 1, 0, 2, 0, true},
        {"a character flying through", 1, 1, 2, 0, false}, {"a flyer killed by any block", 1, 3, 1, 2, false},
        {"the hero on a solid cell", 0, 0, 1, 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cTestPlayScene scene;
        scene.MakeMap(kShift, kRows);
        scene.Put(3, 2, c.byCollision);
        cTestChara t(c.nSide, 100, 64, 24, 32, 33, 0);
        t.c.SetGravityMode(c.nGravityMode);
        EXPECT_EQ(scene.CollideBlockLeft(t.c), c.expected);
        // The left edge at 100 is in column 3, so a push ends at 128. An object that dies or
        // passes through keeps its x.
        EXPECT_EQ(t.c.m_dX, c.bPushed ? 128 : 100);
    }
}

TEST(BlockCollision, AnObjectMovingRightTestsItsRightEdgeFirst) {
    // A gap one cell wide between walls at columns 3 and 5; an object wider than the
    // gap touches both. Moving right, the right wall pushes it back first.
    for (double speed : {2.0, -2.0}) {
        SCOPED_TRACE(speed);
        cTestPlayScene scene;
        scene.MakeMap(kShift, kRows);
        scene.Put(3, 2, 1);
        scene.Put(5, 2, 1);
        cTestChara t(1, 120, 64, 44, 32, 33, 0);  // 120..163
        t.c.m_dSpeedX = speed;
        EXPECT_EQ(scene.CollideBlocksX(t.c), 0);
        // Right first: 163 -> 124..?; pushed left by (163 & 31) + 1 = 4 to 116, then
        // the left edge in column 3 is pushed to 128. Left first: 128..171, then the
        // right edge in column 5 pushes back by (171 & 31) + 1 = 12 to 116.
        EXPECT_EQ(t.c.m_dX, speed > 0 ? 128 : 116);
    }
}

TEST(BlockCollision, LandingRisingAndFalling) {
    // A 24 x 32 walker over a floor at row 4, bottom at 128 (in row 4).
    struct Case {
        const char* name;
        double speedY;
        int32_t bLandWhileRising;
        bool bLands;
    };
    const Case kCases[] = {
        {"falling onto the floor", 1.5, 0, true},
        {"rising through it", -3, 0, false},
        {"rising with the landing switch on", -3, 1, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cTestPlayScene scene;
        scene.MakeMap(kShift, kRows);
        scene.Put(3, 4, 1);
        // The switch is shared by the whole program, so it is put back to 0 straight after the
        // call and before the checks.
        LandWhileRisingSwitch() = c.bLandWhileRising;
        cTestChara t(1, 100, 97, 24, 32, 33, 0);
        t.c.m_dSpeedY = c.speedY;
        EXPECT_EQ(scene.CollideBlocksY(t.c), 0);
        LandWhileRisingSwitch() = 0;
        EXPECT_EQ(t.c.LRUD[3], c.bLands ? 1 : 0);
        EXPECT_EQ(t.c.m_dY, c.bLands ? 96 : 97);
        // The cell under the foot is recorded even when the object rises through it and does not
        // land.
        EXPECT_EQ(t.c.m_nFootCell, scene.Cell(3, 4));
    }
}

TEST(BlockCollision, EightFramesWithoutFloorStartAFallUnlessRidingACarrier) {
    struct Case {
        const char* name;
        int32_t nSide;
        int32_t bRiding;
        bool bFalls;
    };
    const Case kCases[] = {
        {"a character", 1, 0, true},
        {"the hero", 0, 0, true},
        {"the hero on a carrier", 0, 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cTestPlayScene scene(3);  // three steps a frame: 24 steps
        scene.MakeMap(kShift, kRows);
        cTestChara t(c.nSide, 100, 97, 24, 32, 33, 0);
        // Riding has to be set before the hero is assigned from this object, because the hero is
        // the one stepped in that case.
        t.c.m_bRiding = c.bRiding;
        // The hero is a hero object, with a falling flag of its own.
        cHero hero;
        hero.Assign(t.c);
        cChara& o = c.nSide == 0 ? hero : t.c;
        // Eight frames of three steps make 24 calls. The fall must not have begun after 23, and
        // the next call starts it.
        for (int i = 0; i < 23; ++i) scene.CollideBlockDown(o);
        EXPECT_EQ(o.m_bAirborne, 0);
        EXPECT_EQ(o.m_nFootCell, 0);
        scene.CollideBlockDown(o);
        EXPECT_EQ(o.m_bAirborne, c.bFalls ? 1 : 0);
        // In the character's case the hero is never stepped, so its own falling flag has to stay
        // 0.
        EXPECT_EQ(hero.m_bFalling, c.nSide == 0 && c.bFalls ? 1 : 0);
        if (c.nSide != 0) continue;
        // Landing ends both falls.
        scene.Put(3, 4, 1);
        hero.m_dSpeedY = 1.5;
        EXPECT_EQ(scene.CollideBlockDown(hero), 0);
        EXPECT_EQ(hero.LRUD[3], 1);
        EXPECT_EQ(hero.m_bAirborne, 0);
        EXPECT_EQ(hero.m_bFalling, 0);
    }
}

// The hero dies where it is, at y 97, with the deadly cell kept as its previous foot cell. The
// character is lifted one dot to 96, as on a solid floor.
TEST(BlockCollision, TheHeroOnADeadlyFloorDiesAndACharacterStandsOnIt) {
    cTestPlayScene scene;
    scene.MakeMap(kShift, kRows);
    scene.Put(3, 4, 2);
    cTestChara hero(0, 100, 97, 24, 32, 33, 0);
    hero.c.m_dSpeedY = 1;
    EXPECT_EQ(scene.CollideBlockDown(hero.c), 2);
    EXPECT_EQ(hero.c.m_nPrevFootCell, scene.Cell(3, 4));
    EXPECT_EQ(hero.c.m_dY, 97);
    cTestChara chara(1, 100, 97, 24, 32, 33, 0);
    chara.c.m_dSpeedY = 1;
    EXPECT_EQ(scene.CheckLanding(chara.c), 0);
    EXPECT_EQ(chara.c.m_dY, 96);
}

// An object held at the bottom stops at 480 - 32 - 1 = 447, so its last dot is 478. Automatic
// scrolling makes that kill a walker, while a flyer is merely held there.
TEST(BlockCollision, TheViewHoldsFlyingHeroesAndAWalkerFallsOutAtTheBottom) {
    struct Case {
        const char* name;
        int nGravityMode;
        int32_t bAuto;
        double y;
        double yAfter;
        int expected;
    };
    const Case kCases[] = {
        {"a walker without automatic scroll", 0, 0, 460, 460, 0},
        {"a walker at the bottom while scrolling", 0, 1, 460, 480 - 32 - 1, 2},
        {"a flyer held at the bottom", 2, 0, 460, 480 - 32 - 1, 0},
        {"a flyer held at the top", 2, 0, -5, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cTestPlayScene scene;
        scene.MakeMap(kShift, kRows);
        scene.m_ScrollY.m_bAuto = c.bAuto;
        cTestChara t(0, 100, c.y, 24, 32, 33, 0);
        t.c.SetGravityMode(c.nGravityMode);
        EXPECT_EQ(scene.ClampToScreenY(t.c), c.expected);
        EXPECT_EQ(t.c.m_dY, c.yAfter);
        EXPECT_EQ(t.c.m_dBottom, c.yAfter + 31);
    }
    cTestPlayScene scene;
    scene.m_ScrollX.m_bAuto = 1;
    scene.m_ScrollX.m_dPos = 200;
    cTestChara t(0, 190, 100, 24, 32, 33, 0);
    scene.ClampToScreenX(t.c);
    EXPECT_EQ(t.c.m_dX, 200);
    EXPECT_EQ(t.c.LRUD[0], 1);
    // The view now spans 200..839. An x of 830 would put the object's far edge at 853, so it is
    // brought back to 815, again one dot short of the border.
    t.c.m_dX = 830;
    scene.ClampToScreenX(t.c);
    EXPECT_EQ(t.c.m_dX, 200 + 640 - 24 - 1);
}

TEST(BlockCollision, IsBlockedAtTestsTheCornerCells) {
    cTestPlayScene scene;
    scene.MakeMap(kShift, kRows);
    cTestChara t(1, 100, 100, 24, 32, 33, 0);  // columns 3, rows 3..4
    EXPECT_EQ(scene.IsBlockedAt(t.c), 0);
    // The object covers y 100..131, so just its lowest four dots are in row 4. The bottom corners
    // alone are enough to block it.
    scene.Put(3, 4, 1);
    EXPECT_EQ(scene.IsBlockedAt(t.c), 1);
    t.c.SetGravityMode(1);
    EXPECT_EQ(scene.IsBlockedAt(t.c), 0) << "a flyer passing through blocks";
}
