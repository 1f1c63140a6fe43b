// tests/objects/stage_commands_test.cpp
#include "objects/stage_commands.h"

#include <gtest/gtest.h>

#include "content/command_def.h"
#include "content/ed_move.h"
#include "content/palette.h"
#include "objects/command_dispatch.h"
#include "objects/hero.h"
#include "records/progress_state.h"
#include "records/project_switches.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

// The progress words the stage clear writes, restored afterwards.
struct SavedProgress {
    // Copies the current values through the pointers from Words(), so the test may overwrite the
    // progress words freely after this object exists. It has to be declared before the first write
    // to them.
    SavedProgress() {
        const cProgressWords w = ProgressWords();
        for (int32_t* p : Words()) saved.push_back(*p);
        (void)w;
    }
    // Restores by position: the n-th saved value goes back to the n-th pointer, which relies on
    // Words() giving the same pointers in the same order both times. As a destructor it also runs
    // when an ASSERT leaves the test early.
    ~SavedProgress() {
        size_t i = 0;
        for (int32_t* p : Words()) *p = saved[i++];
    }
    // A progress word not listed here is neither saved nor restored, so its value would carry over
    // into later tests.
    static std::vector<int32_t*> Words() {
        const cProgressWords w = ProgressWords();
        return {w.lpStagePart,     w.lpMapX,     w.lpMapY,     w.lpMapStep,
                w.lpStartOverride, w.lpStartCol, w.lpStartRow, w.lpStartDir};
    }
    std::vector<int32_t> saved;
};

}  // namespace

// The first parameter selects the kind of next stage: 0 goes on from the current part (4 + 1 = 5),
// 2 goes by path and 3 gives kind 0.
TEST(StageCommands, StageClearChoosesTheNextStageAndWritesTheProgressWords) {
    Stage s;
    SavedProgress progress;
    const cProgressWords w = ProgressWords();
    *w.lpStagePart = 4;
    cHero hero;
    hero.m_nDir = 1;
    s.scene.m_lpHero = &hero;

    // 9999 is a map column past the right edge, and the final 2 is a direction setting, not a
    // direction: the hero's m_nDir of 1 is what gets stored.
    cCommandDef next = CmdWith(CMD_STAGE_CLEAR, {0, 0, 1, 9999, 0, 1, 7, 8, 2});
    EXPECT_EQ(CmdStageClear(&s.chara, &next, 0), 1);
    EXPECT_EQ(s.scene.m_nNextStageKind, 5);
    // The column is limited to the last one of the map, so a map 100 wide would give 99. The min
    // keeps the expectation right for whatever width is loaded.
    EXPECT_EQ(*w.lpMapX, std::min(9999, w.nMapWidth - 1));
    EXPECT_EQ(*w.lpMapStep, 0);
    EXPECT_EQ(*w.lpStartOverride, 1);
    EXPECT_EQ(*w.lpStartCol, 7);
    EXPECT_EQ(*w.lpStartRow, 8);
    EXPECT_EQ(*w.lpStartDir, 1);  // the hero's facing at the clear

    // The letters after the dot are cut off and the dot stays, and the shortened text is written
    // back into the command itself. The second pass therefore starts from "stage\Cave." and must
    // leave it alone.
    cCommandDef byPath = CmdWith(CMD_STAGE_CLEAR, {2});
    byPath.m_strText = "stage\\Cave.stg";
    for (int i = 0; i < 2; ++i) {  // a second run yields the same name
        EXPECT_EQ(CmdStageClear(&s.chara, &byPath, 0), 1);
        EXPECT_EQ(byPath.m_strText, "stage\\Cave.");
        EXPECT_EQ(s.scene.m_strNextStage, "stage\\Cave.");
        EXPECT_EQ(s.scene.m_nNextStageKind, 4);
        EXPECT_EQ(*w.lpStartOverride, 0);
    }
    // An empty path must overwrite the name left by the loop; otherwise the scene would still
    // point at "stage\Cave.".
    byPath.m_strText.clear();
    EXPECT_EQ(CmdStageClear(&s.chara, &byPath, 0), 1);  // reported, and cleared all the same
    EXPECT_EQ(s.scene.m_strNextStage, "");

    // Through the character table the result becomes the scene's end request.
    cCommandInstance inst;
    // The earlier calls only looked at the return value of 1; here the handler from the table has
    // to store it in m_nEndRequest.
    cCommandDef world = CmdWith(CMD_STAGE_CLEAR, {3});
    inst.m_lpCmd = &world;
    CharaCommandHandlers[CMD_STAGE_CLEAR](&s.chara, &inst);
    EXPECT_EQ(s.scene.m_nEndRequest, 1);
    EXPECT_EQ(s.scene.m_nNextStageKind, 0);
}

// A course entered from the world map's entry with clear switch 1, in its second part:
// the next stage is part 3 (none in a two-part course, which then ends), never the
// entry's switch + 1 that would start part 2 again.
TEST(StageCommands, TheNextStageFollowsThePartOfTheCourseNotTheStageIndex) {
    Stage s;
    SavedProgress progress;
    // SavedProgress does not list the stage number, so it is kept by hand. The checks below are
    // EXPECTs, which go on after a failure, so the last line still puts it back.
    const int32_t nStageNo = g_Progress.m_nStageNo;
    g_Progress.m_nStageNo = 1;
    g_Progress.m_nStagePart = 2;

    cCommandDef next = CmdWith(CMD_STAGE_CLEAR, {0});
    EXPECT_EQ(CmdStageClear(&s.chara, &next, 0), 1);
    EXPECT_EQ(s.scene.m_nNextStageKind, 3);
    cCommandDef byPath = CmdWith(CMD_STAGE_CLEAR, {2});
    byPath.m_strText = "stage\\Cave.stg";
    EXPECT_EQ(CmdStageClear(&s.chara, &byPath, 0), 1);
    // Going by path keeps the current part, 2 here, just as part 4 gave 4 in the test above.
    EXPECT_EQ(s.scene.m_nNextStageKind, 2);
    g_Progress.m_nStageNo = nStageNo;
}

TEST(StageCommands, AWarpIntoABlockedPlaceLeavesTheCharacterWhereItWas) {
    Stage s;
    s.chara.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
    s.chara.m_dX = 320;
    s.chara.m_dY = 320;
    cCommandDef warp = Cmd(CMD_WARP);
    warp.m_spMove = boost::shared_ptr<cEdMove>(new cEdMove);
    cEdMove& move = *warp.m_spMove;
    // Spec 2 moves by target column and dots: 2 x 32 + 4 = 68, subtracted because the move is
    // mirrored.
    move.m_bySpec = 2;
    move.m_byCoordKind = 0;  // relative, mirrored for a character facing right
    move.m_nTargetCol = 2;
    move.m_nTargetDotX = 4;
    move.m_bMirrorX = 1;
    CmdWarp(&s.chara, &warp, 0);
    EXPECT_EQ(s.chara.m_dX, 320 - 68);

    // An accepted warp would take the character another 68 to the left, to 184. Staying at 252
    // shows that the move was refused as a whole.
    s.scene.m_bBlocked = 1;
    CmdWarp(&s.chara, &warp, 0);
    EXPECT_EQ(s.chara.m_dX, 320 - 68);
    EXPECT_EQ(s.chara.m_dY, 320);
    s.scene.m_bBlocked = 0;

    move.m_byCoordKind = 1;  // absolute: no mirroring
    CmdWarp(&s.chara, &warp, 0);
    // A second character of the same size, put at column 2 directly, supplies the expected
    // position. The 4 dots are added to it although m_bMirrorX is still 1.
    cChara placed;
    placed.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
    placed.PlaceAtColumn(2);
    EXPECT_EQ(s.chara.m_dX, placed.m_dX + 4);

    // Spec 0 moves by direction and distance, 3 x 16 = 48. The target column, dots and mirror flag
    // are still set from before and must not count.
    move.m_bySpec = 0;  // 3 half blocks to the left
    move.m_byDirection = 2;
    move.m_nDistance = 3;
    s.chara.m_dX = 320;
    CmdWarp(&s.chara, &warp, 0);
    EXPECT_EQ(s.chara.m_dX, 320 - 48);
}

// A target link has two ends, m_lpTarget here and m_vTargetedBy on the target, and clearing or
// setting it must change both.
TEST(StageCommands, SetTargetWithNoCandidateClearsOrKeepsTheTarget) {
    Stage s;
    cChara old;
    s.chara.m_lpTarget = &old;
    old.m_vTargetedBy.push_back(&s.chara);
    cCommandDef keep = CmdWith(21, {2, 0, 1, 0});
    // Parameter 14 decides what happens when no candidate is found: 1 keeps the old target, 0
    // drops it. The list has to be lengthened to 15 before that index exists.
    keep.m_vParam.resize(15, 0);
    keep.m_vParam[14] = 1;
    CmdSetTarget(&s.chara, &keep, 0);
    EXPECT_EQ(s.chara.m_lpTarget, &old);
    keep.m_vParam[14] = 0;
    CmdSetTarget(&s.chara, &keep, 0);
    EXPECT_EQ(s.chara.m_lpTarget, nullptr);
    EXPECT_TRUE(old.m_vTargetedBy.empty());

    cChara near, far;
    near.m_bActive = far.m_bActive = 1;
    near.m_rcScreen[0] = 40;
    far.m_rcScreen[0] = 400;
    // The nearer character sits in the later group, so taking the first one found would wrongly
    // pick far.
    s.scene.m_vCharaGroup[2] = {&far};
    s.scene.m_vCharaGroup[5] = {&near};
    keep.m_vParam[3] = 1;  // the whole range
    CmdSetTarget(&s.chara, &keep, 0);
    EXPECT_EQ(s.chara.m_lpTarget, &near);
    ASSERT_EQ(near.m_vTargetedBy.size(), 1u);
    // near and far are declared after s and destroyed before it, so the pointers to them are taken
    // out of the character and the scene first.
    s.chara.m_lpTarget = nullptr;
    near.m_vTargetedBy.clear();
    s.scene.m_vCharaGroup[2].clear();
    s.scene.m_vCharaGroup[5].clear();
}

TEST(StageCommands, SwitchStatusesAndVanish) {
    Stage s;
    s.chara.m_nSide = 1;
    // The first value picks what is switched (0 the character, 2 the scene's scrolling), the
    // second the switch, and the third its new state.
    cCommandDef fly = CmdWith(23, {0, 3, 1});
    CmdStatusOperation2(&s.chara, &fly, 0);
    EXPECT_EQ(s.chara.m_bFloat, 0);  // only the hero flies this way
    cCommandDef sync = CmdWith(23, {0, 6, 1});
    CmdStatusOperation2(&s.chara, &sync, 0);
    EXPECT_EQ(s.chara.m_bFollowScroll, 1);
    cCommandDef scroll = CmdWith(23, {2, 0, 1});
    CmdStatusOperation2(&s.chara, &scroll, 0);
    EXPECT_EQ(s.scene.m_ScrollX.m_bAuto, 1);
    // g_Stage is global and outlives the test, so the switch is set back for the tests that
    // follow.
    g_Stage.m_bAutoScrollX = 0;

    cChara hero, other;
    hero.m_nSide = 0;
    hero.m_nHp = other.m_nHp = 5;
    other.m_nSide = 1;
    hero.m_bActive = other.m_bActive = 1;
    hero.m_bOnScreen = 1;
    s.scene.m_vCharaGroup[1] = {&hero, &other};
    s.scene.m_lpActor = &other;
    // Side decides how a character goes: the one on side 0 loses its HP, the one on side 1 gets
    // m_bVanish.
    cCommandDef vanish = CmdWith(24, {0, 1, 0});
    CmdVanish(&s.chara, &vanish, 0);
    EXPECT_EQ(hero.m_nHp, 0);
    EXPECT_EQ(other.m_bVanish, 0);  // off screen
    EXPECT_EQ(s.scene.m_bCheckStatus, 1);
    // With the third value at 1, being off screen no longer spares a character.
    vanish.m_vParam[2] = 1;
    CmdVanish(&s.chara, &vanish, 0);
    EXPECT_EQ(other.m_bVanish, 1);
    s.scene.m_vCharaGroup[1].clear();
}

TEST(StageCommands, GetItemRunsTheItemOnTheHeroAndAnItemGettingItselfEnds) {
    Stage s;
    // The palette is global, so a full copy is kept and written back at the end.
    const cPalette saved = g_CommonPalette;
    g_CommonPalette = cPalette();
    g_CommonPalette.m_vItem.resize(2);
    cCommandDef getSelf = CmdWith(25, {0, 1});
    getSelf.m_bSystemCommand = 1;
    // The system number is the character command number less 15, so 25 becomes 10.
    getSelf.m_byType = 25 - 15;
    cCommandDef clear = CmdWith(0, {});
    clear.m_bSystemCommand = 1;
    clear.m_byType = SYSCMD_STAGE_CLEAR;
    clear.m_vParam.assign(9, 0);
    clear.m_vParam[0] = 3;
    // Item 1 first gets item 1 again, then clears the stage. The inner get has to end without
    // running the list once more, or the clear would never be reached.
    g_CommonPalette.m_vItem[1].m_vCommand = {getSelf, clear};
    cHero hero;
    hero.m_nHp = 3;
    s.scene.m_lpHero = &hero;

    cCommandDef get = CmdWith(25, {0, 1});
    CmdGetItem(&s.chara, &get, 0);  // run by another character: applied to the hero
    // Only the item's second command requests an end, so this also proves that the list went on
    // after the self-get.
    EXPECT_EQ(s.scene.m_nEndRequest, 1);
    EXPECT_EQ(s.scene.m_nNextStageKind, 0);
    g_CommonPalette = saved;
}

TEST(StageCommands, ArrangeQueuesForTheFlowOrTheHero) {
    Stage s;
    cHero hero;
    s.scene.m_lpHero = &hero;
    cFlow flow;
    s.scene.m_lpFlow = &flow;
    cCommandDef arrange = CmdWith(CMD_ARRANGE, {11, 2, 0, 0, 3});
    CmdArrange(&s.chara, &arrange, 0);
    // An ASSERT, because front() on an empty list below would be undefined.
    ASSERT_EQ(flow.m_lstParamChange.size(), 1u);
    EXPECT_EQ(flow.m_lstParamChange.front()[4], 3);
    // The same command marked as a system command goes to the hero's list instead, and the flow's
    // queue must stay at one entry.
    arrange.m_bSystemCommand = 1;
    CmdArrange(&s.chara, &arrange, 0);
    EXPECT_EQ(hero.m_lParamChange.size(), 1u);
    EXPECT_EQ(flow.m_lstParamChange.size(), 1u);

    cCommandDef wait = CmdWith(CMD_GAME_WAIT, {0});
    CmdGameWait(&s.chara, &wait, 0);
    EXPECT_EQ(s.scene.m_vCalls.back(), "RunGameWait 0");
}
