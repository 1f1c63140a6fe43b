// tests/objects/action_commands_test.cpp
#include "objects/action_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "content/command_def.h"
#include "content/database.h"
#include "objects/command_dispatch.h"
#include "tests/objects/chara_fixtures.h"
#include "tests/objects/shot_fixtures.h"

using namespace charafix;

namespace {

// The rig's owner running one command of the kind at speed level 1 (6 steps a tenth).
struct CommandRig : shotfix::Rig {
    // The instance points at the rig's own cmd member, so a test may still change cmd after
    // construction and the handler sees it, but a copied rig would point into the old one. The
    // owner starts on screen because the shot command requests its sound only there.
    explicit CommandRig(int nKind) : Rig(1) {
        cmd = Cmd(nKind);
        cmd.m_spShot = boost::shared_ptr<cEdShot>(new cEdShot);
        cmd.m_spShot->m_byCount = 1;
        cmd.m_nSound = 9;
        inst.m_lpCmd = &cmd;
        owner.m_bOnScreen = 1;
    }
    // Runs the handler for n steps.
    void Run(int n) {
        // The handler comes from the table by the command's type and is called directly, with no
        // flow around it. Progress between calls is kept in inst, so Run(1) repeated 18 times
        // equals Run(18).
        for (int i = 0; i < n; ++i) CharaCommandHandlers[cmd.m_byType](&owner, &inst);
    }
    // The recorded call is compared as a whole string, so this counts only requests for sound 9,
    // the number the constructor stored in the command.
    int Sounds() const {
        return static_cast<int>(
            std::count(scene.m_vCalls.begin(), scene.m_vCalls.end(), "RequestUserSound 9"));
    }
    cCommandDef cmd;
    cCommandInstance inst;
};

}  // namespace

// Only one member of each group is given a value: a speed, an acceleration, an impact and a pin.
// All must be cleared, and m_bMoveDisabled must be set as well.
TEST(ActionCommands, DisableMoveStopsEverySpeedAndPin) {
    CommandRig r(CMD_MOVE_OFF);
    r.owner.m_dSpeedX = r.owner.m_dAccelY = r.owner.m_dImpactX = 3;
    r.owner.m_bPinX = 1;
    r.Run(1);
    EXPECT_EQ(r.owner.m_dSpeedX, 0);
    EXPECT_EQ(r.owner.m_dAccelY, 0);
    EXPECT_EQ(r.owner.m_dImpactX, 0);
    EXPECT_EQ(r.owner.m_bPinX, 0);
    EXPECT_EQ(r.owner.m_bMoveDisabled, 1);
}

// Parameters 0 and 1 set that direction outright. With the last wall on side 1, parameter 4 gives
// 1 and parameter 5 the opposite, 0. A wall value of 7 names no side, so the direction stays as it
// was.
TEST(ActionCommands, TurnRepeatsEveryTenthOnlyForAFixedFacing) {
    struct Case {
        int nParam, nWall, nStartDir, nDir;
    };
    for (Case c :
         {Case{0, -1, 1, 0}, Case{1, -1, 0, 1}, Case{4, 1, 0, 1}, Case{5, 1, 1, 0}, Case{4, 7, 1, 1}}) {
        CommandRig r(CMD_TURN);
        r.cmd.m_vParam[0] = c.nParam;
        r.owner.m_nLastWallSide = c.nWall;
        r.owner.m_nDir = c.nStartDir;
        r.Run(1);
        EXPECT_EQ(r.owner.m_nDir, c.nDir) << c.nParam << " " << c.nWall;
    }
    CommandRig r(CMD_TURN);
    r.cmd.m_vParam[0] = 0;
    // 60 steps at 6 steps a tenth make ten turns, each with its sound.
    r.Run(60);  // one second
    EXPECT_EQ(r.Sounds(), 10);

    CommandRig loose(CMD_TURN);
    loose.owner.m_Def.m_bFacingFixed = 0;  // the facing follows the movement
    loose.owner.m_nDir = 1;
    // With a facing that is not fixed the handler neither turns the owner nor counts the step, so
    // m_nStep stays 0.
    loose.Run(1);
    EXPECT_EQ(loose.owner.m_nDir, 1);
    EXPECT_EQ(loose.inst.m_nStep, 0);

    CommandRig aim(CMD_TURN);
    aim.cmd.m_vParam[0] = 2;  // toward a target it does not have
    // Without a target the step is not counted, so the same instance can still turn once a target
    // appears, as the second Run(1) shows by moving m_nStep to 1.
    aim.Run(1);
    EXPECT_EQ(aim.inst.m_nStep, 0);
    cChara target;
    target.m_dX = 10;
    aim.owner.m_lpTarget = &target;
    aim.Run(1);
    EXPECT_EQ(aim.owner.m_nDir, 0);
    EXPECT_EQ(aim.inst.m_nStep, 1);
    // The target is declared after the rig and is therefore destroyed first. Clearing the pointer
    // keeps the owner from holding a dead object while the rig is torn down.
    aim.owner.m_lpTarget = nullptr;
}

TEST(ActionCommands, TurnTowardATargetComparesCentresWithinTheSameDot) {
    struct Case {
        int nParam;
        double dOwnX, dTargetX;
        int nDir;
    };
    // Both centres fall in the same whole dot: only the fractions tell them apart.
    for (Case c :
         {Case{2, 10.2, 10.7, 1}, Case{2, 10.7, 10.2, 0}, Case{3, 10.2, 10.7, 0}, Case{3, 10.7, 10.2, 1}}) {
        CommandRig r(CMD_TURN);
        r.cmd.m_vParam[0] = c.nParam;
        r.owner.m_dX = c.dOwnX;
        // Whole-number halving gives both sides 16, so the centres are 26.2 and 26.7 in the first
        // case. Halving 33 to 16.5 would put both at about 26.7 and hide the difference.
        r.owner.m_nHitWidth = 33;  // halved to 16 as a whole number
        // The owner starts with the opposite direction, so a handler that does nothing fails every
        // case.
        r.owner.m_nDir = 1 - c.nDir;
        cChara target;
        target.m_dX = c.dTargetX;
        target.m_nHitWidth = 32;
        r.owner.m_lpTarget = &target;
        r.Run(1);
        EXPECT_EQ(r.owner.m_nDir, c.nDir) << c.nParam << " " << c.dOwnX << " " << c.dTargetX;
        r.owner.m_lpTarget = nullptr;
    }
}

// The list of shots only grows here, so a change in its size marks the step of a volley. The 18
// steps fire at 0, 6 and 12. Off screen, the next six steps still fire the volley due at step 18,
// giving four shots, but the sound count stays at 3.
TEST(ActionCommands, AShotFiresAVolleyEveryTenthAndIsSilentOffScreen) {
    CommandRig r(CMD_SHOT);
    int nFired = 0;
    std::vector<int> steps;
    for (int i = 0; i < 18; ++i) {  // 0.3 s
        r.Run(1);
        if (static_cast<int>(r.scene.m_lShot.size()) != nFired) {
            nFired = static_cast<int>(r.scene.m_lShot.size());
            steps.push_back(i);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 6, 12}));
    EXPECT_EQ(r.Sounds(), 3);
    r.owner.m_bOnScreen = 0;
    r.Run(6);
    EXPECT_EQ(r.Sounds(), 3);
    EXPECT_EQ(r.scene.m_lShot.size(), 4u);
}

TEST(ActionCommands, ASwordIsFiredOnceHoweverLongTheCommandRuns) {
    CommandRig r(CMD_SWORD);
    // The sword command needs a sword type with a frame in the database, so one type with a single
    // 24 x 8 frame is put there before the command runs.
    g_Database.m_vSwordType.assign(1, cSwordTypeRecord{});
    cSwordFrame frame;
    frame.m_nWidth = 24;
    frame.m_nHeight = 8;
    frame.m_nDuration = 1;
    g_Database.m_vSwordType[0].m_vFrame = {frame};
    r.Run(30);
    ASSERT_EQ(r.scene.m_lShot.size(), 1u);
    EXPECT_EQ(r.scene.m_lShot.front().m_bIsShot, 0);
    EXPECT_EQ(r.scene.m_lShot.front().m_lpTarget, nullptr);
    EXPECT_EQ(r.scene.m_nShotSerial, 1);
    // The step goes on counting through all 30 calls although only the first produced a sword.
    EXPECT_EQ(r.inst.m_nStep, 30);
}

TEST(ActionCommands, JumpPreparationRewritesTheStoredTime) {
    CommandRig r(CMD_JUMP);
    r.cmd.m_vParam[2] = 4;
    r.cmd.m_nDuration = 99;
    // Preparation writes back into the command definition, not just the instance: the stored 99 is
    // replaced by the jump time for height 4. The instance then holds that time in steps, six for
    // each tenth.
    PrepareCommandInstance(r.inst, r.cmd, r.owner);
    EXPECT_EQ(r.inst.m_dSpeed, r.owner.JumpSpeedForHeight(4));
    EXPECT_EQ(r.cmd.m_nDuration, r.owner.JumpTimeTenths(4));
    EXPECT_EQ(r.inst.m_nDuration, r.owner.JumpTimeTenths(4) * 6);
}

// The three parameters are the operation, how the flows are chosen (0 this flow, 1 every other, 2
// by ID) and the ID. Flows 0 and 2 have ID 0, yet choosing by ID 0 must match neither, so the
// delete marks nothing.
TEST(ActionCommands, FlowOperationsChooseTheirFlows) {
    Stage s({Flow(19, {Cmd(CMD_WAIT)}, 0, 0), Flow(19, {Cmd(CMD_WAIT), Cmd(CMD_WAIT)}, 0, 2),
             Flow(19, {Cmd(CMD_WAIT)}, 0, 0)});
    for (cFlow& f : s.chara.m_vFlow) f.Start();
    // Moves the second flow past its first command, so that the restart has a position to set back
    // to 0.
    s.chara.m_vFlow[1].m_nCurrent = 1;
    cCommandDef op = Cmd(CMD_FLOW_OPERATION);
    op.m_vParam = {4, 2, 0};  // delete by ID 0: no flow
    cCommandInstance inst;
    inst.m_lpCmd = &op;
    // The operation finds out which flow is \"this\" from the scene's m_lpFlow, so it must be set
    // before the handler is called.
    s.scene.m_lpFlow = &s.chara.m_vFlow[0];
    CmdFlowOperation(&s.chara, &inst);
    for (cFlow& f : s.chara.m_vFlow) EXPECT_EQ(f.m_bRemove, 0);

    op.m_vParam = {0, 1, 0};  // restart every other flow
    CmdFlowOperation(&s.chara, &inst);
    EXPECT_EQ(s.chara.m_vFlow[1].m_nCurrent, 0);
    EXPECT_EQ(s.chara.m_vFlow[1].m_bStop, 1);
    EXPECT_EQ(s.chara.m_vFlow[0].m_bStop, 0);

    op.m_vParam = {2, 2, 2};  // pause the flow of ID "B"
    CmdFlowOperation(&s.chara, &inst);
    EXPECT_EQ(s.chara.m_vFlow[1].m_bPaused, 1);
    EXPECT_EQ(s.chara.m_vFlow[2].m_bPaused, 0);

    op.m_vParam = {5, 0, 0};  // stop this flow for good
    CmdFlowOperation(&s.chara, &inst);
    EXPECT_EQ(s.chara.m_vFlow[0].m_bStoppedForever, 1);
    EXPECT_EQ(s.chara.m_vFlow[0].m_bStop, 1);
}
