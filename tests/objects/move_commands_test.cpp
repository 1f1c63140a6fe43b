// tests/objects/move_commands_test.cpp
#include "objects/move_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/command_def.h"
#include "content/ed_move.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "records/project_switches.h"
#include "shell/input_state.h"
#include "tests/objects/recording_play_scene.h"

namespace {

// A 32 x 32 character at (x, y) of the stage running one movement command of a kind.
struct MoveRig {
    explicit MoveRig(int nKind, int nSpeedLevel = 1) : scene(nSpeedLevel) {
        cmd.m_byType = static_cast<int8_t>(nKind);
        cmd.m_nDuration = 10;
        cmd.m_spMove.reset(new cEdMove());
        // Mirroring is off by default here, so a case's codes and angles apply as written unless a
        // test turns it on.
        move().m_bMirrorAngle = 0;
        move().m_bMirrorX = 0;
        chara.InitFromDef(nullptr, 0, 0, 0);
        chara.m_Def.m_bFacingFixed = 0;
        chara.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
        // Comes after SetGraphic, so the position is clamped with the final size. The centre is
        // then (336, 256), the point from which the target tests measure.
        Place(320, 240);
        // The scene keeps the address of this rig's own character, so a rig must not be copied or
        // moved: the copy's scene would still point at the first character.
        scene.m_lpActor = &chara;
        scene.m_ScrollX.m_nCells = 80;
        scene.m_ScrollY.m_nCells = 60;
    }
    cEdMove& move() { return *cmd.m_spMove; }
    // The position fields are written directly, so the clamps and the screen rectangle have to
    // follow before a command reads them.
    void Place(double x, double y) {
        chara.m_dX = x;
        chara.m_dY = y;
        chara.ClampX(2);
        chara.ClampY(2);
        chara.UpdateScreenRect();
    }
    void SetFloat(int bFloat) { chara.SetGravityMode(bFloat ? 1 : 0); }
    // Prepares the instance as installing the flow does and starts it.
    void Start() {
        // Starts from an empty instance, so nothing of an earlier run is left in it. The
        // character's speed, acceleration and facing carry over from one Start to the next.
        inst = cCommandInstance{};
        // Duration, radius and angles are worked out from the command here, so tests set those
        // fields before calling Start.
        PrepareCommandInstance(inst, cmd, chara);
        inst.Reset();
    }
    // One step of the command after the flow run's speed reset.
    void Step() {
        // With both speeds at zero, a test reads what this one step contributed. Nothing here adds
        // the speed to the position.
        chara.m_dSpeedX = chara.m_dSpeedY = 0;
        CharaCommandHandlers[cmd.m_byType](&chara, &inst);
    }

    // Members are built in this order and destroyed in reverse, so the scene exists before the
    // character and outlives it.
    cRecordingPlayScene scene;
    cCommandDef cmd;
    cChara chara;
    cCommandInstance inst;
};

// The direction cases compare with EXPECT_EQ, so this has to match the handler's value to the last
// bit; another spelling such as sqrt(0.5) might not.
const double kInvSqrt2 = 1.0 / std::sqrt(2.0);

}  // namespace

TEST(MoveStraight, DirectionCodesGiveTheVelocityAndTheTurn) {
    struct Case {
        const char* name;
        int code, bFloat, dirBefore, facingFixed;
        double dx, dy;
        int dirAfter;
    };
    const double d = kInvSqrt2;
    // On foot the vertical part is dropped without rescaling the rest, so up-right keeps 0.707 and
    // not 1. Codes 0, 1 and 4 follow the facing. A fixed facing stops the turn but not the
    // movement.
    const Case kCases[] = {
        {"right", 3, 0, 0, 0, 1, 0, 1},
        {"up on foot moves nothing", 6, 0, 1, 0, 0, 0, 1},
        {"up floating", 6, 1, 1, 0, 0, -1, 1},
        {"forward facing right", 0, 0, 1, 0, 1, 0, 1},
        {"back facing right", 1, 0, 1, 0, -1, 0, 0},
        {"forward Y facing left", 4, 1, 0, 0, 0, -1, 0},
        {"up-right floating", 10, 1, 0, 0, d, -d, 1},
        {"down-left floating", 9, 1, 1, 0, -d, d, 0},
        {"up-right on foot", 10, 0, 0, 0, d, 0, 1},
        {"left with fixed facing", 2, 0, 1, 1, -1, 0, 1},
        {"no direction code", 13, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MoveRig r(CMD_STRAIGHT);
        r.SetFloat(c.bFloat);
        r.chara.m_nDir = c.dirBefore;
        r.chara.m_Def.m_bFacingFixed = static_cast<uint8_t>(c.facingFixed);
        r.move().m_byDirection = static_cast<int8_t>(c.code);
        r.Start();
        r.Step();
        EXPECT_EQ(r.chara.m_dSpeedX, c.dx);
        EXPECT_EQ(r.chara.m_dSpeedY, c.dy);
        EXPECT_EQ(r.chara.m_nDir, c.dirAfter);
        // Set even in the cases that end with zero speed. A floating patrol and a circle of radius
        // 0 leave it at 0 instead.
        EXPECT_EQ(r.chara.m_bMoveAnime, 1);
    }
}

TEST(MoveStraight, SpeedIsPerLogicStepAndTheVelocityIsKeptAfterTheFirstStep) {
    MoveRig r(CMD_STRAIGHT, 2);  // two logic steps per frame
    ASSERT_EQ(g_Stage.m_nStepsPerFrame, 2);
    r.move().m_byDirection = 3;
    r.Start();
    r.Step();
    // One dot per frame spread over two steps.
    EXPECT_EQ(r.chara.m_dSpeedX, 0.5);
    // The facing is turned by something else: a fixed-facing walker that follows turns
    // reverses, one that does not keeps its way.
    r.chara.m_Def.m_bFacingFixed = 1;
    // The walk began facing right, so this flips it and the kept velocity changes sign.
    r.chara.m_nDir = 0;
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, -0.5);
    // Takes effect without a new Start because the step reads this switch from the command. The
    // facing flips back, yet the speed stays at -0.5.
    r.move().m_bFollowTurn = 0;
    r.chara.m_nDir = 1;
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, -0.5);
}

TEST(MoveStraight, AnAngleTurnsTheBaseDirection) {
    struct Case {
        int code, angle;
        double dx, dy;
    };
    // Angle 0 points left, 90 up, 180 right, 270 down, added to the code's base angle.
    const Case kCases[] = {{2, 90, 0, -1}, {3, 90, 0, 1}, {2, 180, 1, 0}, {6, 270, -1, 0}, {10, 45, 1, 0}};
    // Left starts at 0, up at 90, up-right at 135 and right at 180. So right plus 90 is 270, down;
    // up plus 270 is a full turn, left; up-right plus 45 is 180, right.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code * 1000 + c.angle);
        MoveRig r(CMD_STRAIGHT);
        r.SetFloat(1);
        r.move().m_byDirection = static_cast<int8_t>(c.code);
        r.move().m_nAngle = static_cast<int16_t>(c.angle);
        r.Start();
        r.Step();
        EXPECT_NEAR(r.chara.m_dSpeedX, c.dx, 1e-12);
        EXPECT_NEAR(r.chara.m_dSpeedY, c.dy, 1e-12);
    }
    // The angle is mirrored for a character placed facing right.
    MoveRig r(CMD_STRAIGHT);
    r.SetFloat(1);
    r.chara.m_Def.m_byFacing = 1;
    r.move().m_bMirrorAngle = 1;
    r.move().m_byDirection = 2;
    r.move().m_nAngle = 90;
    r.Start();
    r.Step();
    // Mirroring turns 90, which is up, into 270, which is down, so the vertical speed is +1 where
    // the first case above had -1.
    EXPECT_EQ(r.inst.m_nStartAngle, 270);
    EXPECT_NEAR(r.chara.m_dSpeedY, 1, 1e-12);
}

TEST(MoveStraight, TheInputDirectionOnFootDropsTheVerticalPart) {
    MoveRig r(CMD_STRAIGHT);
    cFlow flow;
    flow.m_nStartDir = 7;  // up-right
    r.scene.m_lpFlow = &flow;
    r.move().m_byDirection = 12;
    r.Start();
    r.Step();
    // A full 1, unlike code 10 on foot, which keeps 0.707: with the input direction the vertical
    // part goes before the speed is shared out.
    EXPECT_EQ(r.chara.m_dSpeedX, 1);
    EXPECT_EQ(r.chara.m_dSpeedY, 0);
    EXPECT_EQ(r.chara.m_nDir, 1);
    // The flow's start direction 7 maps to movement code 10, the same up-right as in the table
    // above.
    EXPECT_EQ(r.chara.ResolveMoveDirection(12, 0, 1), 10);
    flow.m_nStartDir = 0;
    EXPECT_EQ(r.chara.ResolveMoveDirection(12, 0, 1), 3);  // no input: forward
}

TEST(MoveStraight, TowardATargetPointTheTimeIsTheDistanceOverTheSpeed) {
    MoveRig r(CMD_STRAIGHT);
    r.SetFloat(1);
    r.move().m_bySpec = 1;
    r.move().m_byCoordKind = 1;  // relative
    r.move().m_nTargetCol = 3;
    r.move().m_nTargetDotX = 4;  // 100 dots right
    r.move().m_nSpeed = 20;      // 2 dots per step
    r.Start();
    r.Step();
    // 100 dots at 2 per step take 50 steps. This replaces the 60 steps that the rig's duration of
    // 10 would give.
    EXPECT_EQ(r.inst.m_nRemain, 50);
    EXPECT_EQ(r.chara.m_dSpeedX, 2);
    EXPECT_EQ(r.chara.m_dSpeedY, 0);
    EXPECT_EQ(r.chara.m_nDir, 1);

    // Closer than one step with the snap: no movement at all.
    r.move().m_nTargetCol = 0;
    r.move().m_nTargetDotX = 1;
    r.move().m_bSnapToTarget = 1;
    // Facing left with the target on the right, so a turn made in spite of the skipped movement
    // would show.
    r.chara.m_nDir = 0;
    r.Start();
    r.Step();
    EXPECT_EQ(r.inst.m_nRemain, 0);
    EXPECT_EQ(r.chara.m_dSpeedX, 0);
    EXPECT_EQ(r.chara.m_nDir, 0);

    // From the placement point: the home position minus the centre.
    MoveRig h(CMD_STRAIGHT);
    h.SetFloat(1);
    // The home point lies 30 left of and 40 below the centre, a distance of 50. At 5 dots per step
    // that splits into -3 and 4.
    h.chara.m_dHomeX = 336 - 30;
    h.chara.m_dHomeY = 256 + 40;
    h.move().m_bySpec = 1;
    h.move().m_nSpeed = 50;
    // With this off the target gives just the direction, and the time stays the duration in tenths
    // of a second times six steps.
    h.move().m_bTimeToTarget = 0;
    h.Start();
    h.Step();
    EXPECT_NEAR(h.chara.m_dSpeedX, -3, 1e-12);
    EXPECT_NEAR(h.chara.m_dSpeedY, 4, 1e-12);
    EXPECT_EQ(h.inst.m_nRemain, 10 * 6);
}

TEST(MoveStraight, TargetPointsInAbsoluteAndScreenCoordinates) {
    struct Case {
        int coordKind, origin, scroll, tx;
        double dx;
    };
    // The character's centre is at x 336 of the view.
    const Case kCases[] = {
        {2, 1, 0, 400, 1},    // cell origin 1: 32 + 16 + 400 lies right of 336
        {2, 0, 0, 300, -1},   // 16 + 300 lies left
        {3, 0, 100, 320, 0},  // on the view scrolled by 100: 320 + 100 + 16 is the centre
        {3, 0, 100, 220, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.coordKind * 1000 + c.tx);
        MoveRig r(CMD_STRAIGHT);
        r.scene.m_ScrollX.m_nOrigin = c.origin;
        r.scene.m_ScrollX.m_dPos = c.scroll;
        // The character moves along with the scroll, so its centre stays at x 336 of the view.
        r.Place(320 + c.scroll, 240);
        r.move().m_bySpec = 1;
        r.move().m_byCoordKind = static_cast<int8_t>(c.coordKind);
        // Without the vertical difference the whole speed goes into x, so the result is exactly 1,
        // -1 or, on the target itself, 0.
        r.move().m_bUseY = 0;
        r.move().m_nTargetDotX = static_cast<int16_t>(c.tx);
        r.Start();
        r.Step();
        EXPECT_EQ(r.chara.m_dSpeedX, c.dx);
    }
}

TEST(MoveInertia, TheMovementAcceleratesOverOneSecondUpToTheLimit) {
    MoveRig r(CMD_STRAIGHT);
    r.move().m_byDirection = 3;
    // 0.6 dots per step built up over the 60 steps of a second adds 0.01 a step.
    r.move().m_nSpeed = 6;
    r.move().m_bInertia = 1;
    r.move().m_nMaxSpeed = 1;  // 0.1 dots per step
    r.Start();
    r.chara.m_nMoveState[kBrakeX] = 1;
    r.Step();
    EXPECT_DOUBLE_EQ(r.chara.m_dAccelX, 0.01);
    // With inertia the handler writes the acceleration and leaves the speed alone.
    EXPECT_EQ(r.chara.m_dSpeedX, 0);
    EXPECT_EQ(r.chara.m_nMoveState[kBrakeX], 0);
    // 21 steps in all would reach 0.21, so the result shows the limit of 0.1 at work.
    for (int i = 0; i < 20; ++i) r.Step();
    EXPECT_DOUBLE_EQ(r.chara.m_dAccelX, 0.1);

    // Pushing against the acceleration scales the push and keeps the brake.
    r.chara.m_nDir = 1;
    r.move().m_byDirection = 2;
    // The character still has the 0.1 from above. The opposing push of 0.01 is doubled to 0.02,
    // leaving 0.08.
    r.move().m_dTurnAccel = 2.0;
    r.chara.m_nMoveState[kBrakeX] = 1;
    r.Start();
    r.Step();
    EXPECT_DOUBLE_EQ(r.chara.m_dAccelX, 0.1 - 0.02);
    EXPECT_EQ(r.chara.m_nMoveState[kBrakeX], 1);
}

TEST(MoveGroundTurn, TheWalkerTurnsAtALedgeAndAFloatingOneStands) {
    struct Case {
        bool leftSolid, rightSolid;
        int dirAfter;
        double dx;
    };
    // Facing right at 1 dot per step; the step's movement is taken before the turn.
    const Case kCases[] = {
        {true, false, 0, 1}, {false, true, 1, 1}, {true, true, 1, 1}, {false, false, 1, 1}};
    // A turn needs ground behind and none ahead. With both cells open the walker keeps its facing,
    // and a gap behind it does not matter.
    for (const Case& c : kCases) {
        MoveRig r(CMD_GROUND_PATROL);
        r.chara.m_nDir = 1;
        r.chara.m_Def.m_bFacingFixed = 1;  // this movement turns whatever the switch
        r.Place(100, 100);                 // cells of columns 3, 4 on row 4
        r.Start();
        // A cell's key is its row times 128 plus its column, so the two cells under the feet are
        // 515 and 516.
        const int32_t row = 4 << 7;
        if (c.leftSolid) r.scene.m_StoppingCells.insert(row + 3);
        if (c.rightSolid) r.scene.m_StoppingCells.insert(row + 4);
        r.Step();
        EXPECT_EQ(r.chara.m_nDir, c.dirAfter);
        EXPECT_EQ(r.chara.m_dSpeedX, c.dx);
    }
    MoveRig f(CMD_GROUND_PATROL);
    // A floating character has no ground to follow, so the patrol neither moves it nor starts the
    // walking animation.
    f.SetFloat(1);
    f.Start();
    f.Step();
    EXPECT_EQ(f.chara.m_dSpeedX, 0);
    EXPECT_EQ(f.chara.m_bMoveAnime, 0);
}

TEST(MoveGroundTurn, APushFromACarrierTurnsTheWalkerAndAddsTheCarriersShift) {
    MoveRig r(CMD_GROUND_PATROL);
    cChara carrier;
    carrier.m_nId = 9;
    carrier.m_dX = 103;
    // The carrier is looked up in the scene by the id 9 that the character remembers, so it has to
    // be listed there.
    r.scene.m_vCharas.push_back(&carrier);
    r.chara.m_nDir = 1;
    r.chara.m_bCarrierPushed = 1;
    r.chara.m_nCarrierId = 9;
    // The carrier stood at 100 and is now at 103, a shift of 3. Here the turn counts in the same
    // step, so the walk gives -1 and the sum is 2.
    r.chara.m_rcCarrier.left = 100;
    r.Start();
    r.Step();
    EXPECT_EQ(r.chara.m_nDir, 0);
    EXPECT_EQ(r.chara.m_dSpeedX, -1 + 3);
    // The push is used up by one step; left set, it would turn the walker again in the next.
    EXPECT_EQ(r.chara.m_bCarrierPushed, 0);
}

TEST(MoveCircle, TheRadiusIsClampedAndARadiusOfZeroStands) {
    MoveRig r(CMD_CIRCLE);
    r.SetFloat(1);
    r.move().m_nRadius = 25;
    r.move().m_nDistance = 360;
    r.Start();
    // The radius of 25 is cut to 20 before it is turned into dots, 16 to each unit.
    EXPECT_EQ(r.inst.m_nRadiusSteps, 20 * 16);
    // A full circle in the rig's 60 steps is 6 degrees a step.
    EXPECT_DOUBLE_EQ(r.inst.m_dSpeed, 360.0 / 60);
    r.Step();
    // The first step runs along the circle's tangent at the start angle.
    EXPECT_NE(r.chara.m_dSpeedY, 0);

    MoveRig z(CMD_CIRCLE);
    z.SetFloat(1);
    // With no radius there is no path to follow, so the command stands still and leaves the
    // animation off.
    z.move().m_nRadius = 0;
    z.move().m_nDistance = 360;
    z.Start();
    z.Step();
    EXPECT_EQ(z.chara.m_dSpeedX, 0);
    EXPECT_EQ(z.chara.m_dSpeedY, 0);
    EXPECT_EQ(z.chara.m_bMoveAnime, 0);

    // A speed setting of 0 (the time computed) leaves the time as it was.
    MoveRig s(CMD_CIRCLE);
    s.move().m_nRadius = 2;
    s.move().m_nDistance = 90;
    s.move().m_bySpeedMode = 1;
    // No time can be computed from a speed of 0, so the duration stays at the rig's 10 x 6.
    s.move().m_nSpeed = 0;
    s.Start();
    EXPECT_EQ(s.inst.m_nDuration, 60);
}

TEST(MoveCircle, APlacementFacingRightMirrorsTheTurnAndTheAngles) {
    MoveRig r(CMD_CIRCLE, 2);
    r.chara.m_Def.m_byFacing = 1;
    r.move().m_bMirrorX = 1;
    r.move().m_byDirection = 0;
    r.move().m_nRadius = 1;
    r.move().m_nAngle = 30;
    r.move().m_nDistance = 90;
    r.Start();
    EXPECT_EQ(r.inst.m_byMoveFlag, 1);
    // Angles and radius are multiplied by the two steps per frame, and mirroring adds half a turn:
    // (30 + 180) x 2 = 420 and (90 + 180) x 2 = 540.
    EXPECT_EQ(r.inst.m_nAngleFrom, (30 + 180) * 2);
    EXPECT_EQ(r.inst.m_nAngleTo, (90 + 180) * 2);
    EXPECT_EQ(r.inst.m_nRadiusSteps, 16 * 2);
    // The way from 420 to 540 is 120, shared over the duration and then over the two steps of each
    // frame.
    EXPECT_DOUBLE_EQ(r.inst.m_dSpeed, 120.0 / r.inst.m_nDuration / 2);
    // The second mirror reverses the turn once more, so the flag is back at 0.
    r.move().m_bMirrorY = 1;  // toggled back
    r.Start();
    EXPECT_EQ(r.inst.m_byMoveFlag, 0);
}

TEST(MoveCircle, AFullTurnComesBackToItsStart) {
    MoveRig r(CMD_CIRCLE);
    r.SetFloat(1);
    r.move().m_nRadius = 4;  // 64 dots
    r.move().m_nDistance = 360;
    r.Start();
    double x = 0, y = 0, maxX = 0, minY = 0;
    // 60 steps of 6 degrees make one turn. The rig does not move the character, so the speeds are
    // summed here to get the path.
    for (int i = 0; i < 60; ++i) {
        r.Step();
        x += r.chara.m_dSpeedX;
        y += r.chara.m_dSpeedY;
        maxX = std::max(maxX, std::fabs(x));
        minY = std::min(minY, y);
    }
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    // A right-hand turn from angle 0: up and back, 64 dots to either side.
    EXPECT_NEAR(maxX, 64, 4);
    // The circle lies wholly above its start, so the highest point is a whole diameter, 2 x 64,
    // away.
    EXPECT_NEAR(minY, -128, 4);
}

TEST(MoveCharge, AimsOnceAndTurnsTheAimByEitherAngleConvention) {
    struct Case {
        int bAlt;
        double dx, dy;
    };
    // The target lies to the right; the aim turned by 45 degrees.
    const Case kCases[] = {{0, kInvSqrt2, kInvSqrt2}, {1, -kInvSqrt2, kInvSqrt2}};
    // The target is level with the character, so the plain aim is right, 180 on the angle scale
    // used above. Adding 45 points down-right; with the switch set the result is down-left.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bAlt);
        MoveRig r(CMD_CHARGE);
        r.SetFloat(1);
        cChara target;
        target.SetGraphic(2, 0, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 1, 0, 0);
        target.m_dX = 500;
        target.m_dY = 240;
        target.ClampX(2);
        target.ClampY(2);
        target.UpdateScreenRect();
        r.chara.m_lpTarget = &target;
        r.move().m_nAngle = 45;
        ChargeAngleAltSwitch() = c.bAlt;
        r.Start();
        r.Step();
        // The switch is global, so it is put back for the tests that follow. The second step below
        // runs after this and still has to keep the first aim.
        ChargeAngleAltSwitch() = 0;
        EXPECT_NEAR(r.chara.m_dSpeedX, c.dx, 1e-12);
        EXPECT_NEAR(r.chara.m_dSpeedY, c.dy, 1e-12);
        // The target's later moves and its defeat do not change the charge.
        target.m_dX = 0;
        target.m_bDying = 1;
        target.UpdateScreenRect();
        r.Step();
        EXPECT_NEAR(r.chara.m_dSpeedX, c.dx, 1e-12);
        // The target is destroyed before the rig, which was declared earlier, so the character
        // lets go of it here.
        r.chara.m_lpTarget = nullptr;
    }
    MoveRig none(CMD_CHARGE);
    none.Start();
    none.Step();
    // The second step checks that a charge without a target also stays put once its single aim has
    // been tried.
    none.Step();
    EXPECT_EQ(none.chara.m_dSpeedX, 0);
    EXPECT_EQ(none.chara.m_dSpeedY, 0);
}

TEST(MoveHoming, AimsAtWhereTheTargetWasOneIntervalBefore) {
    MoveRig r(CMD_HOMING);
    r.SetFloat(1);
    r.move().m_nRadius = 2;  // re-aim every 2 steps
    cChara target;
    target.SetGraphic(2, 0, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 1, 0, 0);
    r.chara.m_lpTarget = &target;
    // Moves the target and refreshes its edges and screen rectangle, so the next aim sees the new
    // place.
    auto put = [&](double x, double y) {
        target.m_dX = x;
        target.m_dY = y;
        target.ClampX(2);
        target.ClampY(2);
        target.UpdateScreenRect();
    };
    r.Start();
    EXPECT_EQ(r.inst.m_nRadiusSteps, 2);
    put(500, 240);  // right
    // At the first step no earlier sighting exists, so the aim goes to where the target is now.
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, 1);
    put(100, 240);  // left, between two aims: the movement stays
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, 1);
    put(320, 500);  // below: the aim goes where the target was two steps before
    // Step 3 is the second aim. It uses (500, 240), noted in step 1, and notes (320, 500) for the
    // next one.
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, 1);
    put(100, 240);
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, 1);
    // Step 5 is the third aim and goes to (320, 500), straight below, although the target has
    // already moved left.
    r.Step();
    EXPECT_NEAR(r.chara.m_dSpeedX, 0, 1e-12);
    EXPECT_NEAR(r.chara.m_dSpeedY, 1, 1e-12);
    // Step 6 keeps the movement; step 7 aims at (100, 240), noted in step 5.
    r.Step();
    r.Step();
    EXPECT_EQ(r.chara.m_dSpeedX, -1);

    // Interval 0 re-aims every step.
    MoveRig e(CMD_HOMING);
    e.SetFloat(1);
    e.chara.m_lpTarget = &target;
    e.Start();
    put(500, 240);
    e.Step();
    EXPECT_EQ(e.chara.m_dSpeedX, 1);
    put(100, 240);
    // Without an interval there is no delay either: the aim follows the target's new place at
    // once.
    e.Step();
    EXPECT_EQ(e.chara.m_dSpeedX, -1);
}

TEST(MoveStayOnScreen, TheMovementPushesBackOnlyAtTheFarEdge) {
    struct Case {
        int code, x, y, bFloat;
        double dx, dy;
    };
    // Each code acts at the edge it leads away from: left beyond the right edge, right beyond the
    // left one, up beyond the bottom. A diagonal gets the full speed on each axis, not 0.707, and
    // on foot it loses its vertical part.
    const Case kCases[] = {
        {2, 620, 240, 0, -1, 0},  // going left, beyond x 608 on the right
        {2, 300, 240, 0, 0, 0},  {3, -10, 240, 0, 1, 0},  {6, 300, 460, 1, 0, -1},
        {11, -10, -10, 1, 1, 1}, {11, -10, -10, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code * 10000 + c.x);
        MoveRig r(CMD_STAY_ON_SCREEN);
        r.SetFloat(c.bFloat);
        // Written directly instead of through Place and its clamps, so a position outside the view
        // reaches the handler as given.
        r.chara.m_dX = c.x;
        r.chara.m_dY = c.y;
        r.chara.UpdateScreenRect();
        r.move().m_byDirection = static_cast<int8_t>(c.code);
        r.Start();
        r.Step();
        EXPECT_EQ(r.chara.m_dSpeedX, c.dx);
        EXPECT_EQ(r.chara.m_dSpeedY, c.dy);
    }
}
