// tests/objects/shot_test.cpp
#include "objects/shot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "records/project_switches.h"
#include "shell/report_log.h"
#include "graphics/library_core.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/session_table.h"
#include "tests/objects/shot_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace shotfix;

TEST(ShotSetUp, FacingFollowsTheHorizontalVelocityOrTheOwner) {
    struct Case {
        double dVX;
        int32_t ownerDir, dir;
    };
    // The last two cases set velocity against the owner's facing to show that velocity wins; the
    // first two show that the owner decides when it is 0.
    const Case kCases[] = {{0, 1, 1}, {0, 0, 0}, {-2, 1, 0}, {3, 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dVX);
        Rig r;
        r.owner.m_nDir = c.ownerDir;
        r.spawn.dVX = c.dVX;
        EXPECT_EQ(r.Fire().m_nDir, c.dir);
    }
}

TEST(ShotSetUp, GroupSizeHitBoxPositionAndVelocityComeFromTheCommand) {
    Rig r;
    r.ed.m_bySize = 0;  // mended in the command itself
    r.ed.m_bFirerSide = 1;
    r.ed.m_bySide = 6;
    r.ed.m_nGraphic = 33;
    r.spawn.nIndex = 2;
    // The expected m_dX is therefore 0, and the hit box below is measured from that clamped
    // position, not from -40.
    r.spawn.nX = -40;  // clamped into the stage
    r.spawn.nY = 300;
    r.spawn.dVX = 3;
    r.spawn.dVY = -1;
    cShot s = r.Fire();
    EXPECT_EQ(r.ed.m_bySize, 1);
    EXPECT_EQ(s.m_bIsShot, 1);
    EXPECT_EQ(s.m_nOwnerId, 5);
    EXPECT_EQ(s.m_nId, 7);
    EXPECT_EQ(s.m_Shot.m_bySide, 3);  // the firer's group
    EXPECT_EQ(s.m_nPassValue, 3);
    EXPECT_EQ(s.m_nCloneValue, 2);
    EXPECT_EQ(s.m_nGraphic, 33);
    EXPECT_EQ(s.m_bFloat, 1);
    EXPECT_EQ(s.m_nHitWidth, 16);
    EXPECT_EQ(s.m_dX, 0);
    EXPECT_EQ(s.m_dY, 300);
    // A computer character's shots take the preset's third pair, centred in the cell.
    EXPECT_EQ(s.m_HitBox.nWidth, 10);
    EXPECT_EQ(s.m_HitBox.nHeight, 8);
    EXPECT_EQ(s.m_HitBox.nOffX, 3);
    EXPECT_EQ(s.m_HitBox.nOffY, 4);
    // Box edges follow from the centring: (16 - 10) / 2 = 3 across and (16 - 8) / 2 = 4 down. The
    // bottom edge is inclusive, so it is 300 + 4 + 8 - 1 = 311.
    EXPECT_EQ(s.m_HitBox.rc.left, 3);
    EXPECT_EQ(s.m_HitBox.rc.bottom, 311);
    // Velocities arrive per frame and are stored per logic step, two a frame here: 3 becomes 1.5.
    // The current speed stays 0 until an update adds the base velocity to it.
    EXPECT_EQ(s.m_dBaseVX, 1.5);
    EXPECT_EQ(s.m_dBaseVY, -0.5);
    EXPECT_EQ(s.m_dSpeedX, 0);

    r.ed.m_bFirerSide = 0;
    r.ed.m_bySize = 2;
    r.owner.m_nSide = 0;  // a player character's shots take the first pair
    // Size 2 doubles the first pair's 6 to 12 and centres it in 32 dots, giving (32 - 12) / 2 =
    // 10. The base offset keeps the unscaled value, (16 - 6) / 2 = 5.
    cShot big = r.Fire();
    EXPECT_EQ(big.m_Shot.m_bySide, 6);
    EXPECT_EQ(big.m_nPassValue, 6);
    EXPECT_EQ(big.m_nHitWidth, 32);
    EXPECT_EQ(big.m_nWidth, 32);
    EXPECT_EQ(big.m_HitBox.nWidth, 12);
    EXPECT_EQ(big.m_HitBox.nOffX, 10);
    EXPECT_EQ(big.m_HitBox.nBaseOffX, 5);
}

TEST(ShotSetUp, AccelerationLiesAlongTheFiringDirection) {
    struct Case {
        double vx, vy, ax, ay;
    };
    const double f = 0.5 / 2 / 60;  // (10 x 0.1 / 2) per frame per second, in step units
    // A shot without velocity has no direction to accelerate in, so both axes stay 0. The slanted
    // case splits the amount by the unit vector of (3, -4), which is (0.6, -0.8).
    const Case kCases[] = {
        {0, 0, 0, 0},
        {0, -3, 0, -f},
        {0, 2, 0, f},
        {-1, 0, -f, 0},
        {3, -4, 0.6 * 0.5 / 2 / 60, -0.8 * 0.5 / 2 / 60},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.vx * 10 + c.vy);
        Rig r;
        r.ed.m_bAccelerate = 1;
        r.ed.m_nAccel = 8;
        r.ed.m_nAccelStep = 1;
        r.spawn.nIndex = 2;
        r.spawn.dVX = c.vx;
        r.spawn.dVY = c.vy;
        cShot s = r.Fire();
        EXPECT_EQ(s.m_bAccel, 1);
        // The object's index adds to the acceleration: 8 + 2 x 1 = 10, in tenths. These
        // comparisons are exact, so reordering the factors of an expected value can change its
        // last bit and fail the test.
        EXPECT_EQ(s.m_dAccel, 10 * 0.1 / 2);
        EXPECT_EQ(s.m_dAccelX, c.ax);
        EXPECT_EQ(s.m_dAccelY, c.ay);
    }
}

namespace {

// Updates until the shot ends; the number of steps it lived.
int StepsLived(cShot& s, int nLimit = 1000) {
    // The update that reports the end is not counted, so a shot with 72 range steps yields 72 and
    // ends on the call after. A result equal to nLimit means the shot was still alive when
    // counting stopped.
    int n = 0;
    while (n < nLimit && s.Update() == 0) ++n;
    return n;
}

}  // namespace

TEST(ShotLife, RangeAndLifetimeCountInLogicSteps) {
    Rig r;  // 2 steps a frame
    r.spawn.dSpeed = 4;
    r.spawn.dVX = 4;
    r.ed.m_bRangeLimit = 1;
    r.spawn.nRange = 10;
    cShot ranged = r.Fire();
    EXPECT_EQ(ranged.m_nRangeSteps, 72);  // (160 - 16) / 2
    EXPECT_EQ(StepsLived(ranged), 72);

    // The range limit goes off so that the lifetime alone can end the second shot.
    r.ed.m_bRangeLimit = 0;
    r.ed.m_bTimeLimit = 1;
    r.spawn.nLife = 5;
    cShot timed = r.Fire();
    // At 2 steps a frame, 60 steps are 30 frames, which makes one unit of nLife six frames long.
    EXPECT_EQ(timed.m_nLifeSteps, 60);
    EXPECT_EQ(StepsLived(timed), 60);
}

TEST(ShotLife, ARangeEndingInTheFirstFrameIsCoveredInThatFrame) {
    Rig r;
    r.ed.m_bRangeLimit = 1;
    r.spawn.nRange = 2;  // 32 dots less the 16 of the shot
    r.spawn.dSpeed = 20;
    r.spawn.dVX = -12;
    r.spawn.dVY = 8;
    cShot s = r.Fire();
    EXPECT_EQ(s.m_nRangeSteps, 2);
    // Only 16 dots remain, less than the 20 of one frame, so they are spread over that frame's 2
    // steps. Each step covers 8 dots scaled by velocity over speed: 8 x -12 / 20 = -4.8 across and
    // 8 x 8 / 20 = 3.2 down.
    EXPECT_EQ(s.m_dBaseVX, 16 / 2.0 * -12 / 20);
    EXPECT_EQ(s.m_dBaseVY, 16 / 2.0 * 8 / 20);
    EXPECT_EQ(StepsLived(s), 2);

    r.spawn.nRange = 1;  // nothing left: it stands where it was fired
    cShot none = r.Fire();
    EXPECT_EQ(none.m_dBaseVX, 0);
    // Even with 0 dots to cover the shot keeps the 2 steps of one frame.
    EXPECT_EQ(none.m_nRangeSteps, 2);
}

TEST(ShotLife, AShotStoppingAtItsRangeStandsStillAndFliesStraightOn) {
    // Stopped, it rides the scroll when it follows it, but never under the hero's sync.
    struct Case {
        const char* name;
        int bFollow, bSync;
        double speedX;
    };
    const Case kCases[] = {
        {"standing still", 0, 0, 0},
        {"riding the scroll", 1, 0, 0.5},
        {"the hero's scroll sync rides nothing", 1, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.ed.m_bRangeLimit = 1;
        r.ed.m_bStopAtRange = 1;
        r.ed.m_byTrajectory = 9;
        r.ed.m_nTrajectoryParam[0] = 40;  // falls only far beyond the range
        r.ed.m_nSpeed = 40;
        r.ed.m_bFollowScroll = static_cast<int8_t>(c.bFollow);
        r.scene.m_ScrollX.m_dSpeed = 0.5;
        HeroScrollSyncSwitch() = c.bSync;
        r.spawn.nRange = 3;
        r.spawn.dSpeed = 4;
        r.spawn.dVX = 4;
        cShot s = r.Fire();
        // The range is used up after (48 - 16) / 2 = 16 steps, so reaching the cap of 40 shows
        // that the shot stopped there instead of ending.
        EXPECT_EQ(StepsLived(s, 40), 40);
        EXPECT_EQ(s.m_dBaseVX, 0);
        EXPECT_EQ(s.m_dSpeedX, c.speedX);
        EXPECT_EQ(s.m_Shot.m_byTrajectory, 0);
        // The switch is global, so it has to be reset before the next case and the tests that
        // follow.
        HeroScrollSyncSwitch() = 0;
    }
}

TEST(ShotMotion, UpdateRidesTheScrollAddsTheOwnVelocityAndTurnsWithIt) {
    struct Case {
        const char* name;
        int bFollow, bClamped, bSync;
        double speedX;
    };
    const Case kCases[] = {
        {"own velocity only", 0, 0, 0, -1.5},
        {"riding the scroll", 1, 0, 0, 0.5 - 1.5},
        {"an axis held at a limit gives nothing", 1, 1, 0, -1.5},
        {"the hero's scroll sync rides nothing", 1, 0, 1, -1.5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.ed.m_bFollowScroll = static_cast<int8_t>(c.bFollow);
        r.scene.m_ScrollX.m_dSpeed = 0.5;
        r.scene.m_ScrollX.m_bClamped = c.bClamped;
        HeroScrollSyncSwitch() = c.bSync;
        r.spawn.dVX = -3;
        cShot s = r.Fire();
        s.m_dSpeedX = 99;  // last step's speed never carries over
        EXPECT_EQ(s.Update(), 0);
        // The base velocity is -3 / 2 = -1.5 per step. Riding adds the scroll's 0.5 and gives -1;
        // a clamped axis or the sync switch leaves -1.5.
        EXPECT_EQ(s.m_dSpeedX, c.speedX);
        EXPECT_EQ(s.m_nDir, c.speedX < 0 ? 0 : 1);
        HeroScrollSyncSwitch() = 0;
    }
}

TEST(ShotMotion, MovesAreLimitedAndStayInsideTheStage) {
    Rig r;  // stage 2560 dots wide, 6 dots a step at most
    cShot s = r.Fire();
    s.m_dX = 2540;
    s.ClampXToStage();
    s.m_dSpeedX = 9;
    EXPECT_EQ(s.MoveX(), 0);
    EXPECT_EQ(s.m_dSpeedX, 6);
    // The speed is cut to 6 first, giving 2546, and the stage then holds the shot at 2544. Its
    // inclusive right edge is 2544 + 15 = 2559, which lies in 32-dot column 79. MoveX still
    // returns 0.
    EXPECT_EQ(s.m_dX, 2560 - 16);
    EXPECT_EQ(s.m_dRight, 2559);
    EXPECT_EQ(s.m_nColRight, 79);
    s.m_dX = -3;
    // The return value is the correction applied, so a second call on a position already inside
    // gives 0.
    EXPECT_EQ(s.ClampXToStage(), 3);
    EXPECT_EQ(s.m_dX, 0);
    EXPECT_EQ(s.ClampXToStage(), 0);

    s.m_dY = 100;
    s.m_dSpeedY = 0;
    s.m_dAccelY = 0.25;
    // Acceleration enters the speed before the move, so it shows in the position within the same
    // step.
    s.MoveY();
    EXPECT_EQ(s.m_dY, 100.25);
}

TEST(ShotBlocks, WideShotsTestAGridAndNarrowOnesTheirCorners) {
    Rig r;  // map row shift 7
    cShot s = r.Fire();
    s.m_nHitWidth = 40;
    s.m_nHitHeight = 40;
    s.m_nPassValue = 2;
    s.m_dX = 30;
    s.m_dY = 0;
    r.scene.m_vCalls.clear();
    EXPECT_EQ(s.HitsBlock(), 0);
    // Offsets 0, 32 and 39 from y = 0 fall in rows 0, 1 and 1, so the last row is asked twice. The
    // loop fills the middle column with a placeholder 2, and the three assignments below set it to
    // 1.
    std::vector<std::string> expected;
    for (int row : {0, 1, 1})
        for (int col : {0, 2, 2}) expected.push_back("CellStops " + std::to_string((row << 7) + col) + " 2");
    expected[1] = "CellStops 1 2";  // x offsets 0, 32 and 39 from 30: columns 0, 1, 2
    expected[4] = "CellStops 129 2";
    expected[7] = "CellStops 129 2";
    EXPECT_EQ(r.scene.m_vCalls, expected);

    r.scene.m_StoppingCells = {129};
    r.scene.m_vCalls.clear();
    EXPECT_EQ(s.HitsBlock(), 1);
    // The order is row by row: cells 0, 1, 2, 128, then 129, the fifth.
    EXPECT_EQ(r.scene.m_vCalls.size(), 5u);  // stops at the first that holds

    s.m_Shot.m_bThroughBlocks = 1;
    r.scene.m_vCalls.clear();
    EXPECT_EQ(s.HitsBlock(), 0);
    // A shot that passes through blocks is answered before a single cell is asked.
    EXPECT_TRUE(r.scene.m_vCalls.empty());

    cShot narrow = r.Fire();  // 16 wide: the four corners
    narrow.m_Shot.m_bThroughBlocks = 0;
    narrow.m_dX = 60;
    narrow.ClampXToStage();
    narrow.m_dY = 20;
    narrow.ClampY(2);
    r.scene.m_StoppingCells.clear();
    r.scene.m_vCalls.clear();
    EXPECT_EQ(narrow.HitsBlock(), 0);
    // The shot covers x 60 to 75 and y 20 to 35, so columns 1 and 2 and rows 0 and 1. Corners go
    // column by column, top before bottom, unlike the grid above. The second number is the shot's
    // pass value.
    const std::vector<std::string> corners = {"CellStops 1 3", "CellStops 129 3", "CellStops 2 3",
                                              "CellStops 130 3"};
    EXPECT_EQ(r.scene.m_vCalls, corners);
}

TEST(ShotList, AppendedCopiesJoinTheirGroupAndABadGroupGoesToTheFirst) {
    TempDir dir(true);
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    Rig r;
    r.ed.m_bFirerSide = 0;
    std::list<cShot> shots;
    r.ed.m_bySide = 2;
    cShot* a = AppendShot(shots, r.Fire());
    r.ed.m_bySide = 9;
    cShot* b = AppendShot(shots, r.Fire());
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(a, &shots.front());
    EXPECT_EQ(r.scene.m_vShotGroup[2], std::list<cShot*>{a});
    // Group 9 is replaced by group 0 and the shot is still appended. The groups hold pointers to
    // the list's elements, not to the temporary that Fire returned.
    EXPECT_EQ(r.scene.m_vShotGroup[0], std::list<cShot*>{b});
    std::ifstream in("Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("err V[9] ( 8 , "), std::string::npos);
}

TEST(ShotList, AShotLeavesItsTargetsListAndRemembersHitsById) {
    Rig r;
    cChara target;
    target.m_nId = 40;
    {
        std::list<cShot> shots;
        cShot* s = AppendShot(shots, r.Fire());
        s->m_lpTarget = &target;
        // Both directions of the link are set by hand, as the shot's destructor has to find itself
        // in the target's list through m_lpTarget.
        target.m_vShots = {s};
        s->AddHit(target);
        EXPECT_TRUE(s->HasHit(target));
        EXPECT_FALSE(s->HasHit(r.owner));
        // The scene's group keeps raw pointers and outlives the list, so it is emptied before the
        // shot is destroyed at the end of this block.
        r.scene.m_vShotGroup[s->m_Shot.m_bySide].clear();
    }
    EXPECT_TRUE(target.m_vShots.empty());
}

TEST(ShotList, ACharacterGoingAwayClearsTheShotsAimingAtIt) {
    Rig r;
    cShot s = r.Fire();
    {
        cChara target;
        s.m_lpTarget = &target;
        target.m_vShots = {&s};
    }
    EXPECT_EQ(s.m_lpTarget, nullptr);
}

TEST(ShotDraw, ShotsTakeTheirCellOfTheFacingSheetAndSwordsTheirFramesPicture) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        // Declared after the session, the table is destroyed before it, while its surfaces can
        // still be released.
        SessionTable table;
        // Graphic 31: the second pair of columns, second row; frame 0 is x 32, y 16.
        ASSERT_TRUE(session.LoadSheet(table.Slot(21), 64, 32, Sheet(64, 32, 32, 16, 48, 32, kRed, kGreen)));
        Rig r;
        r.ed.m_nGraphic = 31;
        r.spawn.dVX = 1;  // facing right
        r.spawn.nX = 4;
        r.spawn.nY = 4;
        cShot s = r.Fire();
        s.UpdateScreenRect();
        s.Draw(&BackBuffer, 1);
        // The row starts one dot left of the shot and ends one dot right of it, so 16 reds between
        // two whites prove both edges; green would mean a wrong cell.
        EXPECT_EQ(session.Row(3, 4, 18),
                  session.Colours({kWhite, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed,
                                   kRed, kRed, kRed, kRed, kRed, kWhite}));
        EXPECT_EQ(session.Row(4, 20, 1), session.Colours({kWhite}));

        // Twice the size: the 16-dot cell stretched over 32 x 32 dots, from the sheet's
        // second copy where DirectDraw keeps one (slot 21 + 18); Direct3D has one sheet.
        ASSERT_TRUE(session.LoadSheet(table.Slot(39), 64, 32, Sheet(64, 32, 32, 16, 48, 32, kBlue, kGreen)));
        const uint32_t nStretched = kColours[mode.bD3D ? kRed : kBlue];
        r.ed.m_bySize = 2;
        r.spawn.nX = r.spawn.nY = 0;
        cShot big = r.Fire();
        big.m_dY = 0;
        big.ClampY(2);
        big.UpdateScreenRect();
        big.Draw(&BackBuffer, 1);
        EXPECT_EQ(session.Row(0, 0, 32), std::vector<uint32_t>(32, nStretched));
        EXPECT_EQ(session.Row(0, 23, 32), std::vector<uint32_t>(32, nStretched));
        r.ed.m_bySize = 1;

        // Wiping first matters: the enlarged shot has just covered this area and would otherwise
        // hide whether the hidden shot drew.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        s.m_Shot.m_bHidden = 1;
        s.Draw(&BackBuffer, 1);
        EXPECT_EQ(session.Row(4, 4, 1), session.Colours({kWhite}));

        // A sword draws the picture of its current frame from its type's surface by facing.
        g_Database.m_vSwordType.assign(1, cSwordTypeRecord{});
        cSwordFrame f;
        f.m_nWidth = 8;
        f.m_nHeight = 4;
        f.m_nSrcX = 8;
        f.m_nSrcY = 4;
        f.m_nDuration = 1;
        g_Database.m_vSwordType[0].m_vFrame = {f};
        // The blue part matches the frame's source rectangle, 8 x 4 at (8, 4). A sword of type 0
        // facing right reads surface 1.
        ASSERT_TRUE(session.LoadSheet(&g_SwordSurfaces[1], 16, 8, Sheet(16, 8, 8, 4, 16, 8, kBlue, kGreen)));
        r.ed.m_byTrajectory = 0;
        r.owner.SetGraphic(5, 1, 0, 1, 0, nullptr, 0, 0, 0, 8, 8, 8, 8, 1, 0, 0, 0);  // 8 x 8 at (4, 4)
        r.owner.m_dX = r.owner.m_dY = 4;
        r.owner.ClampX(2);
        r.owner.ClampY(2);
        cShot sword = r.Fire(12);
        sword.Update();
        sword.UpdateScreenRect();
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        sword.Draw(&BackBuffer, 1);
        const int x = sword.m_rcScreen[0], y = sword.m_rcScreen[1];
        // The owner covers x 4 to 11, so the sword starts at 12. Its 4 rows are centred on the
        // owner's 8: 4 + (8 - 4) / 2 = 6.
        ASSERT_EQ(x, 12);  // in front of the owner facing right
        ASSERT_EQ(y, 6);
        EXPECT_EQ(session.Row(x - 1, y, 10),
                  session.Colours({kWhite, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kWhite}));
    }
}
