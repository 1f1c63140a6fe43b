// tests/frontend/stage_select_scene_test.cpp
// The stage select: the rows open, the page jumps, the row kept between visits, and a
// chosen row's stage loaded into play.
#include "frontend/stage_select_scene.h"

#include <gtest/gtest.h>

#include "tests/frontend/front_scene_fixture.h"

namespace {

using StageSelectScene = cFrontSceneTest;

TEST_F(StageSelectScene, StageFilesAreNumberedFromOne) {
    // The number is padded to two digits and grows when it needs more: 1 gives c01 and 100 gives
    // c100.
    EXPECT_EQ(cStageSelectScene::StageFileName(1), "data\\stg4\\c01-1.stg4");
    EXPECT_EQ(cStageSelectScene::StageFileName(25), "data\\stg4\\c25-1.stg4");
    EXPECT_EQ(cStageSelectScene::StageFileName(100), "data\\stg4\\c100-1.stg4");
}

TEST_F(StageSelectScene, OpenRowsFollowTheChallengeSaveUnlessAllAreOpen) {
    struct Case {
        int allOpen, stageCount, challengeOpen, count, rows;
    };
    // The count is challengeOpen, or stageCount when all are open, and at most ten rows show at
    // once. With 12 open, count is 12 and rows 10; with all 25 open, challengeOpen 1 is ignored.
    for (const Case c :
         {Case{0, 40, 1, 1, 1}, Case{0, 40, 12, 12, 10}, Case{1, 25, 1, 25, 10}, Case{0, 40, 0, 0, 0}}) {
        SCOPED_TRACE(c.count);
        g_SystemData.m_bAllStagesOpen = c.allOpen;
        g_SystemData.m_nStageCount = c.stageCount;
        g_Progress.m_nChallengeOpen = c.challengeOpen;
        auto& scene = Start<cStageSelectScene>();
        ASSERT_TRUE(RunTo(1));
        Frame();
        EXPECT_EQ(scene.m_nCount, c.count);
        EXPECT_EQ(scene.m_nRows, c.rows);
    }
}

TEST_F(StageSelectScene, PagesJumpNineRowsAndTheLastShowsSixteenToTwentyFive) {
    g_SystemData.m_bAllStagesOpen = 1;
    g_SystemData.m_nStageCount = 25;
    auto& scene = Start<cStageSelectScene>();
    ASSERT_TRUE(RunTo(1));
    Press(kDirRight);
    // Rows count from 0 and stages from 1, so row 9 selects stage 10.
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 9);
    EXPECT_EQ(scene.m_nTop, 9);
    EXPECT_EQ(g_Progress.m_strStagePath, "data\\stg4\\c10.") << "the row's stage is selected";
    Press(kDirRight);
    // The top stops at 25 - 10 = 15, which keeps the last page full with stages 16 to 25.
    EXPECT_EQ(scene.m_nTop, 15);
    EXPECT_EQ(scene.m_nRows, 10);
    Press(kDirRight);
    // A third jump from row 18 would reach 27, so the cursor stops on the last row, 24.
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 24);
}

TEST_F(StageSelectScene, BackFromPlayTheRowAndPageAreKept) {
    g_SystemData.m_bAllStagesOpen = 1;
    // Entry 0 keeps the row and entry 1 the top of the page. Row 12 with top 8 is the fifth row
    // shown, and its stage is 13.
    g_SceneManager.m_nSelectPos[0] = 12;
    g_SceneManager.m_nSelectPos[1] = 8;
    auto& scene = Start<cStageSelectScene>();
    Frame();
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 12);
    EXPECT_EQ(scene.m_nTop, 8);
    EXPECT_EQ(g_Progress.m_strStagePath, "data\\stg4\\c13.");
}

// C shows or hides the board and V steps its genre once a press, however long the key is
// held.
TEST_F(StageSelectScene, TheRankingKeysActOncePerPress) {
    g_SystemData.m_bAllStagesOpen = 1;
    g_SceneManager.m_nPlayMode = 1;  // the challenge, whose rankings the stage select shows
    EnableRanking(1);
    Start<cStageSelectScene>();
    ASSERT_TRUE(RunTo(1));
    ExpectRankingKeysActOncePerPress();
}

TEST_F(StageSelectScene, DecideLoadsTheRowsStageOrRefuses) {
    // Only stage 3 gets a file, so row 2 can load while row 0 has nothing to open.
    WriteStage("data/stg4/c03-1.stg4");
    g_SystemData.m_bAllStagesOpen = 1;
    g_SystemData.m_vecInfiniteLives[1] = 0;
    g_SystemData.m_vecStartLives[1] = 4;
    struct Case {
        int allOpen, challengeOpen, row, sound, boxes, state;
    };
    // Sound 1 goes with an accepted choice and 3 with a refusal. State 2 means the scene is
    // leaving, 1 that it stays on the list. Only the missing file brings up a box; an empty list
    // is refused by sound alone.
    const Case cases[] = {
        {1, 1, 2, 1, 0, 2},  // loaded
        {1, 1, 0, 3, 1, 1},  // no such file
        {0, 0, 0, 3, 0, 1},  // no row to choose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.allOpen);
        g_SystemData.m_bAllStagesOpen = c.allOpen;
        g_Progress.m_nChallengeOpen = c.challengeOpen;
        g_SceneManager.m_nSelectPos[0] = c.row;
        g_SceneManager.m_nSelectPos[1] = 0;
        g_SceneManager.m_nNextScene = -1;
        frontfix::g_Boxes.clear();
        auto& scene = Start<cStageSelectScene>();
        ASSERT_TRUE(RunTo(1));
        // Reading the sounds also empties the record, so the next check sees only what the decide
        // caused.
        Sounds();
        Frame(0, kButtonDecide);
        EXPECT_EQ(Sounds(), std::vector<int>{c.sound});
        EXPECT_EQ(frontfix::g_Boxes.size(), static_cast<size_t>(c.boxes));
        EXPECT_EQ(scene.m_nState, c.state);
    }
    // Every case starts with -1 here, and the refused last one must leave it so.
    EXPECT_EQ(g_SceneManager.m_nNextScene, -1);
    g_SceneManager.m_nSelectPos[0] = 0;
    g_SystemData.m_bAllStagesOpen = 1;
    Start<cStageSelectScene>();
    ASSERT_TRUE(RunTo(1));
    // The cursor starts on row 0 and is moved by key, so the row of 2 found in m_nSelectPos
    // afterwards was stored by the scene.
    Press(kDirDown);
    Press(kDirDown);
    Frame(0, kButtonDecide);
    EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_PLAY);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGESELECT);
    EXPECT_EQ(g_Progress.m_nStageNo, 3);
    EXPECT_EQ(g_Progress.m_nStagePart, 1);
    EXPECT_EQ(g_Progress.m_nStartLives, 4);
    // The life being played is already taken off the stock: 4 at the start leave 3.
    EXPECT_EQ(g_Progress.m_nLives, 3);
    EXPECT_EQ(g_Progress.m_bSeriesStart, 1);
    EXPECT_EQ(g_Progress.m_strStagePath, "data\\stg4\\c03.");
    EXPECT_EQ(g_SceneManager.m_nSelectPos[0], 2);
    EXPECT_EQ(g_SceneManager.m_nSelectPos[1], 0);
}

TEST_F(StageSelectScene, CancelGoesBackToTheTitle) {
    Start<cStageSelectScene>();
    ASSERT_TRUE(RunTo(1));
    Sounds();
    Frame(0, kButtonCancel);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    // The wait is bounded, so a scene that never hands over makes the test fail instead of hang.
    for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_TITLE; ++i) Frame();
    // With -1 set here, the check below passes only if a later frame sets the title scene, not
    // because the value already stood there.
    g_SceneManager.m_nScene = -1;
    for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_TITLE; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGESELECT);
}

class StageSelectDrawing : public cFrontSceneTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is an index into kAllModes, so each test of this suite runs once for each mode
    // listed at the instantiation.
    cGraphicsMode Mode() const override { return kAllModes[GetParam()]; }
};

TEST_P(StageSelectDrawing, ClearedRowsShowTheirSignAfterTheStageWord) {
    g_SystemData.m_bAllStagesOpen = 1;
    g_SystemData.m_nStageCount = 5;
    g_Progress.m_vecChallenge.assign(5, cChallengeResult());
    g_Progress.m_vecChallenge[0].m_bCleared = 1;
    g_Progress.m_vecChallenge[2].m_bCleared = 1;
    Start<cStageSelectScene>();
    ASSERT_TRUE(RunTo(1));
    // The cursor moves to row 1, which is not cleared, so the cursor and the signs are tested on
    // different rows.
    Press(kDirDown);
    const std::vector<uint32_t> p = Picture();
    // The sign stands 32 x (characters of the stage word + 4) from the left: "ワールド" has four.
    const bool signs[] = {true, false, true, false, false};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // The sign's left edge is 32 x (4 + 4) = 256. Rows start at 160 and are 32 high, and the
        // added 5 samples a dot inside the cell: row 2 is read at y = 160 + 64 + 5 = 229.
        EXPECT_EQ(Pixel(p, 256 + 5, 160 + 32 * row + 5) == kColours[kGreen], signs[row]);
        EXPECT_EQ(Pixel(p, 32 + 5, 160 + 32 * row + 5) == kColours[kGreen], row == 1) << "the cursor";
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, StageSelectDrawing, ::testing::Values(2, 7),
                         [](const auto& info) { return std::string(info.param == 2 ? "D3D32" : "DD32"); });

}  // namespace
