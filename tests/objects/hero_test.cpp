// tests/objects/hero_test.cpp
#include "objects/hero.h"

#include <gtest/gtest.h>

#include <tuple>

#include "content/stage_data.h"
#include "objects/command_dispatch.h"
#include "objects/operands.h"
#include "records/project_switches.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/chara_fixtures.h"
#include "tests/objects/session_table.h"

using namespace charafix;

namespace {

// The stage settings of a hero test, restored afterwards.
struct HeroStage {
    // The old values are saved before the first assignment, in the order in which Settings lists
    // them. The sizes differ from each other so that a mixed-up width, height or box shows in the
    // results.
    HeroStage() {
        for (int32_t* p : Settings()) saved.push_back(*p);
        g_Stage.m_nHeroSizeW0 = 20;
        g_Stage.m_nHeroSizeH0 = 28;
        g_Stage.m_nHeroSizeW1 = 24;
        g_Stage.m_nHeroSizeH1 = 24;
        g_Stage.m_nHeroBoxAW0 = 16;
        g_Stage.m_nHeroBoxAH0 = 20;
        g_Stage.m_bHeroBoxABottom0 = 1;
        g_Stage.m_nHeroBoxBW = 10;
        g_Stage.m_nHeroBoxBH = 14;
        g_Stage.m_nHeroPickupW = 40;
        g_Stage.m_nHeroPickupH = 36;
    }
    // Walks the same list in the same order, so each value returns to its own field.
    ~HeroStage() {
        size_t i = 0;
        for (int32_t* p : Settings()) *p = saved[i++];
    }
    // The single list for saving and restoring. A setting that a test changes must stand here, or
    // its value would leak into the tests that follow.
    static std::vector<int32_t*> Settings() {
        cStageData& g = g_Stage;
        std::vector<int32_t*> v = {
            &g.m_nHeroSizeW0,      &g.m_nHeroSizeH0,      &g.m_nHeroSizeW1,      &g.m_nHeroSizeH1,
            &g.m_nHeroBoxAW0,      &g.m_nHeroBoxAH0,      &g.m_nHeroBoxAW1,      &g.m_nHeroBoxAH1,
            &g.m_nHeroBoxBW,       &g.m_nHeroBoxBH,       &g.m_nHeroPickupW,     &g.m_nHeroPickupH,
            &g.m_bHeroSizeBottom0, &g.m_bHeroSizeBottom1, &g.m_bHeroBoxABottom0, &g.m_bHeroBoxABottom1};
        for (int i = 0; i < 4; ++i) {
            v.push_back(&g.m_nHeroViewMode[i]);
            v.push_back(&g.m_nHeroViewColour[i]);
        }
        return v;
    }
    // A copy would restore the settings a second time when it is destroyed.
    HeroStage(const HeroStage&) = delete;
    HeroStage& operator=(const HeroStage&) = delete;

    // Builds the hero at (100, 200) from the definition. Boxes and views are made here from the
    // stage settings, so a test changes those settings before it calls this. The scene learns of
    // the hero last.
    cHero& Place(int nScale = 1) {
        def.m_chScale = static_cast<int8_t>(nScale);
        def.m_byControl = 0;
        hero.InitFromPlacement(1, &def, 100, 200);
        scene.m_lpHero = &hero;
        return hero;
    }

    std::vector<int32_t> saved;
    // Declared before the hero, so the scene and the definition still exist while the hero is
    // being destroyed.
    cRecordingPlayScene scene;
    cCharaDef def;
    cHero hero;
};

}  // namespace

TEST(HeroSize, OffsetsInTheCellFollowTheBottomAlignSwitch) {
    HeroStage s;
    // The hero is 20 x 28 in a 32 x 32 cell. Horizontally it is centred, (32 - 20) / 2 = 6.
    // Vertically it stands on the bottom, 32 - 28 = 4, or is centred, 4 / 2 = 2.
    for (auto [bBottom, nOffY] : {std::tuple{1, 4}, std::tuple{0, 2}}) {
        g_Stage.m_bHeroSizeBottom0 = bBottom;
        int offX = 0, offY = 0, w = 0, h = 0;
        // The settings are read at the call, so the hero needs no placement and the switch can
        // change between rounds.
        s.hero.GetSizeOffsets(&offX, &offY, &w, &h);
        EXPECT_EQ(offX, 6);
        EXPECT_EQ(offY, nOffY);
        EXPECT_EQ(w, 20);
        EXPECT_EQ(h, 28);
    }
}

TEST(HeroSize, BoxesComeFromTheStageSettingsAndScaleWithTheDefinition) {
    HeroStage s;
    g_Stage.m_bHeroSizeBottom0 = 1;
    cHero& h = s.Place(2);
    // Box A stands on the cell's bottom: 16 - 6 - 8 and 32 - 4 - 20, then doubled.
    EXPECT_EQ(h.m_HitBox.nBaseOffX, 2);
    EXPECT_EQ(h.m_HitBox.nBaseOffY, 8);
    EXPECT_EQ(h.m_HitBox.nOffX, 4);
    EXPECT_EQ(h.m_HitBox.nOffY, 16);
    EXPECT_EQ(h.m_HitBox.nWidth, 32);
    // Box B and the pick-up box are centred: 16 - (w >> 1) - cell offset.
    EXPECT_EQ(h.m_AttackBox.nBaseOffX, 16 - 5 - 6);
    EXPECT_EQ(h.m_AttackBox.nBaseOffY, 16 - 7 - 4);
    // A box larger than the hero gets negative offsets, here -10, and reaches out on both sides of
    // it.
    EXPECT_EQ(h.m_PickupBox.nBaseOffX, 16 - 20 - 6);
    EXPECT_EQ(h.m_PickupBox.nBaseOffY, 16 - 18 - 4);
    EXPECT_EQ(h.m_PickupBox.nHeight, 72);
    EXPECT_EQ(h.m_nHitWidth, 40);
    EXPECT_EQ(h.m_nCellOffY, 8);

    h.m_dX = 50.7;
    h.UpdateHitRectX();
    // The position is truncated to 50 first. The offset is -10 * 2 = -20, so the box runs from 30
    // to 109. The right edge is inclusive, which makes 79 for a width of 80.
    EXPECT_EQ(h.m_PickupBox.rc.left, 50 + h.m_PickupBox.nOffX);
    EXPECT_EQ(h.m_PickupBox.rc.right, h.m_PickupBox.rc.left + 79);
}

TEST(HeroSize, ADefinitionOfScaleZeroIsBuiltAtScaleOne) {
    HeroStage s;
    cHero& h = s.Place(0);
    // The correction is written into the definition itself, not just used for this hero.
    EXPECT_EQ(s.def.m_chScale, 1);
    EXPECT_EQ(h.m_nHitWidth, 20);
}

TEST(HeroSize, HitBoxViewsAreSortedLargestFirstWithTheirGuideColours) {
    HeroStage s;
    // The order of the settings is not that of the kinds: entry 3 belongs to kind 2, the pick-up
    // box, and entry 2 to kind 3, box B.
    g_Stage.m_nHeroViewMode[3] = 2;
    g_Stage.m_nHeroViewColour[3] = 7;
    g_Stage.m_nHeroViewColour[2] = 9;  // outside the table: the first colour
    cHero& h = s.Place();
    ASSERT_EQ(h.m_vHitBoxView.size(), 4u);
    // The areas are 1440, 560, 320 and 140. With the largest first, a smaller box is drawn over a
    // larger one and stays visible.
    EXPECT_EQ(h.m_vHitBoxView[0].nKind, 2);  // the pick-up box, 40 x 36
    EXPECT_EQ(h.m_vHitBoxView[0].nMode, 2);
    // Each guide colour takes four palette entries from 208 on: 208 + 7 * 4 = 236.
    EXPECT_EQ(h.m_vHitBoxView[0].nColor, 236);
    EXPECT_EQ(h.m_vHitBoxView[1].nKind, 0);  // 20 x 28
    EXPECT_EQ(h.m_vHitBoxView[2].nKind, 1);  // 16 x 20
    EXPECT_EQ(h.m_vHitBoxView[3].nKind, 3);  // 10 x 14
    EXPECT_EQ(h.m_vHitBoxView[3].nColor, 208);
}

TEST(HeroSize, LandingFromFloatingStopsTheHeroAndGivesACrushGrace) {
    HeroStage s;
    cHero& h = s.Place();
    // Mode 1 has its own size of 24 x 24. A change of size can push the hero into something, and
    // each real change of mode sets the grace to 2.
    h.SetSizeMode(1, 0);
    EXPECT_EQ(h.m_nHitWidth, 24);
    EXPECT_EQ(h.m_nCrushGrace, 2);
    // Cleared by hand, so that a grace given by the repeated call would show.
    h.m_nCrushGrace = 0;
    h.m_dSpeedX = h.m_dAccelY = 3;
    h.SetSizeMode(1, 0);  // no change of mode: no grace
    EXPECT_EQ(h.m_nCrushGrace, 0);
    h.SetSizeMode(0, 0);
    EXPECT_EQ(h.m_nCrushGrace, 2);
    // Going back to mode 0 also ends the motion kept from floating: both the speed and the
    // acceleration set above are gone.
    EXPECT_EQ(h.m_dSpeedX, 0);
    EXPECT_EQ(h.m_dAccelY, 0);
}

TEST(HeroCamera, ConfinementCentresTheHeroAndSnapsToTheScrollLimits) {
    HeroStage s;
    cHero& h = s.Place();
    cScrollAxis& a = s.scene.m_ScrollX;
    a.m_nMin = 100;
    a.m_nMax = 1000;
    struct Case {
        double x, pos;
    };
    // 320 - (20 >> 1) = 310 to the left of the hero; below the lower limit snaps to it
    // without looking at the upper one; position + 640 reaching the upper limit snaps.
    for (Case c : {Case{500, 190}, Case{300, 100}, Case{670, 360}, Case{669, 359}, Case{900, 360}}) {
        // Worked through: 500 - 310 = 190 stays. 300 gives -10 and snaps to 100. 670 gives 360,
        // where 360 + 640 meets the limit 1000. 669 gives 359 and stays free. 900 gives 590 and
        // snaps back to 1000 - 640 = 360.
        h.m_dX = c.x;
        h.ConfineX();
        EXPECT_EQ(a.m_dPos, c.pos) << c.x;
    }
    a.m_bAuto = 1;
    a.m_dPos = 7;
    h.m_dX = 500;
    h.ConfineX();
    EXPECT_EQ(a.m_dPos, 7);  // an automatic scroll is not moved
    // The hero's own edges are still refreshed when the scroll is left alone.
    EXPECT_EQ(h.m_dRight, h.m_dX + 19);
}

TEST(HeroCamera, TheScreenRectangleTruncatesApartWhileTheViewScrollsByItself) {
    HeroStage s;
    cHero& h = s.Place();
    h.m_dX = 100.7;
    s.scene.m_ScrollX.m_dPos = 10.5;
    h.UpdateScreenRect();
    // The 6 is the offset of the 20-dot hero in its 32-dot cell, so the rectangle begins at the
    // cell's corner, not at the hero's.
    EXPECT_EQ(h.m_rcScreen[0], static_cast<int>(100.7 - 10.5 - 6));  // 84
    s.scene.m_ScrollX.m_bAuto = 1;
    h.UpdateScreenRect();
    EXPECT_EQ(h.m_rcScreen[0], 100 - 10 - 6);
}

TEST(HeroMotion, StepXAppliesTheSpeedFactorBlockAndTheSpeedLimit) {
    HeroStage s;
    cHero& h = s.Place();
    // Four screens wide, so the hero at 1000 has room to both sides and no limit interferes.
    s.scene.m_ScrollX.m_nMax = 640 * 4;
    h.m_dX = 1000;
    h.m_dAccelX = 0.5;
    h.m_nFootTimer = 1;
    h.m_nFootKind = 3;
    h.m_dFootValue = 0.5;
    // The factor block's share for one step. A factor of 0.5 is below 1, so the term is negative
    // and slows the hero. It is computed before the step, from the same fields.
    const double d = (h.m_dSlideBase / g_Stage.m_dStepsPerFrame / 60) * (0.5 - 1.0);
    h.StepX();
    // The changed value stays in the acceleration and also moves the hero in the same step.
    EXPECT_EQ(h.m_dAccelX, 0.5 + d);
    EXPECT_EQ(h.m_dX, 1000 + 0.5 + d);

    h.m_dSpeedX = 0;
    h.m_dImpactX = -50;  // an impact replaces the speed, the limit still holds
    h.StepX();
    EXPECT_EQ(h.m_dSpeedX, -g_Stage.m_dSpeedLimitPerStep);
}

TEST(HeroFlows, AHeroUnderGravityNeverRidesTheScrollHorizontallyWhenSynchronised) {
    HeroStage s;
    cHero& h = s.Place();
    s.scene.m_ScrollX.m_dSpeed = 2;
    s.scene.m_ScrollY.m_dSpeed = 3;
    const int32_t saved = HeroScrollSyncSwitch();
    HeroScrollSyncSwitch() = 1;
    // The scroll speeds 2 and 3 differ, so the checks below can tell which axis was taken over.
    h.m_bFollowScroll = 1;
    h.m_dSpeedX = 5;
    h.RunFlows(0);
    // The old speed 5 is dropped and the scroll's 2 is not taken over, because the hero is under
    // gravity and the switch is on.
    EXPECT_EQ(h.m_dSpeedX, 0);
    // Mode 1 lets the hero float, and then it takes over the scroll's speed on both axes.
    h.SetSizeMode(1, 0);
    h.RunFlows(0);
    EXPECT_EQ(h.m_dSpeedX, 2);
    EXPECT_EQ(h.m_dSpeedY, 3);
    HeroScrollSyncSwitch() = 0;
    // The limit concerns its own axis alone: the horizontal speed falls to 0 while the vertical
    // one still follows at 3.
    s.scene.m_ScrollX.m_bClamped = 1;  // held at a limit: nothing to ride
    h.RunFlows(0);
    EXPECT_EQ(h.m_dSpeedX, 0);
    EXPECT_EQ(h.m_dSpeedY, 3);
    // The saved value goes back, since the switch is shared by all tests in the process.
    HeroScrollSyncSwitch() = saved;
}

TEST(HeroFlows, PendingFlowChangesRunAfterTheFlowsAndAStepWithoutJumpRearms) {
    HeroStage s;
    cHero& h = s.Place();
    // A flow change that carries one flow of its own. It waits in the pending list until the
    // hero's flows have run, so the flow list is not altered while it is being walked.
    cCommandDef change = Cmd(0);
    change.m_bSystemCommand = 1;
    change.m_byType = SYSCMD_FLOW_CHANGE;
    change.m_vParam = {0, 0};
    change.m_vFlow = {Flow(0, {Cmd(CMD_WAIT)})};
    h.m_vPendingFlowChange.push_back(change);
    const size_t nBefore = h.m_vFlow.size();
    h.m_nJumpHold = 4;
    h.m_bJumpArmed = 0;
    EXPECT_EQ(h.RunFlows(0), 0);
    // One flow more, and an emptied list, so the change is not applied again in the next step.
    EXPECT_EQ(h.m_vFlow.size(), nBefore + 1);
    EXPECT_TRUE(h.m_vPendingFlowChange.empty());
    // No flow made the hero jump in this step, so the count of held steps is dropped and the
    // button may start a new jump.
    EXPECT_EQ(h.m_nJumpHold, 0);
    EXPECT_EQ(h.m_bJumpArmed, 1);
    // The scene names no acting object once the flows are over.
    EXPECT_EQ(s.scene.m_lpActor, nullptr);
    h.m_nHp = 0;
    // With no HP left the result is 1 instead of 0, which tells the caller of the death.
    EXPECT_EQ(h.RunFlows(0), 1);
}

namespace {

// A hero in the air, rising, in a jump whose height the button does not control (the
// button counts as held) or, for a released button, one whose height it controls in a
// flow without key conditions.
struct JumpRig : HeroStage {
    // Up is negative: the jump starts at -6 and the hero is already rising at -4. The duration 10
    // is the number of steps for which holding the button counts. The instance points into this
    // rig's own command, and the scene needs a current flow because the jump looks there for key
    // conditions.
    JumpRig() {
        Place();
        cmd = Cmd(CMD_JUMP);
        cmd.m_vParam = {0, 0, 4, 0, 0};
        inst.m_lpCmd = &cmd;
        inst.m_nDuration = 10;
        inst.m_dSpeed = -6;
        scene.m_lpFlow = &flow;
        hero.m_bAirborne = 1;
        hero.m_dSpeedY = -4;
    }
    // One game step. The done mark is cleared first, because DoJump sets it and ignores further
    // calls until it is cleared.
    void Step(bool bHeld) {
        cmd.m_vParam[0] = bHeld ? 0 : 1;
        hero.m_bJumpDone = 0;
        hero.DoJump(&inst);
    }
    cCommandDef cmd;
    cCommandInstance inst;
    cFlow flow;
};
}  // namespace

TEST(HeroJump, ReleasingEarlyCutsTheRiseOnceAndAtTheLimitNothingChanges) {
    {
        JumpRig r;
        r.hero.m_nJumpHold = 2;
        r.hero.m_bJumpArmed = 1;
        r.hero.m_nJumpHold = 3;  // 3 of 10 hold steps, then released
        r.Step(false);
        // The rise is cut in proportion to the time held: 3 of 10 steps leave 0.3 of the speed, -4
        // becomes -1.2.
        EXPECT_EQ(r.hero.m_dSpeedY, -4 * 0.3);
        EXPECT_EQ(r.hero.m_bJumpLift, 1);
        EXPECT_EQ(r.hero.m_nJumpHold, 0);
        EXPECT_EQ(r.hero.m_bJumpArmed, 1);
        // The count is raised again so that the spent lift alone can be what prevents a second
        // cut.
        r.hero.m_nJumpHold = 3;
        r.Step(false);  // the lift is spent: no second cut
        EXPECT_EQ(r.hero.m_dSpeedY, -4 * 0.3);
    }
    {
        JumpRig r;
        // All ten steps were held, so the jump has earned its full height and a release takes
        // nothing away. The call still counts as this step's jump.
        r.hero.m_nJumpHold = 10;
        r.Step(false);
        EXPECT_EQ(r.hero.m_dSpeedY, -4);
        EXPECT_EQ(r.hero.m_bJumpLift, 0);
        EXPECT_EQ(r.hero.m_bJumpDone, 1);
    }
}

TEST(HeroJump, AHeldButtonStartsOnTheGroundAndLiftsAtTheHoldLimit) {
    JumpRig r;
    // A limit of three steps, so it can be reached within the test. The first step, on the ground,
    // already counts as one of them.
    r.inst.m_nDuration = 3;
    r.cmd.m_nSound = 5;
    r.hero.m_bAirborne = 0;
    r.hero.m_dSpeedY = 0;
    r.hero.m_bJumpArmed = 1;
    r.Step(true);
    // On the ground the instance's start speed is taken over whole, and the sound is requested
    // along with it.
    EXPECT_EQ(r.hero.m_dSpeedY, -6);
    EXPECT_EQ(r.inst.m_bStarted, 1);
    EXPECT_EQ(r.hero.m_bJumping, 1);
    EXPECT_EQ(r.scene.m_vCalls.back(), "RequestUserSound 5");
    // Set by hand, as nothing here moves the hero off the ground.
    r.hero.m_bAirborne = 1;
    r.Step(true);
    EXPECT_EQ(r.hero.m_bJumpLift, 0);
    r.Step(true);  // third held step: the hold limit
    EXPECT_EQ(r.hero.m_bJumpLift, 1);
    // Reaching the limit also disarms the button, so holding it on does not start another jump.
    EXPECT_EQ(r.hero.m_bJumpArmed, 0);
    r.hero.m_bJumpDone = 1;
    r.hero.DoJump(&r.inst);  // a second call in one step does nothing
    // Still 3: the mark set above made the call return before it counted the step.
    EXPECT_EQ(r.hero.m_nJumpHold, 3);
}

TEST(HeroCommands, ItemListsReportDeathAndClearTheQueueOnlyOnOtherCommands) {
    HeroStage s;
    cHero& h = s.Place();
    std::vector<cCommandDef> empty;
    h.m_nHp = 5;
    // Nothing to run and the hero alive: 0. The value 2 below stands for a death.
    EXPECT_EQ(h.RunCommands(empty), 0);

    cCommandDef arrange = Cmd(0), kill = Cmd(0), after = Cmd(0);
    arrange.m_byType = SYSCMD_ARRANGE;
    // A status operation that sets the hero's own HP to 0.
    kill.m_bSystemCommand = 1;
    kill.m_byType = 7;
    kill.m_vParam.assign(18, 0);
    // Parameter 4 names the status to change. The others stay 0, so the new value is 0 as well.
    kill.m_vParam[4] = STATUS_HP;
    after.m_byType = 0;
    std::vector<cCommandDef> list = {arrange};
    h.m_lParamChange.push_back({1, 2, 3});
    EXPECT_EQ(h.RunCommands(list), 0);
    // Arranging alone leaves the queued parameter change waiting, while the status command in the
    // next list empties the queue.
    EXPECT_EQ(h.m_lParamChange.size(), 1u);
    list = {kill, after};
    EXPECT_EQ(h.RunCommands(list), 2);
    EXPECT_TRUE(h.m_lParamChange.empty());
    h.m_nHp = 0;
    // The death is read from the HP itself, so even an empty list reports it.
    EXPECT_EQ(h.RunCommands(empty), 2);
}

TEST(HeroCommands, TouchingListAndPickupPopup) {
    HeroStage s;
    cHero& h = s.Place();
    // The 7 stands in the list twice. Forgetting it must remove both entries, or the hero would
    // still count as touching it.
    h.m_lTouching = {7, 9, 7};
    EXPECT_EQ(h.IsNotTouching(7), 0);
    h.ForgetTouching(7);
    EXPECT_EQ(h.IsNotTouching(7), 1);
    EXPECT_EQ(h.IsNotTouching(9), 0);
    h.ShowPickupPopup(4, 10, 20);
    // The hero adds the final 1 itself; the caller passes just the picture and the position.
    EXPECT_EQ(s.scene.m_vCalls.back(), "AddPicturePopup 4 10 20 1");
}

TEST(HeroJump, InertiaModeChoosesTheHeightFromTheRunUpSpeed) {
    struct Case {
        double accel;
        int height;
    };
    // Inertia speeds 2 and 1 dots a frame give heights 6 and 2, linear between.
    for (Case c : {Case{2.5, 6}, Case{-2, 6}, Case{1, 2}, Case{0, 2}, Case{1.5, 5}, Case{1.9, 5}}) {
        JumpRig r;
        // Mode 2 with two pairs of speed and height. Speeds are in tenths: 20 with height 6 is the
        // upper end, 10 with height 2 the lower.
        r.cmd.m_vParam = {2, 20, 6, 10, 2};
        // Beyond either end the height stays at that end's value: 2.5 gives 6 and 0 gives 2. The
        // sign does not matter, so a run to the left at -2 also gives 6.
        r.hero.m_dAccelX = c.accel;
        r.hero.m_bJumpDone = 0;
        r.hero.DoJump(&r.inst);
        // Heights count in units of 16 dots, so 6 asks for the start speed of a 96-dot jump.
        EXPECT_EQ(r.inst.m_dSpeed, r.hero.JumpSpeedForDots(c.height * 16)) << c.accel;
    }
}

TEST(HeroDraw, BoxDisplaysOutlineTheirBoxAndCycleTheirShade) {
    for (const cGraphicsMode& mode : {kAllModes[2], kAllModes[7], kAllModes[4]}) {
        SCOPED_TRACE(mode.pszName);
        HeroStage s;
        cDrawingSession session(mode);
        ASSERT_TRUE(session.Started());
        SessionTable table;
        g_Stage.m_nHeroViewMode[2] = 2;  // box B (10 x 14) outlined in the first colour
        cHero& h = s.Place();
        h.m_Def.m_nGraphic = -1;  // no picture: only the displays are drawn
        for (int k = 0; k < 2; ++k) {
            // Entries 208 and 209 are the first two shades of the first guide colour. Red and
            // green make it plain which shade was drawn.
            g_Palette[208 + k] = g_Palette[k == 0 ? kRed : kGreen];
            g_ScreenPalette[208 + k] = g_Palette[208 + k];
        }
        // In 8-bit colour the screen shows palette entries, so the DirectDraw palette must receive
        // the new ones before anything is drawn.
        if (mode.nBpp == 8) g_lpDDPalette->SetEntries(0, 0, 256, g_Palette);
        const int32_t bSavedFixed = FixedGuideColorSwitch();
        FixedGuideColorSwitch() = mode.nBpp == 8 ? 1 : 0;  // the 8-bit run keeps the first shade
        // Set by hand instead of through the scroll. The box is centred on dot 16 of the cell, so
        // its corner comes to -6 + 16 - 5 = 5 and -2 + 16 - 7 = 7.
        h.m_rcScreen[0] = -6;
        h.m_rcScreen[1] = -2;
        // The cycle counts draws and changes shade every eight: draws one to eight take the first,
        // and the ninth covers their outline with the second.
        for (int nDraw = 0; nDraw < 9; ++nDraw) h.Draw(&BackBuffer, 0);
        // The box's corner on screen: the rectangle, the cell offsets and box B's offsets.
        const int x0 = h.m_rcScreen[0] + h.m_nCellOffX + h.m_AttackBox.nOffX;
        const int y0 = h.m_rcScreen[1] + h.m_nCellOffY + h.m_AttackBox.nOffY;
        // The checks read one dot left of the box and one row above it, so both must still be on
        // the surface.
        ASSERT_GE(x0, 1);
        ASSERT_GE(y0, 1);
        // The ninth draw takes the second shade (cycle 8 >> 3), except in 8-bit colour
        // with fixed guide colours (red, the first).
        const uint32_t shade = kColours[mode.nBpp == 8 && FixedGuideColorSwitch() ? kRed : kGreen];
        const uint32_t white = kColours[kWhite];
        // Twelve dots are the box's ten and one of background on each side. The top and bottom
        // rows are filled, while a middle row has just its two end dots, since the box is outlined
        // and not filled.
        std::vector<uint32_t> top(12, white), side(12, white);
        std::fill(top.begin() + 1, top.begin() + 11, shade);
        side[1] = side[10] = shade;
        EXPECT_EQ(session.Row(x0 - 1, y0, 12), top);
        EXPECT_EQ(session.Row(x0 - 1, y0 + 1, 12), side);
        // Row 13 is the last of the 14, so the outline's height is inclusive like its width.
        EXPECT_EQ(session.Row(x0 - 1, y0 + 13, 12), top);
        EXPECT_EQ(session.Row(x0 - 1, y0 - 1, 12), std::vector<uint32_t>(12, white));
        FixedGuideColorSwitch() = bSavedFixed;
    }
}
