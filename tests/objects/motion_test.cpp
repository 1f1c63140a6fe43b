// tests/objects/motion_test.cpp
#include "objects/motion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "objects/chara.h"
#include "objects/shot.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

// A 32 x 32 character whose hit rectangle is its cell.
void Size32(cChara& c) {
    // The eighth to thirteenth arguments are the hit offset, the hit size and the cell size, as
    // the placement test further down shows with 4, 8, 24, 24, 32, 32.
    c.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
}

}  // namespace

TEST(MotionUnits, HalfBlocksAndAccelerationsInStepUnits) {
    cRecordingPlayScene scene(2);
    EXPECT_EQ(DotsFromHalfBlocks(3), 48);
    // The sign is kept, and a result such as -320 needs more than the 8 bits the impact strengths
    // have.
    EXPECT_EQ(DotsFromHalfBlocks(-20), -320);
    // An acceleration counts per step and per step again, so two steps a frame divide it by 2 x 2:
    // 50 x 0.01 / 4 = 0.125.
    EXPECT_EQ(AccelToStepUnits(50), 50 * 0.01 / 4);
}

TEST(MotionJump, StartSpeedRiseStepsAndDurationForAHeight) {
    cRecordingPlayScene scene;
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetSpeedLevel(1);
    cChara c;
    c.m_nSide = 1;
    // Height 4 is 64 dots. With g = 0.4 the speed is the negative root of v x v + g x v = 2 x g x
    // 64, that is (-0.4 - sqrt(0.4 x 512.4)) / 2.
    const double v = c.JumpSpeedForHeight(4);
    EXPECT_EQ(v, -7.358212067269313);
    EXPECT_EQ(c.JumpRiseSteps(v), 19);  // trunc(1 + 7.358... / 0.4)
    // Six frames make a tenth of a second, and the rest of the division is dropped before 1 is
    // added: 19 / 6 + 1 = 4.
    EXPECT_EQ(c.JumpTimeTenths(4), 19 / 6 + 1);
    c.m_nSide = 0;  // the hero's jump is scaled by 0.99 - 0.4 x 0.025
    // The factor is 0.99 - 0.01 = 0.98, so the hero starts at about -7.21 instead of -7.36.
    EXPECT_EQ(c.JumpSpeedForHeight(4), -7.358212067269313 * (0.99 - 0.4 * 0.025));

    c.m_nSide = 1;
    // Written out like the formula because the root of 0.4 x 0.4 may differ from 0.4 in the last
    // bit. The exact comparison uses this value, the tolerant one the plain -0.4.
    const double atZero = (-0.4 - std::sqrt(0.4 * 0.4)) * 0.5;  // (-g - g) x 0.5
    EXPECT_EQ(c.JumpSpeedForHeight(0), atZero);
    EXPECT_DOUBLE_EQ(atZero, -0.4);
    EXPECT_EQ(c.JumpSpeedForHeight(-3), atZero);  // a negative height rises nothing

    g_Stage.SetSpeedLevel(2);
    // Gravity is divided by the square of the two steps per frame: 0.4 / 4 = 0.1.
    const double g = 0.1;
    EXPECT_EQ(c.JumpSpeedForDots(64), (-g - std::sqrt(g * (g + 8 * 64.0))) * 0.5);
    // The number added is the steps per frame, 1 at the first level and 2 here, so -3.0 gives 2 +
    // 30 = 32 steps.
    EXPECT_EQ(c.JumpRiseSteps(-3.0), static_cast<int>(2 - -3.0 / 0.1));
}

TEST(MotionJump, AtGravityZeroTheRiseKeepsTheProcessorsValueForZeroByZero) {
    cRecordingPlayScene scene;
    g_Stage.m_dGravity = 0;
    g_Stage.SetSpeedLevel(2);
    cChara c;
    c.m_nSide = 1;
    // Without gravity the start speed is 0 and the rise divides 0 by 0. The result is not a
    // number, which x86 conversion instructions turn into INT_MIN.
    EXPECT_EQ(c.JumpRiseSteps(c.JumpSpeedForHeight(4)), INT_MIN);
    // The steps are first divided by the two steps per frame, then by the six frames of a tenth.
    EXPECT_EQ(c.JumpTimeTenths(4), INT_MIN / 2 / 6 + 1);
}

TEST(MotionContact, LandingAndCeilingsSnapToTheGridAndFireTheirTriggers) {
    struct Case {
        const char* name;
        bool bLand;
        double y;
        double yAfter;
    };
    // The whole part of the coordinate decides the shift and the fraction survives. Landing goes
    // up by bottom % 32 + 1: 100 gives 5, 127 gives 32. A ceiling pushes down by 32 - y % 32: 64
    // gives 32, 70 gives 26.
    const Case kCases[] = {
        {"bottom at 100.0 up to 95", true, 69.0, 64.0},
        {"bottom at 127.9 up by 32", true, 96.9, 64.9},
        {"a ceiling on the line moves a whole cell", false, 64.0, 96.0},
        {"a ceiling inside a cell moves to the next line", false, 70.5, 96.5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The flows stand in the reverse of the expected check order, so a plain front-to-back
        // walk over them would fail.
        Stage s({Flow(15, {}), Flow(14, {}), Flow(13, {}), Flow(9, {})});
        cChara& ch = s.chara;
        Size32(ch);
        ch.m_nSide = 1;
        ch.m_dY = c.y;
        // The y was written directly, so this runs before the contact to bring the bottom edge
        // along, 31 dots below y.
        ch.ClampY(2);
        ch.m_dSpeedY = 3;
        ch.m_dAccelY = 1;
        ch.m_bJumping = ch.m_bJumpLift = ch.m_bImpacted = ch.m_bAirborne = ch.m_bCeilingHit = 1;
        ch.m_nAirSteps = 9;
        if (c.bLand)
            ch.LandOnFloor();
        else
            ch.HitCeiling();
        EXPECT_EQ(ch.m_dY, c.yAfter);
        EXPECT_EQ(ch.m_dSpeedY, 0);
        EXPECT_EQ(ch.m_dAccelY, 0);
        // Kinds 9 and 13 are checked for either contact, 15 just for the floor and 14 just for the
        // ceiling.
        const std::vector<int> triggers = c.bLand ? std::vector<int>{9, 13, 15} : std::vector<int>{9, 13, 14};
        EXPECT_EQ(s.scene.m_vTriggersChecked, triggers);
        // Index 3 stands for contact below, index 2 for contact above.
        EXPECT_EQ(ch.LRUD[c.bLand ? 3 : 2], 1);
        EXPECT_EQ(ch.m_bJumping, c.bLand ? 0 : 1);
        EXPECT_EQ(ch.m_bJumpLift, c.bLand ? 0 : 1);
        EXPECT_EQ(ch.m_bCeilingHit, c.bLand ? 0 : 1);
        EXPECT_EQ(ch.m_bImpacted, c.bLand ? 0 : 1);
        EXPECT_EQ(ch.m_nAirSteps, c.bLand ? 0 : 9);
    }
}

TEST(MotionContact, TheHeroKeepsItsCeilingFlagOnLanding) {
    cRecordingPlayScene scene;
    cChara hero;
    Size32(hero);
    // Side 1 loses this flag on landing in the cases above; side 0 keeps it.
    hero.m_nSide = 0;
    hero.m_bCeilingHit = 1;
    hero.LandOnFloor();
    EXPECT_EQ(hero.m_bCeilingHit, 1);
}

TEST(MotionImpact, StartSpeedCoversTheDistanceAndDecaysByAFrameAStep) {
    cRecordingPlayScene scene;  // one step a frame
    cChara c;
    c.ApplyImpact(4, 1.0, 0.0);
    // Strength 4 is 64 dots, and a speed falling by 1 a step covers about v x (v + 1) / 2 of them.
    // Solving for 64 gives v = 10.82.
    const double v = (std::sqrt(513.0) - 1) / 2;
    EXPECT_EQ(c.m_dImpactX, v);
    EXPECT_EQ(c.m_dImpactY, 0);
    EXPECT_EQ(c.m_bImpacted, 1);
    double travelled = 0;
    int steps = 0;
    // The loop ends because the decay stops at exactly 0: the last step goes from 0.82 to 0, not
    // to -0.18.
    while (c.m_dImpactX != 0) {
        travelled += c.m_dImpactX;
        c.DecayImpactX();
        ++steps;
    }
    EXPECT_EQ(steps, 11);  // 10.82... less one a step
    EXPECT_NEAR(travelled, 4 * 16, 0.5);

    // Closer to zero than one decay step, so it must become 0 and not change sign.
    c.m_dImpactY = -0.25;
    c.DecayImpactY();
    EXPECT_EQ(c.m_dImpactY, 0);
}

TEST(MotionImpact, ResistanceReducesTowardZeroAndOpposingMotionIsCleared) {
    struct Case {
        const char* name;
        int8_t strength, resist;
        double dx, dy;
        int8_t expected;  // the strength the speeds are computed for; 0 keeps them
    };
    // Resistance is taken off before the limit of 20 applies: 30 - 5 = 25 is cut to 20, where the
    // other order would give 15. With 3 against 5 the result stops at 0 and does not turn
    // negative.
    const Case kCases[] = {
        {"resistance above the strength keeps the speeds", 3, 5, 1, 0, 0},
        {"a strong negative impact is clamped", -30, 0, 1, 0, -20},
        {"a negative impact is reduced", -8, 3, 0, 1, -5},
        {"a strong positive impact is clamped", 30, 5, 0, -1, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cRecordingPlayScene scene;
        cChara ch;
        ch.m_Def.m_chImpactResist = c.resist;
        ch.m_dImpactX = 0.5;  // left as it was when the strength becomes 0
        ch.m_dImpactY = 0.75;
        double ex = 0.5, ey = 0.75;
        SpeedForDistance(&ex, &ey, c.expected, c.dx, c.dy);
        ch.ApplyImpact(c.strength, c.dx, c.dy);
        EXPECT_EQ(ch.m_dImpactX, ex);
        EXPECT_EQ(ch.m_dImpactY, ey);
        // The flag is set even where resistance used up the whole strength. A strength of 0 from
        // the start, tested at the end, leaves it alone.
        EXPECT_EQ(ch.m_bImpacted, 1);
    }

    cRecordingPlayScene scene;
    cChara ch;
    ch.m_dAccelX = -0.1;  // against the impact: cleared
    ch.m_dAccelY = 1e-9;  // within the epsilon: kept
    ch.m_dSpeedY = 2;     // against the upward impact: cleared
    ch.m_dSpeedX = -5;    // the horizontal speed never is
    // The push is right and up, so a negative x value or a positive y value opposes it.
    ch.ApplyImpact(6, 1, -1);
    EXPECT_EQ(ch.m_dAccelX, 0);
    EXPECT_EQ(ch.m_dAccelY, 1e-9);
    EXPECT_EQ(ch.m_dSpeedY, 0);
    EXPECT_EQ(ch.m_dSpeedX, -5);

    cChara still;
    still.m_bImpacted = 0;
    still.ApplyImpact(0, 1, 0);
    EXPECT_EQ(still.m_bImpacted, 0);
}

TEST(MotionImpact, BodyHitsIgnoreSlowFallsAndSwordsPushByTheirFacing) {
    cRecordingPlayScene scene(2);  // eight frames of fall: 16 steps x 0.125
    cChara attacker;
    attacker.m_Def.m_chImpact = 4;
    attacker.m_dSpeedX = 1;
    attacker.m_dSpeedY = 1.9;  // below 2.0: no vertical part
    cChara c;
    c.ApplyImpactFromChara(&attacker);
    EXPECT_GT(c.m_dImpactX, 0);
    EXPECT_EQ(c.m_dImpactY, 0);

    attacker.m_Def.m_byFlying = 1;  // a flyer pushes along its whole motion
    cChara d;
    d.ApplyImpactFromChara(&attacker);
    EXPECT_GT(d.m_dImpactY, 0);

    cShot sword;
    sword.m_bIsShot = 0;
    sword.m_Shot.m_byImpact = 4;
    sword.m_nDir = 0;
    // The speed points right and the facing left, so the sign of the push tells which one was
    // used.
    sword.m_dSpeedX = 5;  // a sword's speed does not count
    cChara e;
    e.ApplyImpactFromShot(&sword);
    EXPECT_LT(e.m_dImpactX, 0);
    EXPECT_EQ(e.m_dImpactY, 0);

    cShot shot = sword;  // a shot pushes along its motion
    shot.m_bIsShot = 1;
    shot.m_dSpeedX = 0;
    shot.m_dSpeedY = 2;
    cChara h;
    h.ApplyImpactFromShot(&shot);
    EXPECT_EQ(h.m_dImpactX, 0);
    EXPECT_GT(h.m_dImpactY, 0);
}

TEST(MotionStep, GravityAndTheVerticalImpactFoldIntoTheSpeed) {
    cRecordingPlayScene scene(2);
    cChara c;
    c.ApplyGravity();
    // The default gravity of 0.5 divided by 2 x 2 for two steps a frame.
    EXPECT_EQ(c.m_dSpeedY, 0.125);
    // Each round sets one condition that must hold gravity off: floating, riding, movement
    // disabled, or a vertical impact under way.
    for (int k = 0; k < 4; ++k) {
        cChara held;
        held.m_bFloat = k == 0;
        held.m_bRiding = k == 1;
        held.m_bMoveDisabled = k == 2;
        held.m_dImpactY = k == 3 ? -1 : 0;
        held.ApplyGravity();
        EXPECT_EQ(held.m_dSpeedY, 0) << k;
    }

    // The impact replaces the part it added in the previous step.
    c.m_dSpeedY = 1;
    c.m_dImpactY = -2;
    c.ApplyImpactToSpeedY();
    EXPECT_EQ(c.m_dSpeedY, -1);
    // The -2 of the previous call is taken out before -1.5 goes in: -1 + 2 - 1.5 = -0.5.
    c.m_dImpactY = -1.5;
    c.ApplyImpactToSpeedY();
    EXPECT_EQ(c.m_dSpeedY, -0.5);
    EXPECT_EQ(c.m_dAppliedImpactY, -1.5);

    // A downward impact on solid ground is dropped.
    cBlockDef block;
    cChara g;
    g.m_lpFootBlock = &block;
    g.m_nFootCell = 130;
    // Solid ground needs both a foot block and a cell that stops movement, so the cell is entered
    // here as well.
    scene.m_StoppingCells = {130};
    g.m_dImpactY = 1;
    g.ApplyImpactToSpeedY();
    EXPECT_EQ(g.m_dImpactY, 0);
    EXPECT_EQ(g.m_dSpeedY, 0);
    EXPECT_EQ(g.m_dAppliedImpactY, 0);

    cChara f;  // a floater simply adds it
    f.m_bFloat = 1;
    f.m_dImpactY = 1;
    // Nothing is taken back between the calls, so two calls add 1 twice.
    f.ApplyImpactToSpeedY();
    f.ApplyImpactToSpeedY();
    EXPECT_EQ(f.m_dSpeedY, 2);
}

TEST(MotionStep, SupportCarriersAndTheSavedRectangle) {
    cRecordingPlayScene scene;
    cBlockDef block;
    cChara c;
    // With no foot block there is no support. A block alone is not enough either, but riding a
    // carrier is.
    EXPECT_EQ(c.IsSupported(), 0);
    c.m_lpFootBlock = &block;
    c.m_nFootCell = 5;
    EXPECT_EQ(c.IsSupported(), 0);  // the cell lets it through
    c.m_bRiding = 1;
    EXPECT_EQ(c.IsSupported(), 1);

    c.m_dSpeedY = 3;
    c.m_dImpactY = 1;
    // The argument ends up in the carrier-pushed flag. The speed is cleared just when no vertical
    // impact is active, which the second call shows.
    c.StopVerticalMotion(1);
    EXPECT_EQ(c.m_bRiding, 0);
    EXPECT_EQ(c.m_dSpeedY, 3);  // an impact keeps the speed
    EXPECT_EQ(c.m_bCarrierPushed, 1);
    c.m_dImpactY = 0;
    c.StopVerticalMotion(0);
    EXPECT_EQ(c.m_dSpeedY, 0);

    c.m_dX = 1, c.m_dY = 2, c.m_dRight = 3, c.m_dBottom = 4;
    c.SavePrevPosition();
    c.m_dX = c.m_dY = c.m_dRight = c.m_dBottom = 50;
    // Set after the save, so finding 7 afterwards shows that restoring covers the rectangle and
    // not the speed.
    c.m_dSpeedX = 7;
    c.RestorePrevPosition();
    EXPECT_EQ(c.m_dX, 1);
    EXPECT_EQ(c.m_dY, 2);
    EXPECT_EQ(c.m_dRight, 3);
    EXPECT_EQ(c.m_dBottom, 4);
    EXPECT_EQ(c.m_dSpeedX, 7);

    c.LRUD[0] = c.LRUD[3] = 1;
    c.ClearLRUD();
    EXPECT_EQ(c.LRUD[0] + c.LRUD[1] + c.LRUD[2] + c.LRUD[3], 0);
}

TEST(MotionPlacement, ACellWithTheScrollOriginTheOffsetAndTheScale) {
    cRecordingPlayScene scene;
    scene.m_ScrollX.m_nOrigin = 2;
    scene.m_ScrollY.m_nOrigin = 1;
    cChara c;
    c.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 4, 8, 24, 24, 32, 32, 0, 0, 0, 0);
    // The origins 2 and 1 move cell (3, 4) to (5, 5), so x = 160 + 4 + 0.5 = 164.5 and y = 160 + 8
    // = 168.
    c.PlaceAtBlock(3, 4);
    EXPECT_EQ(c.m_dX, 5 * 32 + 4 + 0.5);
    EXPECT_EQ(c.m_dY, 5 * 32 + 8);
    EXPECT_EQ(c.m_nCol, 5);

    // A doubled 48 x 48 hit box then keeps its centre and foot line: x 152.5 + 24 = 176.5 = 164.5
    // + 12, and y 144 + 48 = 192 = 168 + 24.
    c.m_Def.m_chScale = 2;  // recentred: a half hit width left, a cell up
    c.PlaceAtColumn(3);
    EXPECT_EQ(c.m_dX, 5 * 32 + 4 + 0.5 - 12);
    c.PlaceAtRow(4);
    EXPECT_EQ(c.m_dY, 5 * 32 + 8 - 32 + 8);
}

TEST(MotionFlows, CopiedFlowsPointIntoTheirOwnDefinition) {
    Stage s({Flow(19, {Cmd(CMD_WAIT, 0, 1), Cmd(CMD_WAIT, 0, 2)})});
    cChara copy;
    // The definition is copied before the flows because the flow instances keep plain pointers
    // into it. Assigning its vectors afterwards could move the elements and leave those pointers
    // stale.
    copy.m_Def = s.chara.m_Def;
    copy.CopyFlows(s.chara.m_vFlow);
    ASSERT_EQ(copy.m_vFlow.size(), 1u);
    EXPECT_EQ(copy.m_vFlow[0].m_lpDef, &copy.m_Def.m_vFlow[0]);
    EXPECT_EQ(copy.m_vFlow[0].m_vInstance[1].m_lpCmd, &copy.m_Def.m_vFlow[0].m_vCommand[1]);
}
