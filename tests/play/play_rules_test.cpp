// tests/play/play_rules_test.cpp
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/keyboard.h"
#include "records/project_switches.h"
#include "shell/frame_timing.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// Takes plain ints and narrows them to the record's small fields, so the tables below need no
// casts. The order is kind, variable index, operator, value.
cConditionDef Cond(int nKind, int nIndex, int nCompare, int32_t nValue) {
    cConditionDef c;
    c.m_byKind = static_cast<int8_t>(nKind);
    c.m_nVarIndex = static_cast<int16_t>(nIndex);
    c.m_byCompare = static_cast<int8_t>(nCompare);
    c.m_nValue = nValue;
    return c;
}

}  // namespace

TEST(PlayRules, ConditionsCompareByTheirOperator) {
    struct Case {
        int32_t v;
        int nCompare;
        int32_t c;
        int expected;
    };
    // Operators 6 and 7 are opposites that test for a whole multiple: -9 and 3 give 1 under 6, 7
    // and 3 give 1 under 7. Zero as the value gives 1 under 6 and 0 under 7, without a division.
    // INT_MIN with -1 counts as a multiple, although the plain remainder would overflow in C++.
    // The unknown operator 8 gives 0.
    const Case kCases[] = {
        {5, 0, 5, 1},        {5, 1, 5, 0},        {4, 2, 5, 0}, {5, 3, 5, 1}, {6, 4, 5, 1},
        {5, 5, 5, 0},        {-9, 6, 3, 1},       {7, 6, 0, 1}, {7, 7, 0, 0}, {7, 7, 3, 1},
        {INT_MIN, 6, -1, 1}, {INT_MIN, 7, -1, 0}, {5, 8, 5, 0},
    };
    cTestPlayScene scene;
    scene.m_vStageVar.assign(256, 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.v << " op " << c.nCompare << " " << c.c);
        scene.m_vStageVar[0] = c.v;
        cConditionDef cond = Cond(2, 0, c.nCompare, c.c);
        EXPECT_EQ(scene.EvalCondition(cond, nullptr), c.expected);
    }
}

TEST(PlayRules, ConditionSourcesAndListModes) {
    cTestPlayScene scene;
    scene.m_vStageVar.assign(256, 0);
    scene.m_vStageVar[255] = 7;
    // The common variables outlive a scene, so they are copied here and put back at the end of the
    // test.
    std::vector<int32_t> saved = CommonVariables();
    CommonVariables().assign(256, 0);
    CommonVariables()[3] = 2;
    cTestChara t(1, 0, 0, 32, 32, 33, 0);
    t.c.m_vVar[1] = -4;

    // Kind 1 reads a common variable, kind 2 a stage variable and kind 3 a variable of the
    // character passed in. The last one holds because -4 is less than 0.
    cConditionDef common = Cond(1, 3, 0, 2), stage = Cond(2, 255, 0, 7), own = Cond(3, 1, 5, 0);
    EXPECT_EQ(scene.EvalCondition(common, nullptr), 1);
    EXPECT_EQ(scene.EvalCondition(stage, nullptr), 1) << "the last of 256 stage variables";
    EXPECT_EQ(scene.EvalCondition(own, &t.c), 1);
    EXPECT_EQ(scene.EvalCondition(own, nullptr), 0) << "no context character";
    cConditionDef unknown = Cond(9, 0, 0, 0);
    EXPECT_EQ(scene.EvalCondition(unknown, &t.c), 0);

    // The first condition holds, since variable 255 is 7, and the second fails. Mode 0 needs all
    // to hold, mode 1 needs one, and mode 2 gives 0 here.
    std::vector<cConditionDef> holdsAndFails = {Cond(2, 255, 0, 7), Cond(2, 255, 0, 8)};
    std::vector<cConditionDef> none;
    EXPECT_EQ(scene.EvalConditionList(holdsAndFails, 0, nullptr), 0);
    EXPECT_EQ(scene.EvalConditionList(holdsAndFails, 1, nullptr), 1);
    EXPECT_EQ(scene.EvalConditionList(holdsAndFails, 2, nullptr), 0);
    // An empty list holds in mode 0, where nothing fails, and not in mode 1, where nothing holds.
    EXPECT_EQ(scene.EvalConditionList(none, 0, nullptr), 1);
    EXPECT_EQ(scene.EvalConditionList(none, 1, nullptr), 0);
    CommonVariables() = saved;
}

TEST(PlayRules, BlockConditionsLatchInTheirMapCell) {
    for (int bLatchMode : {0, 1}) {
        SCOPED_TRACE(bLatchMode);
        cTestPlayScene scene;
        scene.MakeMap(6, 4);
        scene.m_vStageVar.assign(256, 0);
        cBlockDef& b = scene.Put(2, 1, 1);
        b.m_vCondition = {Cond(2, 0, 0, 1)};
        b.m_bConditionLatch = static_cast<uint8_t>(bLatchMode);
        // This call must come before the variable changes: it shows that a failed condition
        // neither stops anything nor sets the latch.
        EXPECT_EQ(scene.CellStops(scene.Cell(2, 1), 1), 0) << "the condition does not hold yet";
        scene.m_vStageVar[0] = 1;
        EXPECT_EQ(scene.CellStops(scene.Cell(2, 1), 1), 1);
        EXPECT_EQ(g_BlockMap[scene.Cell(2, 1)].m_byLatch, 1) << "latched in every mode";
        scene.m_vStageVar[0] = 0;
        // The latch byte is set in both modes, but it is only consulted when the block asks for
        // it. With the variable back at 0, mode 0 evaluates again and gives 0, while mode 1 still
        // gives 1.
        EXPECT_EQ(scene.CellStops(scene.Cell(2, 1), 1), bLatchMode) << "only the latch mode keeps it";
    }
}

TEST(PlayRules, FlowConditionsLatchInTheRunningFlow) {
    cTestPlayScene scene;
    scene.m_vStageVar.assign(256, 0);
    cFlowDef def;
    def.m_vCondition = {Cond(2, 0, 4, 0)};
    def.m_bConditionLatch = 1;
    cFlow flow;
    flow.m_lpDef = &def;
    cTestChara t(1, 0, 0, 32, 32, 33, 0);
    // The qualified name calls cPlayScene's own check without virtual dispatch. The latch is kept
    // in the running flow and not in its definition.
    EXPECT_EQ(scene.cPlayScene::CheckFlowConditions(flow, t.c), 0);
    scene.m_vStageVar[0] = 1;
    EXPECT_EQ(scene.cPlayScene::CheckFlowConditions(flow, t.c), 1);
    scene.m_vStageVar[0] = 0;
    EXPECT_EQ(scene.cPlayScene::CheckFlowConditions(flow, t.c), 1);
    EXPECT_EQ(flow.m_bCondLatched, 1);
}

TEST(PlayRules, PlayTimeCountsHundredthsAndStops) {
    cTestPlayScene scene;
    std::vector<int32_t> times;
    for (int i = 0; i < 60; ++i) {
        scene.TickPlayTime();
        times.push_back(scene.m_nPlayTime);
    }
    // The time is frames x 100 / 60 rounded down: 1 frame gives 1, 2 give 3, 3 give 5 and 60 give
    // 100.
    EXPECT_EQ(times[0], 1);
    EXPECT_EQ(times[1], 3);
    EXPECT_EQ(times[2], 5);
    EXPECT_EQ(times[59], 100);
    // The next tick makes 359999 frames, which is 599998 hundredths. Frame 360000 would give
    // 600000, but the time stops at 599999, and the tick after that no longer raises the frame
    // count.
    scene.m_nPlayFrames = 359998;
    scene.TickPlayTime();
    EXPECT_EQ(scene.m_nPlayTime, 599998);
    scene.TickPlayTime();
    EXPECT_EQ(scene.m_nPlayTime, 599999);
    scene.TickPlayTime();
    EXPECT_EQ(scene.m_nPlayFrames, 360000) << "no more frames once it stopped";
}

TEST(PlayRules, ATimeLimitCountsASecondPerSixtyFrames) {
    cTestPlayScene scene;
    scene.m_nTime = 3;
    FrameSkipCount(0, 60);
    int nOutAt = 0;
    // Ends at the first time-out, expected at 3 x 60 = 180. The bound of 200 keeps a limit that
    // never runs out from looping forever; nOutAt then stays 0 and the check fails.
    for (int frame = 1; frame <= 200 && !nOutAt; ++frame)
        if (scene.TickTimeLimit(-1)) nOutAt = frame;
    EXPECT_EQ(nOutAt, 180);
    EXPECT_EQ(scene.m_nTime, 0);
    scene.m_nTime = 999;
    FrameSkipCount(0, 60);
    for (int frame = 1; frame <= 60; ++frame) EXPECT_EQ(scene.TickTimeLimit(5), 0);
    EXPECT_EQ(scene.m_nTime, 999) << "capped";
    scene.m_bNoTimeLimit = 1;
    scene.m_nTime = 1;
    // 120 frames are two seconds, enough to use up the 1 that is left if the limit still counted.
    for (int frame = 1; frame <= 120; ++frame) EXPECT_EQ(scene.TickTimeLimit(-1), 0);
    EXPECT_EQ(scene.m_nTime, 1);
}

TEST(PlayRules, ThePauseKeySavesTheState) {
    cTestPlayScene scene;
    scene.m_nState = 2;
    scene.m_nSubState = 1;
    EXPECT_EQ(scene.CheckPauseKey(), 0);
    KeyboardKeyEvent(44, true, false);  // Space
    EXPECT_EQ(scene.CheckPauseKey(), 1);
    // The keyboard state is global, so the key is released again, or later tests would see it held
    // down.
    KeyboardKeyEvent(44, false, false);
    EXPECT_EQ(scene.m_nPausedState, 2);
    EXPECT_EQ(scene.m_nPausedSubState, 1);
}

TEST(PlayRules, AppearanceFollowsTheConditionsOfCharactersAndItems) {
    cTestPlayScene scene;
    scene.m_vStageVar.assign(256, 0);
    scene.m_vGroupSwitch.assign(60, 0);
    scene.m_ScrollX.m_nView = 640;
    scene.m_ScrollY.m_nView = 480;
    cTestChara hero(0, 100, 100, 32, 32, 33, 0);
    scene.m_lpHero = &hero.c;
    for (int i = 0; i < 3; ++i) g_CharaList.emplace_back();
    // The references are taken only after all three characters are in the list. They then differ
    // in one respect each: no condition, a latched condition, or a plain condition at a place out
    // of view.
    auto it = g_CharaList.begin();
    cStageChara& always = *it++;
    cStageChara& latched = *it++;
    cStageChara& plain = *it;
    for (cStageChara* c : {&always, &latched, &plain}) {
        c->m_nHitWidth = c->m_nHitHeight = 32;
        c->m_dX = c->m_dY = 64;
    }
    plain.m_dX = 5000;  // off screen
    latched.m_Def.m_vCondition = {Cond(2, 0, 0, 1)};
    latched.m_Def.m_bConditionLatch = 1;
    plain.m_Def.m_vCondition = {Cond(2, 0, 0, 1)};
    g_ItemList.resize(1);
    cItemObject& item = g_ItemList.front();
    // Kind 3 reads a character's variable; for an item the hero serves as that character, so
    // setting the hero's variable 2 to 7 makes the item appear.
    item.m_Def.m_vCondition = {Cond(3, 2, 0, 7)};  // the hero's own variable
    item.m_nHitWidth = item.m_nHitHeight = 32;

    scene.cPlayScene::UpdateAppearance();
    EXPECT_EQ(always.m_bActive, 1) << "an empty list holds";
    EXPECT_EQ(always.m_bOnScreen, 1);
    EXPECT_EQ(latched.m_bActive, 0);
    EXPECT_EQ(latched.m_bTakesPart, 0);
    EXPECT_EQ(item.m_bActive, 0);
    EXPECT_EQ(hero.c.m_bActive, 1);

    scene.m_vStageVar[0] = 1;
    hero.c.m_vVar[2] = 7;
    scene.cPlayScene::UpdateAppearance();
    EXPECT_EQ(latched.m_bActive, 1);
    EXPECT_EQ(plain.m_bActive, 1);
    // Being active and being on screen are separate results: at x 5000 the character is far
    // outside the 640-dot view, yet its condition holds.
    EXPECT_EQ(plain.m_bOnScreen, 0);
    EXPECT_EQ(item.m_bActive, 1);

    // Taking the condition away again separates the two: the latched character stays, the plain
    // one goes.
    scene.m_vStageVar[0] = 0;
    scene.cPlayScene::UpdateAppearance();
    EXPECT_EQ(latched.m_bActive, 1) << "latched once held";
    EXPECT_EQ(plain.m_bActive, 0);
    EXPECT_EQ(plain.m_bTakesPart, 0);
    g_CharaList.clear();
    g_ItemList.clear();
}

TEST(PlayRules, CharactersAreFoundByIdHeroFirst) {
    cTestPlayScene scene;
    cTestChara hero(0, 0, 0, 32, 32, 33, 0);
    // The hero shares id 4 with the first listed character, so the two lookups of 4 show that the
    // hero is preferred once m_lpHero is set.
    hero.c.m_nId = 4;
    g_CharaList.emplace_back();
    g_CharaList.emplace_back();
    g_CharaList.front().m_nId = 4;
    g_CharaList.back().m_nId = 9;
    EXPECT_EQ(scene.FindCharaById(4), &g_CharaList.front()) << "no hero";
    scene.m_lpHero = &hero.c;
    EXPECT_EQ(scene.FindCharaById(4), &hero.c);
    EXPECT_EQ(scene.FindCharaById(9), &g_CharaList.back());
    EXPECT_EQ(scene.FindCharaById(5), nullptr);
    g_CharaList.clear();
}
