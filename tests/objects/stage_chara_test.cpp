// tests/objects/stage_chara_test.cpp
#include "objects/stage_chara.h"

#include <gtest/gtest.h>

#include "content/command_def.h"
#include "graphics/library_core.h"
#include "records/project_switches.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/chara_fixtures.h"
#include "tests/objects/session_table.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace stage_chara_test {

using namespace charafix;

namespace {

// The stage settings for placed characters, restored after the test.
struct PlacedSizes {
    PlacedSizes() : saved(Fields()) {}
    ~PlacedSizes() {
        const std::vector<int32_t*> fields = Pointers();
        for (size_t i = 0; i < saved.size(); ++i) *fields[i] = saved[i];
    }
    static std::vector<int32_t*> Pointers() {
        cStageData& s = g_Stage;
        return {
            &s.m_nCharaSizeW0,      &s.m_nCharaSizeH0,      &s.m_nCharaSizeW1,      &s.m_nCharaSizeH1,
            &s.m_nCharaBoxAW0,      &s.m_nCharaBoxAH0,      &s.m_nCharaBoxAW1,      &s.m_nCharaBoxAH1,
            &s.m_nCharaBoxBW,       &s.m_nCharaBoxBH,       &s.m_bCharaSizeBottom0, &s.m_bCharaSizeBottom1,
            &s.m_bCharaBoxABottom0, &s.m_bCharaBoxABottom1, &s.m_nBoxPreset[4],     &s.m_nBoxPreset[5]};
    }
    static std::vector<int32_t> Fields() {
        std::vector<int32_t> v;
        for (int32_t* p : Pointers()) v.push_back(*p);
        return v;
    }
    std::vector<int32_t> saved;
};

// A stage character set up from a definition in a recording scene, on its own.
struct Rig {
    explicit Rig(cCharaDef d = {}) : def(std::move(d)) {
        g_Stage.m_nCharaSizeW0 = g_Stage.m_nCharaSizeH0 = 32;
        g_Stage.m_nCharaSizeW1 = g_Stage.m_nCharaSizeH1 = 32;
        scene.m_ScrollY.m_nCells = 60;
    }
    cStageChara& Init(const cItemObject* lpItem = nullptr) {
        chara.InitFromPlacement(3, &def, lpItem, 100, 100, 0);
        scene.m_lpActor = &chara;
        return chara;
    }
    void Put(double x, double y) {
        chara.m_dX = x;
        chara.m_dY = y;
        chara.ConfineX();
        chara.ConfineY();
        chara.UpdateScreenRect();
    }
    PlacedSizes sizes;
    cRecordingPlayScene scene;
    cCharaDef def;
    cStageChara chara;
};

}  // namespace

TEST(StageCharaSetUp, CollisionSizeAndCellOffsetsFollowTheBottomSwitch) {
    struct Case {
        int bottom;
        int32_t oy;
    };
    for (const Case c : {Case{1, 8}, Case{0, 4}}) {
        SCOPED_TRACE(c.bottom);
        Rig r;
        g_Stage.m_nCharaSizeW0 = 16;
        g_Stage.m_nCharaSizeH0 = 24;
        g_Stage.m_bCharaSizeBottom0 = c.bottom;
        g_Stage.m_nCharaBoxAW0 = 12;
        g_Stage.m_nCharaBoxAH0 = 20;
        g_Stage.m_bCharaBoxABottom0 = 1;
        g_Stage.m_nCharaBoxBW = 20;
        g_Stage.m_nCharaBoxBH = 10;
        cStageChara& s = r.Init();
        EXPECT_EQ(s.m_nCellOffX, 8);
        EXPECT_EQ(s.m_nCellOffY, c.oy);
        EXPECT_EQ(s.m_nHitWidth, 16);
        EXPECT_EQ(s.m_nHitHeight, 24);
        EXPECT_EQ(s.m_nSide, 1);
        // Box A stands on the cell's bottom; box B is centred in the cell.
        EXPECT_EQ(s.m_HitBox.nOffX, 16 - 8 - 6);
        EXPECT_EQ(s.m_HitBox.nOffY, 32 - c.oy - 20);
        EXPECT_EQ(s.m_AttackBox.nOffX, 16 - 10 - 8);
        EXPECT_EQ(s.m_AttackBox.nOffY, 16 - 5 - c.oy);
        EXPECT_EQ(s.m_AttackBox.nWidth, 20);
        r.Put(200.5, 300);
        EXPECT_EQ(s.m_HitBox.rc.left, 200 + 2);
        EXPECT_EQ(s.m_HitBox.rc.right, 200 + 2 + 11);
        EXPECT_EQ(s.m_AttackBox.rc.top, 300 + s.m_AttackBox.nOffY);
        EXPECT_EQ(s.m_AttackBox.rc.bottom, 300 + s.m_AttackBox.nOffY + 9);
        EXPECT_EQ(s.m_Anim.m_nSequence, 1);  // a walker starts on motion 1
        EXPECT_EQ(s.GetCarriedItem()->m_bCarried, 0);
    }
}

TEST(StageCharaSetUp, ABlockCharacterHasFullBoxesOnlyWhenScaled) {
    {
        Rig r;
        r.def.m_bBlockChara = 1;
        cStageChara& s = r.Init();
        EXPECT_EQ(s.m_nHitWidth, 32);
        EXPECT_EQ(s.m_HitBox.nWidth, 0);
        EXPECT_EQ(s.m_HitBox.nHeight, 0);
        EXPECT_EQ(s.m_AttackBox.nWidth, 32);
        EXPECT_EQ(s.m_AttackBox.nOffX, 0);
    }
    Rig r;
    r.def.m_bBlockChara = 1;
    r.def.m_chScale = 2;
    cStageChara& s = r.Init();
    for (const cHitBox* b : {&s.m_HitBox, &s.m_AttackBox}) {
        EXPECT_EQ(b->nOffX, 0);
        EXPECT_EQ(b->nOffY, 0);
        EXPECT_EQ(b->nWidth, 64);
        EXPECT_EQ(b->nHeight, 64);
    }
    EXPECT_EQ(s.m_AttackBox.nBaseWidth, 32);  // the scale-1 copies stay

    // A scale of 0 in the definition is mended there.
    Rig z;
    z.def.m_chScale = 0;
    z.Init();
    EXPECT_EQ(z.def.m_chScale, 1);
    EXPECT_EQ(z.chara.m_nWidth, 32);
}

TEST(StageCharaActivity, RangeGroupsAndAirborneWalkersDecideWhoTakesPart) {
    std::vector<uint8_t> switches(16, 0);
    // Active range "X only": above or below the view but inside it horizontally.
    Rig x;
    x.def.m_byActiveRange = 1;
    x.Init();
    x.Put(100, 1000);
    EXPECT_EQ(x.chara.CheckRange(switches), 1);
    x.def.m_byActiveRange = 0;
    x.Init();
    x.Put(100, 1000);
    EXPECT_EQ(x.chara.CheckRange(switches), 0);
    EXPECT_EQ(x.chara.IsActive(switches), 0);
    EXPECT_EQ(x.chara.m_bWoken, 0);

    // Two members of group 5: the far one takes part with the near one.
    Rig near, far;
    for (Rig* r : {&far, &near}) {
        r->def.m_bGroupMember = 1;
        r->def.m_nGroup = 5;
        r->Init();
    }
    near.Put(100, 100);
    far.Put(2000, 1500);
    EXPECT_EQ(far.chara.CheckRange(switches), 0);
    EXPECT_EQ(near.chara.CheckRange(switches), 1);
    EXPECT_EQ(switches[5], 1);
    EXPECT_EQ(far.chara.IsActive(switches), 1);
    EXPECT_EQ(near.chara.IsActive(switches), 1);

    // Group mode 1 keeps a character in range for good; mode 0 drops it.
    std::fill(switches.begin(), switches.end(), 0);
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        Rig g;
        g.def.m_byGroupMode = static_cast<uint8_t>(mode);
        g.Init();
        g.Put(100, 100);
        g.chara.CheckRange(switches);
        EXPECT_EQ(g.chara.IsActive(switches), 1);
        g.Put(2000, 1500);
        g.chara.m_bAirborne = 0;
        EXPECT_EQ(g.chara.CheckRange(switches), mode);
        EXPECT_EQ(g.chara.IsActive(switches), mode);
    }

    // A walker that has started keeps taking part in the air off-screen; a floating
    // one stops at once.
    for (int bFloat : {0, 1}) {
        Rig w;
        w.def.m_byFlying = static_cast<uint8_t>(bFloat);
        w.Init();
        w.Put(2000, 1500);
        w.chara.m_bWoken = 1;
        w.chara.m_bAirborne = 1;
        w.chara.CheckRange(switches);
        EXPECT_EQ(w.chara.IsActive(switches), bFloat ? 0 : 1);
    }
}

TEST(StageCharaSteps, EdgesAndFallsGiveTheirResultCodes) {
    Rig r;
    r.Init();
    r.Put(2560 - 34, 200);
    r.chara.m_dSpeedX = 5;
    EXPECT_EQ(r.chara.StepX(), 4);
    EXPECT_EQ(r.chara.m_dX, 2560 - 32);

    // Acceleration is braked only while the brake is on, then added to the speed.
    r.Put(500, 200);
    r.chara.m_dBrake = 0.25;
    r.chara.m_dSpeedX = 0;
    r.chara.m_dAccelX = 1;
    r.chara.m_nMoveState[kBrakeX] = 1;
    EXPECT_EQ(r.chara.StepX(), 0);
    EXPECT_EQ(r.chara.m_dX, 500.75);
    r.chara.m_dSpeedX = 0;
    r.chara.m_nMoveState[kBrakeX] = 0;
    r.chara.StepX();
    EXPECT_EQ(r.chara.m_dX, 500.75 + 0.75);

    r.Put(500, 1920 - 34);
    r.chara.m_dSpeedY = 5;
    EXPECT_EQ(r.chara.StepY(), 7);  // a walker fell out at the bottom

    Rig f;
    f.def.m_byFlying = 1;
    f.Init();
    f.Put(500, 2);
    f.chara.m_dSpeedY = -5;
    EXPECT_EQ(f.chara.StepY(), 8);
    f.Put(500, 200);
    f.chara.m_dSpeedY = 0;
    f.chara.m_dAccelY = 2;
    f.chara.m_nMoveState[kBrakeY] = 0;
    EXPECT_EQ(f.chara.StepY(), 0);
    EXPECT_EQ(f.chara.m_dY, 202);
}

TEST(StageCharaFlows, TheRunStopsEmptyFlowsAndEndsAtOnceWithoutHp) {
    HandlerSwap swap({CMD_WAIT});
    Rig r;
    r.def.m_vFlow = {Flow(0, {}), Flow(0, {Cmd(CMD_WAIT, 0, 1)}), Flow(0, {Cmd(CMD_WAIT, 0, 2)}),
                     Flow(3, {Cmd(CMD_WAIT, 0, 3)})};
    cStageChara& s = r.Init();
    s.m_nHp = 5;
    for (cFlow& f : s.m_vFlow) f.Start();
    s.m_dSpeedX = 3;
    EXPECT_EQ(s.RunFlows(0), 0);
    EXPECT_EQ(RunLog(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.m_vFlow[0].m_bRunning, 0);
    EXPECT_EQ(s.m_dSpeedX, 0);
    EXPECT_EQ(s.m_Anim.m_nSequence, 0);  // standing: nothing asked to move
    EXPECT_EQ(r.scene.m_lpActor, nullptr);

    // Without HP the first flow that is not a death flow ends the run.
    RunLog().clear();
    for (cFlow& f : s.m_vFlow) f.Start();
    s.m_nHp = 0;
    EXPECT_EQ(s.RunFlows(0), 1);
    EXPECT_EQ(RunLog(), (std::vector<int>{1}));

    // The death run runs only the death flows.
    RunLog().clear();
    for (cFlow& f : s.m_vFlow) f.Start();
    EXPECT_EQ(s.RunFlows(1), 1);
    EXPECT_EQ(RunLog(), (std::vector<int>{3}));
}

TEST(StageCharaFlows, UnderScrollSyncItStandsStillAndVanishingEndsTheRunAtOnce) {
    HandlerSwap swap({CMD_WAIT});
    Rig r;
    r.def.m_byFlying = 1;
    r.def.m_vFlow = {Flow(0, {Cmd(CMD_WAIT, 0, 1)}), Flow(0, {Cmd(CMD_WAIT, 0, 2)})};
    cStageChara& s = r.Init();
    ASSERT_TRUE(s.m_bFloat);
    s.m_nHp = 5;
    s.m_bFollowScroll = 1;
    r.scene.m_ScrollX.m_dSpeed = 2;
    r.scene.m_ScrollY.m_dSpeed = 3;
    const int32_t saved = HeroScrollSyncSwitch();
    // Unlike a floating hero, a floating character does not ride the scroll then.
    HeroScrollSyncSwitch() = 1;
    s.RunFlows(0);
    EXPECT_EQ(s.m_dSpeedX, 0);
    EXPECT_EQ(s.m_dSpeedY, 0);
    HeroScrollSyncSwitch() = 0;
    s.RunFlows(0);
    EXPECT_EQ(s.m_dSpeedX, 2);
    EXPECT_EQ(s.m_dSpeedY, 3);
    HeroScrollSyncSwitch() = saved;

    RunLog().clear();
    for (cFlow& f : s.m_vFlow) f.Start();
    s.m_bVanish = 1;
    EXPECT_EQ(s.RunFlows(0), 1);
    EXPECT_EQ(RunLog(), std::vector<int>{1});
    EXPECT_EQ(r.scene.m_lpActor, &s);  // an early end leaves the actor set
}

TEST(StageCharaJump, OnTheGroundItJumpsAndEndsAtLandingInTheAirItGivesUp) {
    Rig r;
    cStageChara& s = r.Init();
    cCommandDef cmd;
    cmd.m_byType = CMD_JUMP;
    cmd.m_nSound = 5;
    cCommandInstance in;
    in.m_lpCmd = &cmd;
    in.m_dSpeed = -4;
    in.m_nRemain = 30;

    s.m_bAirborne = 0;
    s.DoJump(&in);
    EXPECT_EQ(in.m_bStarted, 1);
    EXPECT_EQ(s.m_dSpeedY, -4);
    EXPECT_EQ(s.m_bJumping, 1);
    EXPECT_EQ(r.scene.m_vCalls.back(), "RequestUserSound 5");
    s.DoJump(&in);
    EXPECT_EQ(in.m_nRemain, 30);  // in the air
    s.m_bRiding = 1;              // landed on a carrier
    s.DoJump(&in);
    EXPECT_EQ(in.m_nRemain, 0);

    cCommandInstance air;
    air.m_lpCmd = &cmd;
    air.m_nRemain = 30;
    s.m_bAirborne = 1;
    s.m_dSpeedY = 0;
    for (air.m_nStep = 0; air.m_nStep < 4; ++air.m_nStep) s.DoJump(&air);
    EXPECT_EQ(air.m_bStarted, 0);
    s.DoJump(&air);
    EXPECT_EQ(air.m_bStarted, 1);
    EXPECT_EQ(air.m_nRemain, 0);
    EXPECT_EQ(s.m_dSpeedY, 0);

    // With the repeat switch it jumps whenever it is ready and never ends the command.
    CharaJumpRepeatSwitch() = 1;
    cCommandInstance rep;
    rep.m_lpCmd = &cmd;
    rep.m_dSpeed = -3;
    rep.m_nRemain = 30;
    rep.m_nStep = 10;
    s.DoJump(&rep);
    EXPECT_EQ(rep.m_bStarted, 0);
    s.m_bAirborne = 0;
    s.DoJump(&rep);
    s.DoJump(&rep);
    CharaJumpRepeatSwitch() = 0;
    EXPECT_EQ(rep.m_nRemain, 30);
    EXPECT_EQ(s.m_dSpeedY, -3);
}

TEST(StageCharaItem, TheCarriedItemsIconShowsInCalls64To96OfEachCycle) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode, 64, 64);
        ASSERT_TRUE(session.Started());
        SessionTable table;
        ASSERT_TRUE(session.LoadSheet(table.Slot(42), 32, 16, Sheet(32, 16, 0, 0, 16, 16, kRed, kKey)));
        Rig r;
        cItemDef def;
        cItemObject item;
        item.InitFromPlacement(9, &def, 1);
        cStageChara& s = r.Init(&item);
        s.m_bOnScreen = 1;
        s.m_rcScreen[0] = 20;
        s.m_rcScreen[1] = 40;
        std::vector<int> shown;
        for (int call = 1; call <= 200; ++call) {
            DDFillRect(&BackBuffer, 0, 0, 64, 64, kWhite);
            s.DrawCarriedItemIcon(&BackBuffer);
            if (session.Row(28, 24, 1) == session.Colours({kRed})) shown.push_back(call);
            if (call == 64) {
                // 16 x 16 dots centred over the 32-dot character, standing on its head.
                EXPECT_EQ(session.Row(27, 24, 1), session.Colours({kWhite}));
                EXPECT_EQ(session.Row(43, 39, 2), session.Colours({kRed, kWhite}));
                EXPECT_EQ(session.Row(28, 40, 1), session.Colours({kWhite}));
            }
        }
        ASSERT_EQ(shown.size(), 66u);
        EXPECT_EQ(shown.front(), 64);
        EXPECT_EQ(shown[32], 96);
        EXPECT_EQ(shown[33], 160);

        // A summoned character carries nothing and draws nothing.
        Rig summoned;
        cStageChara& t = summoned.Init();
        t.m_bOnScreen = 1;
        DDFillRect(&BackBuffer, 0, 0, 64, 64, kWhite);
        for (int call = 0; call < 100; ++call) t.DrawCarriedItemIcon(&BackBuffer);
        EXPECT_EQ(t.m_nItemBlink, 0);
        EXPECT_EQ(t.GetCarriedItem()->m_bActive, 0);
    }
}

}  // namespace stage_chara_test
