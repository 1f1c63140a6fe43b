// tests/objects/game_object_test.cpp
#include "objects/game_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "objects/command_instance.h"
#include "platform/random.h"
#include "records/project_switches.h"
#include "tests/objects/recording_play_scene.h"

namespace {

// An axis whose ranges nest strictly: stage 0..1000, full range 100..900, current
// range 200..800.
void SetNestedAxis(cScrollAxis& a) {
    a.m_nStageSize = 1000;
    a.m_nRangeStart = 100;
    a.m_nRangeEnd = 900;
    a.m_nMin = 200;
    a.m_nMax = 800;
}

// A 32 x 32 object, the same size as a map cell, so its right and bottom edges lie 31 dots past
// its position and a range that ends at 800 holds it up to 768.
cGameObject Object32() {
    cGameObject o;
    o.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
    return o;
}

// One position used for both axes, the code expected from each and the position left afterwards.
// Mode 0 clamps to the current range without a code, mode 1 to the full range and mode 2 to the
// stage. A position that stays but leaves a narrower range yields a code: in mode 2, 880 ends at
// 911, past 900, so X reports 2 and Y reports 5. The horizontal code is the same for both sides.
struct ClampCase {
    int mode;
    double pos;
    int codeX, codeY;
    double clamped;
};

// One row per situation; the vertical codes tell the upper side (1 / 2 / 3) from the
// lower side (4 / 5 / 6).
const ClampCase kClampCases[] = {
    {0, 150, 0, 0, 200}, {0, 790, 0, 0, 768}, {0, 300, 0, 0, 300}, {1, 50, 0, 0, 100},
    {1, 880, 0, 0, 868}, {1, 150, 1, 1, 150}, {1, 790, 1, 4, 790}, {1, 300, 0, 0, 300},
    {2, -5, 3, 3, 0},    {2, 980, 3, 6, 968}, {2, 50, 2, 2, 50},   {2, 880, 2, 5, 880},
    {2, 150, 1, 1, 150}, {2, 790, 1, 4, 790}, {2, 300, 0, 0, 300}, {7, -5, 0, 0, -5},
};

}  // namespace

TEST(GameObjectClamp, ResultCodesAndPositionsFollowTheRanges) {
    cRecordingPlayScene scene;
    SetNestedAxis(scene.m_ScrollX);
    SetNestedAxis(scene.m_ScrollY);
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.pos);
        // A fresh object for each row, so edges and cells derived for the previous position cannot
        // satisfy the checks.
        cGameObject o = Object32();
        o.m_dX = o.m_dY = c.pos;
        EXPECT_EQ(o.ClampX(c.mode), c.codeX);
        EXPECT_EQ(o.m_dX, c.clamped);
        EXPECT_EQ(o.m_dRight, c.clamped + 31);
        // The cell fields are refreshed by the clamp too: 790 in mode 0 becomes 768, its right
        // edge 799, and 799 >> 5 is column 24.
        EXPECT_EQ(o.m_nColRight, static_cast<int>(c.clamped + 31) >> 5);
        EXPECT_EQ(o.ClampY(c.mode), c.codeY);
        EXPECT_EQ(o.m_dY, c.clamped);
        EXPECT_EQ(o.m_dBottom, c.clamped + 31);
        // The shift keeps the sign, so the unclamped -5 of mode 7 lies in row -1, not in row 0.
        EXPECT_EQ(o.m_nRow, static_cast<int>(c.clamped) >> 5);
    }
}

TEST(GameObjectClamp, MoveLimitsTheSpeedAndReportsOnlyRangeCodes) {
    cRecordingPlayScene scene(1);  // speed limit 6 dots a step
    SetNestedAxis(scene.m_ScrollX);
    cGameObject o = Object32();
    o.m_dX = 300;
    o.m_dSpeedX = -50;
    // The speed is cut to the limit before it is added and is written back: 300 - 6 = 294. The
    // object then covers 294..325, inside the current range, hence code 0.
    EXPECT_EQ(o.MoveX(2), 0);
    EXPECT_EQ(o.m_dSpeedX, -6);
    EXPECT_EQ(o.m_dX, 294);
}

TEST(GameObjectScale, DoublingKeepsTheHorizontalCentreAndSameScaleChangesNothing) {
    cRecordingPlayScene scene;
    cGameObject o = Object32();
    o.m_dX = 400;
    // Equal arguments mean no change of scale, so neither size nor position is touched. The call
    // with 2 and 1 below doubles the sizes.
    o.SetScale(2, 2);
    EXPECT_EQ(o.m_nHitWidth, 32);
    EXPECT_EQ(o.m_dX, 400);
    o.SetScale(2, 1);
    EXPECT_EQ(o.m_nHitWidth, 64);
    EXPECT_EQ(o.m_nWidth, 64);
    EXPECT_EQ(o.m_nHeight, 64);
    EXPECT_EQ(o.m_dX, 384);  // centre 400 + 16 stays at 384 + 32
}

TEST(GameObjectScreen, ScreenRectTruncatesTheScrollAndOffScreenNeedsTheObjectOffView) {
    cRecordingPlayScene scene;
    scene.m_ScrollX.m_dPos = 100.75;
    scene.m_ScrollY.m_dPos = 20.5;
    cGameObject o = Object32();
    o.m_nCellOffX = 4;
    o.m_dX = 150.5;
    o.m_dY = 60;
    o.UpdateScreenRect();
    // The scroll loses its fraction before the subtraction. With the full 100.75 the result would
    // be 45.75 and the left edge 45. The same holds for the top: 60 - 20 = 40, where 60 - 20.5
    // would give 39.
    EXPECT_EQ(o.m_rcScreen[0], 46);  // int(150.5 - 4 - 100)
    EXPECT_EQ(o.m_rcScreen[1], 40);
    // The right edge is inclusive: 46 + 31.
    EXPECT_EQ(o.m_rcScreen[2], 77);

    cStageSubRecord rule;
    rule.Set(1, 1, 1, 1, 0, 0, 0, 0);
    // The flag decides here, not the coordinates: the position stays at -100 for both checks and
    // the answer changes with m_bOnScreen alone.
    o.m_bOnScreen = 1;
    o.m_dX = -100;  // even past the stage edge
    EXPECT_FALSE(o.IsOffScreenBy(rule));
    o.m_bOnScreen = 0;
    EXPECT_TRUE(o.IsOffScreenBy(rule));
}

TEST(GameObjectBlocks, CornersAreAskedInOrderUntilOneStops) {
    cRecordingPlayScene scene;  // map width shift 7
    cGameObject o = Object32();
    o.m_nPassValue = 3;
    o.m_dX = 40;
    o.m_dY = 70;
    // Mode 7 moves nothing but refreshes the edges and cells that the corner test reads. The
    // object covers 40..71 by 70..101, which is columns 1 and 2 and rows 2 and 3.
    o.ClampX(7);
    o.ClampY(7);
    scene.m_StoppingCells = {(2 << 7) + 2};  // the right-top corner
    EXPECT_TRUE(o.CornersHitBlock());
    // A cell number is (row << 7) + column, so the order is left-top 257, left-bottom 385,
    // right-top 258. The last one stops, and 386 is not asked for. The 3 is the object's pass
    // value, handed on with each question.
    const std::vector<std::string> expected = {"CellStops 257 3", "CellStops 385 3", "CellStops 258 3"};
    EXPECT_EQ(scene.m_vCalls, expected);
}

TEST(GameObjectAim, FleeingMovesDiagonallyAwayAtTheSpeed) {
    cRecordingPlayScene scene;
    cGameObject o;
    // The start values 9 and 7 are none of the expected results, so they show that speed and
    // direction are really written.
    double vx = 9, vy = 9;
    int dir = 7;
    EXPECT_EQ(o.SolveIntercept(&vx, &vy, &dir, nullptr, 100, 100, 150, 180, -3, 0, 0, 1), 0);
    // The target is 50 to the right and 80 below, yet both parts are equal: with a negative speed
    // the distances give only the signs, and each axis gets 3 times the square root of one half.
    EXPECT_EQ(vx, -3 * 0.7071067811865476);
    EXPECT_EQ(vy, -3 * 0.7071067811865476);
    EXPECT_EQ(dir, 1);
}

TEST(GameObjectAim, DirectAimArrivesWithinOneStep) {
    cRecordingPlayScene scene;
    cGameObject o;
    double vx, vy;
    int dir = 7;
    // The distance is 50, so speed 5 covers a tenth of it in each step: -30 gives -3 and 40 gives
    // 4.
    EXPECT_EQ(o.SolveIntercept(&vx, &vy, &dir, nullptr, 0, 0, -30, 40, 5, 0, 0, 1), 0);
    EXPECT_EQ(vx, -3);
    EXPECT_EQ(vy, 4);
    EXPECT_EQ(dir, 1);
    // The target is about 2.83 away, less than one step of 5, and the result 1 reports the
    // arrival.
    EXPECT_EQ(o.SolveIntercept(&vx, &vy, &dir, nullptr, 0, 0, 2, -2, 5, 0, 0, 1), 1);
}

TEST(GameObjectAim, InterceptMeetsATargetRidingTheScroll) {
    cRecordingPlayScene scene;
    scene.m_ScrollX.m_dSpeed = 1;
    cGameObject target;
    target.m_bFollowScroll = 1;
    cGameObject o;
    double vx, vy;
    int dir = 7;
    EXPECT_EQ(o.SolveIntercept(&vx, &vy, &dir, &target, 0, 0, 0, 100, 5, 0, 0, 0), 0);
    // To stay level with the target, vx must equal the scroll's 1. What remains of speed 5 goes
    // downwards: the square root of 25 - 1, about 4.9.
    EXPECT_EQ(vy, std::sqrt(96.0) / 2);
    EXPECT_EQ(vx, 1);
    EXPECT_EQ(dir, 2);
    // Both meet at the same point: the object at speed 5, the target at the scroll's.
    const double T = 100 / vy;
    EXPECT_NEAR(vx * T, 0 + 1 * T, 1e-9);
    EXPECT_NEAR(std::hypot(vx, vy), 5, 1e-12);

    // A clamped axis is not ridden: the target stands and the direct aim is kept.
    scene.m_ScrollX.m_bClamped = 1;
    EXPECT_EQ(o.SolveIntercept(&vx, &vy, &dir, &target, 0, 0, 0, 100, 5, 0, 0, 0), 0);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 5);
}

TEST(GameObjectAim, AnOutrunningTargetKeepsTheDirectVelocityAndTheDirection) {
    cRecordingPlayScene scene;
    scene.m_ScrollX.m_dSpeed = 10;
    cGameObject target;
    target.m_bFollowScroll = 1;
    cGameObject o;
    double vx, vy;
    int dir = 7;
    // Speed 1 cannot match a target carried sideways at 10, so no meeting point exists. The call
    // still returns 0 and leaves the straight aim in vx and vy.
    EXPECT_EQ(o.SolveIntercept(&vx, &vy, &dir, &target, 0, 0, 0, 100, 1, 0, 0, 1), 0);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 1);
    EXPECT_EQ(dir, 7);  // giving up sets no direction
}

TEST(GameObjectAim, TargetsOffTheScrollAreAimedAgainstIt) {
    cRecordingPlayScene scene;
    scene.m_ScrollX.m_dSpeed = 0.5;
    scene.m_ScrollY.m_dSpeed = 0.25;
    cGameObject target;
    cGameObject o;
    double vx, vy;
    int dir;
    o.SolveIntercept(&vx, &vy, &dir, &target, 0, 0, 30, 40, 5, 0, 0, 0);
    // The direct aim is (3, 4), and the scroll speed of 0.5 and 0.25 is taken off it. With the
    // switch set below, the same speed is added instead.
    EXPECT_EQ(vx, 2.5);
    EXPECT_EQ(vy, 3.75);
    HeroScrollSyncSwitch() = 1;
    o.SolveIntercept(&vx, &vy, &dir, &target, 0, 0, 30, 40, 5, 0, 0, 0);
    // The switch is global state, so it is put back before another test can read it.
    HeroScrollSyncSwitch() = 0;
    EXPECT_EQ(vx, 3.5);
    EXPECT_EQ(vy, 4.25);
}

TEST(GameObjectMotion, SpeedForDistanceAndPerSecond) {
    cRecordingPlayScene scene(2);
    double vx = 7, vy = 7;
    SpeedForDistance(&vx, &vy, 0, 10, 10);
    EXPECT_EQ(vx, 7);  // speed 0 leaves them
    SpeedForDistance(&vx, &vy, 4, 0, 0);
    EXPECT_EQ(vx, 0);
    SpeedForDistance(&vx, &vy, 4, 30, -10);
    // Each axis is solved by itself: a distance of 30 gives (sqrt(769) - 1) / 4, about 6.68, and
    // -10 gives about 3.76 with its sign put back afterwards.
    EXPECT_EQ(vx, (std::sqrt(3.0 * 2 * 128 + 1) - 1) / 4);
    EXPECT_EQ(vy, -((std::sqrt(1 + 1.0 * 2 * 128) - 1) / 4));
    // 120 dots a second are 2 dots a frame at 60 frames, and 1 dot a step at two steps a frame.
    EXPECT_EQ(PerSecondToPerStep(120), 120 / 2.0 * 0.016666666666666666);
}

TEST(GameObjectMotion, WaveOffsetsUseTheOldPhaseAndWrap) {
    cRecordingPlayScene scene(1);
    double phase = 350;
    const double k = 2 * 0.017453292519943295;
    // The results are derivatives of 3 * sin(k * phase): the horizontal offset is the first and
    // the vertical one the second, hence the extra k and the minus sign.
    EXPECT_EQ(WaveOffsetX(3, 2, &phase, 15, 0), k * std::cos(k * 350) * 3);
    // 350 + 15 = 365 wraps to 5. The next call starts from this 5, and its last argument 1 makes
    // the angle 6.
    EXPECT_EQ(phase, 5);
    EXPECT_EQ(WaveOffsetY(3, 2, &phase, 15, 1), -k * std::sin(k * 6) * k * 3);
}

TEST(GameObjectSpans, ConditionSpanAndTheFootInset) {
    int32_t lo, hi;
    ConditionSpan(&lo, &hi, 100, 32, 0, 0, 0);
    // Without the last flag the span shrinks to the centre, 100 + 16. With it the whole size
    // counts, and the two margins widen it: 100 - 10 and 132 + 20.
    EXPECT_EQ(lo, 116);
    EXPECT_EQ(hi, 116);
    ConditionSpan(&lo, &hi, 100, 32, 0, 0, 1);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 132);
    ConditionSpan(&lo, &hi, 100, 32, 10, 20, 1);
    EXPECT_EQ(lo, 90);
    EXPECT_EQ(hi, 152);

    cGameObject o;
    o.m_dY = 0;
    o.m_dBottom = 31;
    o.m_nHeight = 32;
    // The other span ends at 95; inset 4 makes it 91, short of lo = 92 ...
    EXPECT_FALSE(SpanOverlaps(100, 32, 0, 95, 4, 8, 0, 0, 0, o));
    // ... unless the object stands on its foot, whose bound is not inset.
    EXPECT_TRUE(SpanOverlaps(100, 32, 0, 95, 4, 8, 0, 0, 1, o));
    // With this switch the foot bound is inset as well, so 91 falls short of 92 again.
    SpanInsetAlwaysSwitch() = 1;
    EXPECT_FALSE(SpanOverlaps(100, 32, 0, 95, 4, 8, 0, 0, 1, o));
    SpanInsetAlwaysSwitch() = 0;
}

TEST(GameObjectRandom, RandRangeDrawsOnceInTheSwappedRangeAndNeverTraps) {
    SRand(1);
    // Reversed bounds are swapped to 2..5, which holds four values: 41 % 4 = 1 gives 3.
    EXPECT_EQ(RandRange(5, 2), 2 + 41 % 4);  // the first value of seed 1 is 41
    const uint32_t after = RandState();
    SRand(1);
    // This range holds 2^32 values, a count that wraps to 0 in 32 bits and cannot serve as a
    // divisor. The drawn 41 is added to the lower bound as it is.
    EXPECT_EQ(RandRange(INT_MIN, INT_MAX), INT_MIN + 41);
    // Equal states after the same seed prove that the full range costs one draw, like the small
    // one. Otherwise later random values would shift.
    EXPECT_EQ(RandState(), after);
    EXPECT_EQ(RandRange(7, 7), 7);
    EXPECT_EQ(RandRange(INT_MAX, INT_MAX), INT_MAX);
}

TEST(GameObjectMotion, BrakingStopsAtZeroAndGravityPullsOnlyWalkers) {
    cRecordingPlayScene scene(2);  // gravity 0.5 / 4 a step
    cGameObject o = Object32();
    o.m_dBrake = 0.3;
    double v = 0.5;
    o.DecaySpeed(&v, false);
    EXPECT_EQ(v, 0.5);
    o.DecaySpeed(&v, true);
    EXPECT_EQ(v, 0.5 - 0.3);
    o.DecaySpeed(&v, true);
    // 0.2 - 0.3 would turn the speed round, so it ends at 0. The same stop holds from below for
    // -0.1.
    EXPECT_EQ(v, 0);
    v = -0.1;
    o.DecaySpeed(&v, true);
    EXPECT_EQ(v, 0);

    o.ApplyGravity();
    EXPECT_EQ(o.m_dSpeedY, 0.125);
    // Mode 2 is stored as gravity mode 1 and makes the object float: the speed it already has
    // stays, but nothing more is added.
    o.SetGravityMode(2);
    o.ApplyGravity();
    EXPECT_EQ(o.m_dSpeedY, 0.125);
    EXPECT_EQ(o.m_byGravityMode, 1);
    o.SetGravityMode(9);  // unknown modes change nothing
    EXPECT_EQ(o.m_bFloat, 1);
}

TEST(GameObjectScreen, InsideTheStageOrTheScrollRangeAndOnScreenByAxis) {
    cRecordingPlayScene scene;
    SetNestedAxis(scene.m_ScrollX);
    SetNestedAxis(scene.m_ScrollY);
    cGameObject o = Object32();
    o.m_dX = o.m_dY = 50;
    o.ClampX(7);
    o.ClampY(7);
    // The object covers 50..81: inside the stage 0..1000, but left of the full range 100..900. The
    // argument selects which of the two is tested.
    EXPECT_TRUE(o.IsInsideStage(1));
    EXPECT_FALSE(o.IsInsideStage(0));  // left of the full range at 100
    scene.m_ScrollX.m_dPos = 700;      // the view starts right of the object
    EXPECT_FALSE(o.IsOnScreen());
    // A 1 exempts its axis from the test: the first argument the horizontal one, the second the
    // vertical one. The object therefore passes while it is only off to the side, and fails once
    // the view also leaves it vertically.
    EXPECT_TRUE(o.IsOnScreenAxes(1, 0));
    scene.m_ScrollY.m_dPos = 700;
    EXPECT_FALSE(o.IsOnScreenAxes(1, 0));
    EXPECT_TRUE(o.IsOnScreenAxes(1, 1));
}
