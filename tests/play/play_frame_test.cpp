// tests/play/play_frame_test.cpp
// The play frame: its timing (time limit, play time, logic steps, one draw per frame)
// and the frame ending undrawn at a time-out; the foot blocks and block items.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/item_def.h"
#include "content/palette.h"
#include "content/palette_refs.h"
#include "records/system_data.h"
#include "shell/input_state.h"
#include "tests/play/object_rig.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// A set-up stage in play (state 2) with a hero, the first input state present.
struct cPlayingStage {
    explicit cPlayingStage(int32_t nTimeLimit) {
        g_InputStates.assign(1, cInputState{});
        g_Stage.m_bTimeLimit = nTimeLimit > 0;
        g_Stage.m_nTimeLimit = nTimeLimit;
        StartPlayWithFloatingHero(scene);
    }
    ~cPlayingStage() {
        g_InputStates.clear();
        g_BlockMap.clear();
    }
    int Sounds(int n) const {
        return static_cast<int>(
            std::count(scene.m_vCalls.begin(), scene.m_vCalls.end(), "RequestSound " + std::to_string(n)));
    }
    cPlayableStage stage;
    cTestPlayScene scene;
};

}  // namespace

TEST(PlayFrame, AThreeSecondLimitRunsOutInFrame180) {
    cPlayingStage play(3);
    for (int frame = 1; frame <= 179; ++frame) play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nTime, 1);
    EXPECT_EQ(play.scene.m_nDraws, 179) << "every frame is drawn once";
    EXPECT_EQ(play.scene.m_nLastDraw, 1011);
    EXPECT_EQ(play.Sounds(8), 0);
    play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nTime, 0);
    EXPECT_EQ(play.scene.m_nDraws, 179) << "the time-out frame is not drawn";
    EXPECT_EQ(play.Sounds(8), 1);
    EXPECT_EQ(play.scene.m_vPlayer[0].m_bDying, 1);
    EXPECT_EQ(play.scene.m_nPlayTime, 300) << "180 frames of 100/60";
    // The limit stays at 0; a hero already dying is not defeated again.
    for (int frame = 1; frame <= 60; ++frame) play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nTime, 0);
    EXPECT_EQ(play.Sounds(8), 1);
    EXPECT_EQ(play.scene.m_nDraws, 179 + 60) << "the dying hero's frames are all drawn";
}

TEST(PlayFrame, EveryFrameRunsTheStageLogicStepsThenDrawsOnce) {
    cPlayingStage play(0);
    ASSERT_GT(g_Stage.m_nStepsPerFrame, 0);
    const int nBefore = play.scene.m_nDraws;
    int nAppearances = 0;
    for (int frame = 1; frame <= 2; ++frame) {
        play.scene.m_vCalls.clear();
        play.scene.RunFrame();
        nAppearances += static_cast<int>(
            std::count(play.scene.m_vCalls.begin(), play.scene.m_vCalls.end(), "UpdateAppearance"));
        EXPECT_EQ(play.scene.m_nStep, g_Stage.m_nStepsPerFrame);
    }
    EXPECT_EQ(nAppearances, 2 * g_Stage.m_nStepsPerFrame) << "appearance once per logic step";
    EXPECT_EQ(play.scene.m_nDraws - nBefore, 2);
    EXPECT_EQ(play.scene.m_nFrame, 2);
    EXPECT_EQ(play.scene.m_nTime, 999) << "no limit: nothing counts down";
    EXPECT_EQ(play.scene.m_nPlayTime, 3);
}

TEST(PlayFrame, AButtonThatClosedAWindowIsSwallowedUntilReleased) {
    cPlayingStage play(0);
    cInputState& in = g_InputStates[0];
    play.scene.m_bSwallowKey = 1;
    in.m_wButton = 1;
    play.scene.RunFrame();
    EXPECT_EQ(in.m_wButton, 0);
    EXPECT_EQ(play.scene.m_bSwallowKey, 1);
    in.m_wButton = 0;
    play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_bSwallowKey, 0);
    in.m_wButton = 1;
    play.scene.RunFrame();
    EXPECT_EQ(in.m_wButton, 1);
}

TEST(PlayFrame, TheCharacterWalksGoOnPastACharacterErasedWhileAnotherOnesDefeatRan) {
    // The first character's flows end it; its defeat runs death flows, whose display
    // loop erases the second (drawn at the end of its death display) before the walk
    // reaches it. The third is still walked.
    for (int bBlock : {0, 1}) {
        SCOPED_TRACE(bBlock);
        cObjectRig rig;
        const int32_t nSaved = g_SystemData.m_bShowDefeat;
        g_SystemData.m_bShowDefeat = 0;
        for (int32_t nId : {10, 11, 12}) {
            const double x = 100.0 * (nId - 9);
            cStageChara& c = bBlock ? rig.Block(nId, x, 100, 16, 16) : rig.Chara(nId, 2, x, 100);
            c.m_bFloat = 1;
            c.m_bTakesPart = 1;
            c.m_Def.m_vFlow.emplace_back();  // a flow of trigger 0, so that its offer is seen
            c.SetFlows(c.m_Def.m_vFlow, 0, -1);
        }
        g_CharaList.front().m_nHp = 0;
        rig.scene.m_fnDefeat = [&rig] {
            for (cStageChara& c : g_CharaList)
                if (c.m_nId == 11) {
                    rig.scene.EraseCharacter(c);
                    break;
                }
        };
        EXPECT_EQ(bBlock ? rig.scene.StepBlockCharas() : rig.scene.StepOtherCharas(), 1);
        EXPECT_EQ(rig.scene.Count("Erase 10"), 1);
        EXPECT_EQ(rig.scene.Fired(11, 0), 0);
        EXPECT_EQ(rig.scene.Fired(12, 0), 1);
        ASSERT_EQ(g_CharaList.size(), 1u);
        EXPECT_EQ(g_CharaList.front().m_nId, 12);
        g_SystemData.m_bShowDefeat = nSaved;
    }
}

namespace {

// A hero standing on map cell (2, 2), whose block has the foot effect and value given.
struct cFootBlockStage {
    cFootBlockStage(uint8_t byEffect, int32_t nValue) {
        scene.MakeMap(5, 6);
        cBlockDef& block = scene.Put(2, 2, 1);
        block.m_byFootEffect = byEffect;
        block.m_nFootValue = nValue;
        hero.m_nPassValue = 0;
        hero.m_nHp = 10;
        StandOn(2);
    }
    void StandOn(int32_t nCol) {
        hero.m_nFootCell = scene.Cell(nCol, 2);
        hero.m_lpFootBlock = &g_BlockMap[static_cast<size_t>(hero.m_nFootCell)].m_Block;
    }
    cTestPlayScene scene;
    cHero hero;
};

// Counts the items applied and answers with a set result.
class cItemCountingScene : public cTestPlayScene {
public:
    int ApplyItemEffect(cItemObject&, cChara&) override {
        ++m_nApplied;
        return m_nResult;
    }
    int m_nApplied = 0;
    int m_nResult = 0;
};

}  // namespace

TEST(PlayFrame, FootBlocksActOnAWalkingHeroOnly) {
    {
        cFootBlockStage s(1, 6);
        s.hero.m_bFloat = 1;
        s.scene.ApplyFootBlock(s.hero);
        EXPECT_EQ(s.hero.m_dSpeedY, 0) << "a flying hero ignores springs";
        s.hero.m_bFloat = 0;
        EXPECT_EQ(s.scene.ApplyFootBlock(s.hero), 0);
        EXPECT_EQ(s.hero.m_dSpeedY, s.hero.JumpSpeedForHeight(6));
        EXPECT_EQ(s.hero.m_bJumping, 1);
        EXPECT_EQ(s.hero.m_nRiseFrames, s.hero.JumpRiseSteps(s.hero.JumpSpeedForHeight(6)));
        EXPECT_GT(s.hero.m_nRiseFrames, 0);
        EXPECT_EQ(s.scene.m_vCalls, (std::vector<std::string>{"RequestSound 10"}));
    }
    {
        cFootBlockStage s(2, 0);
        s.scene.ApplyFootBlock(s.hero);
        EXPECT_EQ(s.hero.m_bNoJumpBlock, 1);
        s.StandOn(3);  // a free cell: no block effect
        s.scene.Put(3, 2, 1);
        s.scene.ApplyFootBlock(s.hero);
        EXPECT_EQ(s.hero.m_bNoJumpBlock, 0) << "the kind-2 flag holds only while the hero stands on it";
    }
    {
        cFootBlockStage s(4, 10);  // conveyor: 1 dot per frame spread over the steps
        const int n = g_Stage.m_nStepsPerFrame;
        s.hero.m_dSpeedX = 2;
        s.hero.m_dAccelX = 0.5;
        s.scene.ApplyFootBlock(s.hero);
        EXPECT_EQ(s.hero.m_dSpeedX, 2 - 10 * 0.1 / n);
        EXPECT_EQ(s.hero.m_dAccelX, 0);
        s.StandOn(3);
        for (int step = 2; step <= n; ++step) s.scene.ApplyFootBlock(s.hero);
        EXPECT_EQ(s.hero.m_nFootTimer, 0);
        EXPECT_EQ(s.hero.m_dSpeedY, 1.0) << "pressed onto the block when the effect ends";
    }
}

// Item blocks in row 2 at the columns given, whose item is item 0 of the common palette.
struct cItemBlockStage {
    explicit cItemBlockStage(std::initializer_list<int32_t> cols) {
        g_CommonPalette = cPalette();
        PaletteListOf<cItemDef>(g_CommonPalette).resize(1);
        scene.MakeMap(5, 6);
        for (int32_t col : cols) {
            cBlockDef& block = scene.Put(col, 2, 1);
            block.m_byItemKind = 1;
            block.m_nItemIndex = 0;
        }
        hero.m_nHp = 10;
    }
    ~cItemBlockStage() { g_CommonPalette = cPalette(); }
    cItemCountingScene scene;
    cHero hero;
};

TEST(PlayFrame, ABlockItemAppliesOncePerSecondOnTheSameCell) {
    cItemBlockStage s({2, 3});
    cItemCountingScene& scene = s.scene;
    cHero& hero = s.hero;
    const int n = g_Stage.m_nStepsPerFrame;
    auto standOn = [&](int32_t nCol) {
        hero.m_nPrevFootCell = hero.m_nFootCell;
        hero.m_nFootCell = scene.Cell(nCol, 2);
        hero.m_lpFootBlock = &g_BlockMap[static_cast<size_t>(hero.m_nFootCell)].m_Block;
    };
    standOn(2);
    hero.m_nPrevFootCell = hero.m_nFootCell;
    for (int step = 1; step <= n * 60; ++step) scene.ApplyBlockItem(hero);
    EXPECT_EQ(scene.m_nApplied, 1) << "one second on the same cell";
    scene.ApplyBlockItem(hero);
    EXPECT_EQ(scene.m_nApplied, 2);
    standOn(3);
    scene.ApplyBlockItem(hero);
    standOn(3);
    scene.ApplyBlockItem(hero);
    EXPECT_EQ(scene.m_nApplied, 3) << "another cell applies it again at once";
    scene.m_nResult = 2;
    hero.m_nItemWait = 0;
    EXPECT_EQ(scene.ApplyBlockItem(hero), 2) << "the item's result ends the step";
}

TEST(PlayFrame, AStandingHeroHoveringADotAboveItsBlockStaysOnTheSameCell) {
    cItemBlockStage s({2});
    cItemCountingScene& scene = s.scene;
    cHero& hero = s.hero;
    const int n = g_Stage.m_nStepsPerFrame;
    // As in play: the step's latch, then the floor collision finds the block (a landing
    // makes the previous cell the foot cell) or, a dot above it, nothing at all.
    auto step = [&](bool bOnBlock) {
        hero.LatchState();
        hero.m_nFootCell = bOnBlock ? scene.Cell(2, 2) : 0;
        hero.m_lpFootBlock = bOnBlock ? &g_BlockMap[static_cast<size_t>(hero.m_nFootCell)].m_Block : nullptr;
        if (bOnBlock) hero.m_nPrevFootCell = hero.m_nFootCell;
        hero.m_dSpeedY = 0;
        scene.ApplyBlockItem(hero);
    };
    for (int i = 0; i < n * 60; ++i) step(i % 2 == 0);
    EXPECT_EQ(scene.m_nApplied, 1) << "one second standing on the same block";
    EXPECT_EQ(hero.m_dSpeedY, 0) << "no push onto the block: the wait never ended early";
    step(true);
    EXPECT_EQ(scene.m_nApplied, 2);
}
