// tests/frontend/world_map_scene_test.cpp
// The world map: the walker's steps against walls, chips and events, stages entered
// through their confirmation or by themselves, the auto-save on return from play, and
// the map surface drawn on both back ends.
#include "frontend/world_map_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/game_fonts.h"
#include "shell/message_boxes.h"
#include "tests/frontend/front_scene_fixture.h"
#include "tests/support/save_failure_watch.h"

namespace {

constexpr const char* kStage = "data\\stg4\\s01-1.stg4";

cWorldMapEvent& AddEvent(int x, int y) {
    g_WorldMap.m_vecEvent.emplace_back();
    cWorldMapEvent& e = g_WorldMap.m_vecEvent.back();
    e.m_nX = x;
    e.m_nY = y;
    return e;
}

// A 30 x 20 map of chip 0 with a blocked chip 1 at (9, 10); a wall at (11, 10); events
// without a current entry at (9, 10) and (11, 12); a stage that bars the way at
// (10, 11) and a cleared one at (10, 9).
class WorldMapScene : public cFrontSceneTest {
protected:
    void SetUp() override {
        cFrontSceneTest::SetUp();
        g_WorldMap.SetDefaults();
        ASSERT_EQ(g_WorldMap.SetSize(30, 20), 1);
        for (cWorldMapChip& chip : g_WorldMap.m_vecChip) chip.m_bBlocked = 0;
        g_WorldMap.m_vecChip[1].m_bBlocked = 1;
        g_WorldMap.m_vecChip[1].m_nGraphic = 1;
        g_WorldMap.m_vecCell[static_cast<size_t>(g_WorldMap.CellIndex(9, 10))] = 1;
        g_WorldMap.m_nBackColour = kBlue;
        g_WorldMap.m_vecEvent.clear();
        AddEvent(11, 10).m_vecEntry[0].m_nKind = 2;
        AddEvent(9, 10).m_vecEntry[0].m_nNeedSwitch = 5;
        AddEvent(11, 12).m_vecEntry[0].m_nNeedSwitch = 5;
        cWorldMapEntry& stage = AddEvent(10, 11).m_vecEntry[0];
        stage.m_nClearSwitch = 10;
        stage.m_strStage = kStage;
        stage.m_strTitle = "AB";
        cWorldMapEntry& cleared = AddEvent(10, 9).m_vecEntry[0];
        cleared.m_nClearSwitch = 11;
        cleared.m_strStage = kStage;
        g_Progress.m_vecSwitch[11] = 1;
        g_SystemData.m_bCarryLives = 0;
        g_SystemData.m_vecStartLives[0] = 4;
    }
    cWorldMapScene& StartAt(int x, int y) {
        g_Progress.m_nMapX = x;
        g_Progress.m_nMapY = y;
        return Start<cWorldMapScene>();
    }
    static int Row() { return g_MenuCursor.m_pCur->nY; }
    static std::pair<int, int> Cell() { return {g_MenuCursor.m_pCur->nX, g_MenuCursor.m_pCur->nY}; }
};

TEST_F(WorldMapScene, StepsFollowWallsChipsAndEvents) {
    struct Case {
        int x, y;
        uint16_t dir;
        int toX, toY;
        int facing;
    };
    const Case cases[] = {
        {10, 10, kDirRight, 10, 10, 0},          // a wall entry on a passable chip
        {10, 10, kDirLeft, 10, 10, 0},           // no current entry: the blocked chip decides
        {12, 12, kDirLeft | kDirUp, 11, 12, 2},  // no current entry on a free chip; diagonal goes across
        {12, 12, kDirUp, 12, 11, 1},             //
        {0, 0, kDirLeft, 0, 0, 2},               // the edge holds the walker
        {29, 19, kDirDown | kDirRight, 29, 19, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dir " << c.dir);
        g_Progress.m_nMapDir = 0;
        auto& scene = StartAt(c.x, c.y);
        ASSERT_TRUE(RunTo(1));
        Frame(c.dir);
        EXPECT_EQ(Cell(), std::make_pair(c.toX, c.toY));
        EXPECT_EQ(g_Progress.m_nMapDir, c.facing);
        EXPECT_EQ(scene.m_nViewX, c.toX - 9);
        EXPECT_EQ(scene.m_nViewY, c.toY - 7);
        EXPECT_EQ(scene.m_nState, 1);
    }
}

TEST_F(WorldMapScene, AStageThatBarsTheWayAsksAtOnceAndGivingUpReturnsTheWalker) {
    WriteStage("data/stg4/s01-1.stg4");
    auto& scene = StartAt(10, 10);
    ASSERT_TRUE(RunTo(1));
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Sounds();
        Frame(kDirDown);
        EXPECT_EQ(scene.m_nState, 2) << "no key needed";
        EXPECT_EQ(std::make_pair(g_Progress.m_nMapX, g_Progress.m_nMapY), std::make_pair(10, 11));
        Frame();
        EXPECT_EQ(Sounds(), std::vector<int>{1});
        EXPECT_EQ(Row(), 1) << "on the line that gives up";
        Press(0, kButtonCancel);
        EXPECT_EQ(Sounds(), std::vector<int>{2});
        EXPECT_EQ(scene.m_nState, 1);
        EXPECT_EQ(Cell(), std::make_pair(10, 10));
        EXPECT_EQ(g_MenuCursor.m_vStack.size(), 1u) << "refusals leave no levels behind";
        EXPECT_EQ(scene.m_nViewY, 3);
    }
    Frame(kDirDown);
    Frame();
    Press(kDirUp);
    Frame(0, kButtonDecide);
    EXPECT_EQ(scene.m_nState, 3);
    EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_PLAY);
    EXPECT_EQ(g_Progress.m_nStageNo, 10);
    EXPECT_EQ(g_Progress.m_nStagePart, 1);
    EXPECT_EQ(g_Progress.m_nStartLives, 4);
    EXPECT_EQ(g_Progress.m_strStagePath, "data\\stg4\\s01.");
    EXPECT_EQ(g_Progress.m_lpMapEntry, &g_WorldMap.m_vecEvent[3].m_vecEntry[0]);
    EXPECT_EQ(std::make_pair(g_Progress.m_nRetreatX, g_Progress.m_nRetreatY), std::make_pair(10, 10));
    for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_PLAY; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_PLAY);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_WORLDMAP);
}

TEST_F(WorldMapScene, AClearedStageIsEnteredAgainOnlyWhenReplayable) {
    WriteStage("data/stg4/s01-1.stg4");
    for (int replayable : {0, 1}) {
        SCOPED_TRACE(replayable);
        g_WorldMap.m_vecEvent[4].m_vecEntry[0].m_bReplayable = replayable;
        auto& scene = StartAt(10, 9);
        ASSERT_TRUE(RunTo(1));
        Sounds();
        Press(0, kButtonDecide);
        EXPECT_EQ(scene.m_nState, replayable ? 2 : 1);
        EXPECT_EQ(Sounds(), replayable ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(WorldMapScene, AStageThatBarsTheWayStartsByItselfExceptAfterTheMenu) {
    WriteStage("data/stg4/s01-1.stg4");
    struct Case {
        int prevScene;
        int retreat;
        int state;  // once the fade in ended
        std::pair<int, int> cell;
    };
    const Case cases[] = {
        {SCENE_PLAY, 0, 3, {10, 11}},
        {SCENE_TITLE, 0, 3, {10, 11}},
        {SCENE_MAPMENU, 0, 1, {10, 11}},
        {SCENE_PLAY, 1, 1, {3, 4}},  // given up in play: back on the cell it came from
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prevScene * 10 + c.retreat);
        g_SceneManager.m_nPrevScene = c.prevScene;
        g_SceneManager.m_nNextScene = -1;
        g_Progress.m_bRetreat = c.retreat;
        g_Progress.m_nRetreatX = 3;
        g_Progress.m_nRetreatY = 4;
        auto& scene = StartAt(10, 11);
        Frame();
        Frame();
        EXPECT_EQ(scene.m_nState, c.state);
        EXPECT_EQ(Cell(), c.cell);
        EXPECT_EQ(scene.m_nViewX, c.cell.first - 9);
        EXPECT_EQ(scene.m_nViewY, c.cell.second - 7);
        EXPECT_EQ(g_Progress.m_bRetreat, 0);
        if (c.state == 3) {
            EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_PLAY);
        }
    }
}

TEST_F(WorldMapScene, AStageThatStartsByItselfAndFailsShowsOneBox) {
    g_SceneManager.m_nPrevScene = SCENE_PLAY;
    StartAt(10, 11);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(frontfix::g_Boxes.size(), 1u);
    EXPECT_EQ(m_nCloses, 1);
}

// A damaged stage entered from the map: its boxes, the loader's naming the file and the
// map's, leave their texts in the report log, also in full screen, where the graphics
// library shows them.
TEST_F(WorldMapScene, ADamagedStageLeavesItsBoxesInTheReportLog) {
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage());
    tail.trailer = 5;
    ASSERT_TRUE(
        stagefix::StageFile(753, stagefix::SettingsImage(753), tail).WriteTo("data/stg4/s01-1.stg4_753"));
    SetFullScreenBox([](const char* text, const char*, UINT) {
        frontfix::g_Boxes.push_back(text);
        return IDOK;
    });
    StartAt(10, 10);
    ASSERT_TRUE(RunTo(1));
    Frame(kDirDown);
    Frame();
    SetFullScreenBox(nullptr);
    ASSERT_EQ(frontfix::g_Boxes.size(), 2u);
    EXPECT_NE(frontfix::g_Boxes[0].find("data\\stg4\\s01-1.stg4_753"), std::string::npos);
    const std::string log = ReportLogText();
    for (const std::string& box : frontfix::g_Boxes)
        EXPECT_NE(log.find(box + "\r\n"), std::string::npos) << box;
}

TEST_F(WorldMapScene, ReturnFromPlaySavesIntoTheChosenSlotOnly) {
    struct Case {
        int slot;
        int prevScene;
        bool saved;
    };
    const Case cases[] = {{3, SCENE_PLAY, true}, {3, SCENE_MAPMENU, false}, {150, SCENE_PLAY, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot * 10 + c.prevScene);
        std::filesystem::remove("user_data/story/Story04.dat");
        g_Progress.m_bAutoSave = 1;
        g_Progress.m_nSlot = c.slot;
        g_SceneManager.m_nPrevScene = c.prevScene;
        StartAt(10, 10);
        Frame();
        EXPECT_EQ(std::filesystem::exists("user_data/story/Story04.dat"), c.saved);
        EXPECT_EQ(m_nCloses, 0);
    }
}

TEST_F(WorldMapScene, AnAutoSaveThatFailsIsToldOnceAndTheMapGoesOn) {
    std::filesystem::create_directories("user_data/story/Story04.dat");
    g_Progress.m_bAutoSave = 1;
    g_Progress.m_nSlot = 3;
    g_SceneManager.m_nPrevScene = SCENE_PLAY;
    StartAt(10, 10);
    ASSERT_TRUE(RunTo(1));
    const std::string told = cSaveFailureWatch::Told("user_data\\story\\Story04.dat");
    EXPECT_EQ(frontfix::g_Boxes, std::vector<std::string>{told});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
    EXPECT_FALSE(g_SaveSlots[3].m_bPresent);
    EXPECT_EQ(g_Progress.m_nSlot, 3);
    EXPECT_EQ(g_Progress.m_bAutoSave, 1);
    EXPECT_EQ(m_nCloses, 0);
}

// C shows or hides the board and V steps its genre once a press, however long the key is
// held: with the walker on a stage, and in the box that asks whether to enter it.
TEST_F(WorldMapScene, TheRankingKeysActOncePerPressWithTheWalkerOnAStage) {
    WriteStage("data/stg4/s01-1.stg4");
    EnableRanking(0);
    for (bool bBox : {false, true}) {
        SCOPED_TRACE(bBox ? "in the box" : "on the stage");
        auto& scene = StartAt(10, bBox ? 10 : 9);
        ASSERT_TRUE(RunTo(1));
        if (bBox) {
            Frame(kDirDown);
            Frame();
            ASSERT_EQ(scene.m_nState, 2);
        }
        ExpectRankingKeysActOncePerPress();
    }
}

class WorldMapDrawing : public WorldMapScene, public ::testing::WithParamInterface<int> {
protected:
    cGraphicsMode Mode() const override { return kAllModes[GetParam()]; }
};

TEST_P(WorldMapDrawing, ChipsEventsAndTheWalkerStandWhereTheViewPutsThem) {
    struct Probe {
        int cellX, cellY;
        int colour;
    };
    const Probe probes[] = {
        {3, 3, kRed},      // chip graphic 0
        {9, 10, kBlue},    // chip graphic 1
        {11, 12, kRed},    // an event without a current entry shows its chip
        {10, 11, kWhite},  // a stage not cleared
        {10, 9, kBlack},   // a cleared stage
        {11, 10, kBlack},  // the wall: its clear switch 0 is always on
        {10, 10, kGreen},  // the walker
        {-1, 5, kBlue},    // outside the map: the back colour
    };
    StartAt(10, 10);
    ASSERT_TRUE(RunTo(1));
    Frame();
    const std::vector<uint32_t> p = Picture();
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.cellX << "," << probe.cellY);
        const int x = (probe.cellX - 1) * 32, y = (probe.cellY - 3) * 32;
        if (x < 0) {
            continue;
        }
        EXPECT_EQ(Pixel(p, x + 5, y + 5), kColours[probe.colour]);
        EXPECT_EQ(Pixel(p, x + 27, y + 27), kColours[probe.colour]);
    }
    // Near the map's corner the view starts outside it.
    StartAt(1, 1);
    ASSERT_TRUE(RunTo(1));
    Frame();
    const std::vector<uint32_t> corner = Picture();
    EXPECT_EQ(Pixel(corner, 5, 5), kColours[kBlue]);
    EXPECT_EQ(Pixel(corner, 8 * 32 + 5, 6 * 32 + 5), kColours[kRed]) << "cell (0, 0)";
}

TEST_P(WorldMapDrawing, LivesStandInABoxAtTheRightEdge) {
    const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
    constexpr int kFrame = 240;
    g_Palette[kFrame] = PALETTEENTRY{255, 128, 0, 0};
    g_ScreenPalette[kFrame] = g_Palette[kFrame];
    ASSERT_EQ(g_Font[1].Create(kGothic, 0, 16, 16, 16, kWhite, nullptr, 1, kFrame, nullptr, 0), 1);
    struct Case {
        int lives, x, width;
    };
    for (const Case c : {Case{kUnlimitedLives, 589, 32}, Case{12345, 525, 96}, Case{7, 589, 32}}) {
        SCOPED_TRACE(c.lives);
        g_Progress.m_nLives = c.lives;
        StartAt(10, 10);
        ASSERT_TRUE(RunTo(1));
        Frame();
        const std::vector<uint32_t> p = Picture();
        const uint32_t frame = 0xFF8000;
        // The frame lies one dot around the box.
        EXPECT_EQ(Pixel(p, c.x - 1, 26), frame);
        EXPECT_NE(Pixel(p, c.x - 2, 26), frame);
        EXPECT_EQ(Pixel(p, c.x + c.width, 26), frame);
        EXPECT_NE(Pixel(p, c.x + c.width + 1, 26), frame);
        EXPECT_EQ(Pixel(p, c.x + 4, 16), frame);
        EXPECT_EQ(Pixel(p, c.x + 4, 37), frame);
        EXPECT_EQ(Pixel(p, c.x + 4, 22), kColours[kGreen]) << "the lives icon";
    }
    g_Font[1].Release();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, WorldMapDrawing, ::testing::Values(2, 7),
                         [](const auto& info) { return std::string(info.param == 2 ? "D3D32" : "DD32"); });

}  // namespace
