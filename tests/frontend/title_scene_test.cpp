// tests/frontend/title_scene_test.cpp
// The front-end frame and the title: the scene types made, the visible items, each
// item's start of a game, the continue list, and the menu drawn as words or as bands
// of the menu picture.
#include "frontend/title_scene.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "frontend/option_scene.h"
#include "frontend/stage_select_scene.h"
#include "frontend/world_map_menu_scene.h"
#include "frontend/world_map_scene.h"
#include "graphics/device_restore.h"
#include "tests/frontend/front_scene_fixture.h"

namespace {

using TitleScene = cFrontSceneTest;

// The menu picture "bmp\GameMode.bmp": band k is red, green or blue by k mod 3.
void WriteMenuPicture(int width, int bands) {
    // The sheet is made of cells 32 dots wide, so width should be a multiple of 32. Adding r % 3
    // to kRed relies on red, green and blue standing next to each other in that order.
    ASSERT_TRUE(frontfix::WriteSheet(
        "bmp/GameMode.bmp", frontfix::CellSheet(width / 32, bands, [](int, int r) { return kRed + r % 3; })));
}

TEST_F(TitleScene, EachFrontEndTypeMakesItsScene) {
    // The factories are registered globally, so the loop at the end of the test takes them out
    // again.
    RegisterFrontScenes();
    struct Case {
        int type;
        // A type_info cannot be copied, but the objects that typeid refers to last until the
        // program ends, so a reference is enough.
        const std::type_info& kind;
    };
    const Case cases[] = {{SCENE_TITLE, typeid(cTitleScene)},
                          {SCENE_WORLDMAP, typeid(cWorldMapScene)},
                          {SCENE_MAPMENU, typeid(cWorldMapMenuScene)},
                          {SCENE_STAGESELECT, typeid(cStageSelectScene)},
                          {SCENE_OPTION, typeid(cOptionScene)}};
    {
        // The manager has its own block, so it is destroyed together with its scope before the
        // factories are taken away.
        cSceneManager manager;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            manager.SwitchScene(c.type);
            cSceneBase* scene = manager.SceneOf(c.type);
            ASSERT_NE(scene, nullptr);
            // Applied to the dereferenced pointer, typeid gives the class of the object made, not
            // cSceneBase.
            EXPECT_EQ(typeid(*scene), c.kind);
            // A scene that was made but has not yet run a frame is in state -1.
            EXPECT_EQ(scene->m_nState, -1);
        }
    }
    for (const Case& c : cases) RegisterSceneFactory(c.type, nullptr);
}

TEST_F(TitleScene, InitRunsOnceWithItsMusicAndTheFadeEndsInTheMenu) {
    // The wanted music and the current one are both 0, which would pass for already playing if 0
    // were treated like other entries. Entry 2 below shows the ordinary rule.
    g_SystemData.m_vecSceneBgm[0] = 0;
    g_SceneManager.m_nCurrentBgm = 0;
    Start<cTitleScene>();
    Frame();
    EXPECT_EQ(frontfix::g_MusicSlots, std::vector<int>{0}) << "entry 0 is always asked for";
    EXPECT_TRUE(RunTo(1));
    // The count is still one after all the frames of the fade, so the set-up was not repeated.
    EXPECT_EQ(frontfix::g_MusicSlots.size(), 1u);
    EXPECT_EQ(m_nCloses, 0);

    // A scene whose music already plays does not ask again.
    g_SystemData.m_vecSceneBgm.assign(4, 2);
    g_SceneManager.m_nCurrentBgm = 2;
    frontfix::g_MusicSlots.clear();
    Start<cTitleScene>();
    Frame();
    EXPECT_TRUE(frontfix::g_MusicSlots.empty());
}

// A scene whose own set-up throws, as an allocation failure would.
class cThrowingScene : public cFrontScene {
public:
    cThrowingScene() : cFrontScene(SCENE_TITLE, 3, 0, {}) {}
    int m_nDrawn = 0;

protected:
    // This throws a const char*, not a std::exception, so a handler for standard exceptions alone
    // would let it through.
    void InitScene() override { throw "out of words"; }
    void RunState(int) override {}
    void DrawScene() override { ++m_nDrawn; }
};

TEST_F(TitleScene, FrameSurvivesAFailedStartAndCloses) {
    auto& scene = Start<cThrowingScene>();
    Frame();
    EXPECT_EQ(m_nCloses, 1) << "the thrown text closes the game";
    // The failed set-up still moves the scene on from -1 to 0, which is why the next frame does
    // not try it again.
    EXPECT_EQ(scene.m_nState, 0);
    EXPECT_EQ(scene.m_nDrawn, 1) << "the fade in still runs";
    Frame();
    EXPECT_EQ(m_nCloses, 1) << "Init runs once";

    // A system bitmap that cannot be loaded closes the game too. The log names it, and
    // nothing of the menu picture after it, which was never tried.
    std::filesystem::remove("bmp/Title.bmp");
    WriteMenuPicture(64, 7);
    Start<cTitleScene>();
    Frame();
    // The counter runs on through the test: one close from the thrown text and one from the
    // missing bitmap.
    EXPECT_EQ(m_nCloses, 2);
    EXPECT_EQ(frontfix::g_Boxes.size(), 1u);
    const std::string log = ReportLogText();
    EXPECT_NE(log.find("bmp\\Title.bmp"), std::string::npos) << log;
    EXPECT_EQ(log.find("GameMode"), std::string::npos) << log;
}

TEST_F(TitleScene, HeldDirectionRepeatsOnlyAfterTheDelayAndDecideActsOnce) {
    g_InputStates[0].SetRepeat(18, 6);
    Start<cTitleScene>();
    ASSERT_TRUE(RunTo(1));
    // The first of these frames moves the cursor to row 1, and the other 16 are still within the
    // delay of 18.
    for (int i = 0; i < 17; ++i) Frame(kDirDown);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 1);
    // This makes 23 held frames, enough for one repeat. The next would be due 6 frames after the
    // first, which is past the end of this loop.
    for (int i = 0; i < 6; ++i) Frame(kDirDown);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 2);
    // A frame with nothing held releases the direction before decide is tried.
    Frame();
    g_MenuCursor.m_pCur->nY = 1;  // continue: a held decide must not also take a slot
    Frame(0, kButtonDecide);
    ASSERT_EQ(m_lpScene->m_nState, 2);
    Sounds();
    for (int i = 0; i < 5; ++i) Frame(0, kButtonDecide);
    // A held decide that acted again would sound 1 or 3, so silence shows that no slot was tried.
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(TitleScene, VisibleItemsAreTheEnabledRecordsAndTheCursorFindsTheLastChoice) {
    struct Case {
        std::vector<int> disabled;
        int records;
        int titleChoice;
        std::vector<int> items;
        int row;
        bool logged;
    };
    // With every record disabled, item 0 is still shown, so the menu is never empty. In the second
    // case choice 4 is the third item shown, hence row 2. Nine records still give seven items, and
    // the surplus is logged.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6}, 7, 0, {0}, 0, false},
        {{1, 3}, 7, 4, {0, 2, 4, 5, 6}, 2, false},
        {{1, 3}, 7, 3, {0, 2, 4, 5, 6}, 3, false},  // not shown: its number is the row
        {{}, 9, 8, {0, 1, 2, 3, 4, 5, 6}, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.size());
        ReportLogInit("Report_Game.txt");
        g_SystemData.SetDefaults();
        g_SystemData.m_vecTitleMenu.resize(static_cast<size_t>(c.records));
        for (cSystemMenuItem& item : g_SystemData.m_vecTitleMenu) item.m_bEnabled = 1;
        for (int i : c.disabled) g_SystemData.m_vecTitleMenu[static_cast<size_t>(i)].m_bEnabled = 0;
        g_SceneManager.m_nTitleChoice = c.titleChoice;
        auto& scene = Start<cTitleScene>();
        Frame();
        // Only the first m_nItemCount entries of m_nItem count, so just that range is compared.
        EXPECT_EQ(std::vector<int>(scene.m_nItem, scene.m_nItem + scene.m_nItemCount), c.items);
        EXPECT_EQ(g_MenuCursor.m_pCur->nY, c.row);
        EXPECT_EQ(ReportLogText().find("Title menu") != std::string::npos, c.logged);
    }
}

TEST_F(TitleScene, EachItemStartsItsGame) {
    g_SystemData.m_vecRankingGenre = std::vector<cRankingModeRecord>(4);
    // In the cases below, the item that sets play mode 2 is the one that ends with ranking 1.
    g_SystemData.m_vecRankingGenre[2].m_bEnabled = 1;
    g_SystemData.m_nStageCount = 12;
    struct Case {
        int row;
        int openStageReply;
        int state;  // after the decide
        int nextScene;
        int playMode;
        int ranking;
        int closes;
    };
    // A field left at -1 was not touched, as each is set to -1 before the decide. Row 3 appears
    // twice: with reply 0 the title stays in state 1, though the play mode and ranking are already
    // set, and with reply 1 it leaves for SCENE_PLAY. Row 1 opens the continue list, state 2, and
    // row 6 asks for the close.
    const Case cases[] = {
        {0, 0, 3, SCENE_WORLDMAP, 0, 0, 0},
        {2, 0, 3, SCENE_STAGESELECT, 1, 0, 0},
        {3, 0, 1, -1, 2, 1, 0},
        {3, 1, 3, SCENE_PLAY, 2, 1, 0},
        {5, 0, 3, SCENE_OPTION, -1, -1, 0},
        {6, 0, 1, -1, -1, -1, 1},
        {1, 0, 2, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.openStageReply);
        g_SceneManager.m_nTitleChoice = c.row;
        g_SceneManager.m_nNextScene = -1;
        g_SceneManager.m_nPlayMode = -1;
        g_SceneManager.m_bRanking = -1;
        g_Progress.m_vecChallenge.clear();
        frontfix::g_nOpenStageReply = c.openStageReply;
        Start<cTitleScene>();
        ASSERT_TRUE(RunTo(1));
        Sounds();
        m_nCloses = 0;
        Frame(0, kButtonDecide);
        // The accept sound comes even where the title then stays, as in row 3 with reply 0.
        EXPECT_EQ(Sounds(), std::vector<int>{1});
        EXPECT_EQ(m_lpScene->m_nState, c.state);
        EXPECT_EQ(g_SceneManager.m_nTitleChoice, c.row);
        EXPECT_EQ(g_SceneManager.m_nNextScene, c.nextScene);
        EXPECT_EQ(g_SceneManager.m_nPlayMode, c.playMode);
        EXPECT_EQ(g_SceneManager.m_bRanking, c.ranking);
        EXPECT_EQ(m_nCloses, c.closes);
        if (c.row == 2) {
            // The new record has one result for each stage, and m_nStageCount was set to 12 above.
            EXPECT_EQ(g_Progress.m_vecChallenge.size(), 12u) << "no challenge save: a new one";
        }
        if (c.closes) {
            Frame();
            EXPECT_EQ(m_lpScene->m_nState, 1) << "the title runs on until the window closes";
        }
    }
}

TEST_F(TitleScene, FadeOutHandsOverToTheNextScene) {
    g_SceneManager.m_nTitleChoice = TITLE_OPTION;
    Start<cTitleScene>();
    ASSERT_TRUE(RunTo(1));
    // The extra cursor level gives the reset on leaving something to remove.
    g_MenuCursor.Push(1);
    Frame(0, kButtonDecide);
    for (int i = 0; i < 4 && g_SceneManager.m_nScene == 0; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_OPTION);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_TITLE);
    EXPECT_EQ(g_MenuCursor.m_vStack.size(), 1u) << "the cursor is reset on leaving";
}

TEST_F(TitleScene, ContinueRefusesAnEmptySlotAndReadsASavedOne) {
    cProgressState saved;
    saved.Reset();
    saved.m_nMapX = 7;
    saved.m_nLives = 42;
    // Only slot 2 is saved. Slot 0, where the list's cursor starts, stays empty and serves for the
    // refusal.
    saved.WriteStorySlot(2);
    g_SceneManager.m_nTitleChoice = TITLE_CONTINUE;
    Start<cTitleScene>();
    ASSERT_TRUE(RunTo(1));
    Press(0, kButtonDecide);
    ASSERT_EQ(m_lpScene->m_nState, 2);
    // The slots have been read by the time the list is open, so the saved one is already marked as
    // present.
    EXPECT_TRUE(g_SaveSlots[2].m_bPresent);
    Sounds();
    Press(0, kButtonDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{3});
    // A refused slot leaves the list open, so another one can be chosen.
    EXPECT_EQ(m_lpScene->m_nState, 2);

    Press(0, kButtonCancel);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    EXPECT_EQ(m_lpScene->m_nState, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 1) << "back on the continue item";

    Press(0, kButtonDecide);
    // The list opens on slot 0 again, and two presses down reach slot 2.
    Press(kDirDown);
    Press(kDirDown);
    Sounds();
    Frame(0, kButtonDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{1});
    EXPECT_EQ(m_lpScene->m_nState, 3);
    EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_WORLDMAP);
    // The 7 can only have come from the slot written at the top, so the saved state was loaded
    // before the world map starts.
    EXPECT_EQ(g_Progress.m_nMapX, 7);
}

TEST_F(TitleScene, WordMenuStandsInForAMissingOrTooLowPicture) {
    struct Case {
        int pictureHeight;  // 0: no file
        bool picture;
    };
    // Seven items need seven bands of 32 dots. A picture of 6 x 32 = 192 is too low and is turned
    // down just like a missing one, while 7 x 32 = 224 is enough.
    for (const Case c : {Case{0, false}, Case{6 * 32, false}, Case{7 * 32, true}}) {
        SCOPED_TRACE(c.pictureHeight);
        std::filesystem::remove("bmp/GameMode.bmp");
        // The log is begun anew for each case. Otherwise the message of the first two would still
        // be found in the third, which expects none.
        ReportLogInit("Report_Game.txt");
        if (c.pictureHeight) WriteMenuPicture(128, c.pictureHeight / 32);
        auto& scene = Start<cTitleScene>();
        Frame();
        ASSERT_EQ(g_SceneSurfaces.size(), 1u);
        EXPECT_EQ(scene.m_bPictureMenu, c.picture ? 1 : 0);
        // Both kinds of menu have the same height, 7 x 32 + 2 = 226.
        EXPECT_EQ(g_SceneSurfaces[0].nHeight, 226);
        // Seven default words, the longest of six characters: 34 + 32 x 6.
        EXPECT_EQ(g_SceneSurfaces[0].nWidth, c.picture ? 160 : 226);
        // The picture is placed by half its width: 128 / 2 = 64, so x is 288 - 64 = 224.
        EXPECT_EQ(scene.m_nMenuX, c.picture ? 288 - 64 : 192);
        EXPECT_EQ(ReportLogText().find("GameMode") != std::string::npos, !c.picture);
        // A missing menu picture is only logged, unlike a missing title bitmap, which closes the
        // game.
        EXPECT_EQ(m_nCloses, 0);
    }
}

class TitlePictureMenu : public cFrontSceneTest, public ::testing::WithParamInterface<int> {
protected:
    cGraphicsMode Mode() const override { return kAllModes[GetParam()]; }
};

TEST_P(TitlePictureMenu, RowsShowTheBandsOfTheirItems) {
    WriteMenuPicture(64, 7);
    // Two items are hidden so that row and band numbers differ. If a row used its own number as
    // the band, row 1 would be green instead of the blue of band 2.
    g_SystemData.m_vecTitleMenu[1].m_bEnabled = 0;
    g_SystemData.m_vecTitleMenu[3].m_bEnabled = 0;
    auto& scene = Start<cTitleScene>();
    ASSERT_TRUE(RunTo(1));
    Frame();
    ASSERT_EQ(scene.m_nMenuX, 288 - 32);
    const std::vector<uint32_t> p = Picture();
    const int codes[] = {0, 2, 4, 5, 6};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The picture begins 32 dots right of m_nMenuX, after the cursor column. For a width of
        // 64, the offsets 33 and 95 are its second and its last dot, so the band is checked across
        // its whole width.
        EXPECT_EQ(Pixel(p, scene.m_nMenuX + 33, 240 + 32 * i + 5), kColours[kRed + codes[i] % 3]);
        EXPECT_EQ(Pixel(p, scene.m_nMenuX + 95, 240 + 32 * i + 5), kColours[kRed + codes[i] % 3]);
    }
    EXPECT_EQ(Pixel(p, scene.m_nMenuX + 10, 240 + 5), kColours[kGreen]) << "the cursor on row 0";
    // Row 1 has no cursor, so its cursor column must look like the plain background at (600, 400).
    EXPECT_EQ(Pixel(p, scene.m_nMenuX + 10, 240 + 32 + 5), Pixel(p, 600, 400)) << "the key shows through";
}

// An instantiation covers every test of the suite wherever it stands, so the one further down also
// runs in both modes.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, TitlePictureMenu, ::testing::Values(2, 7),
                         [](const auto& info) { return std::string(info.param == 2 ? "D3D32" : "DD32"); });

}  // namespace

namespace {

TEST_P(TitlePictureMenu, PictureComesBackAfterTheDisplayLostItsMemory) {
    WriteMenuPicture(64, 7);
    // A title picture over the whole screen, so every dot is drawn each frame.
    ASSERT_TRUE(frontfix::WriteSheet("bmp/Title.bmp", frontfix::CellSheet(20, 15, [](int c, int r) {
                                         // The sheet is 20 x 15 cells of 32 dots, that is 640 x
                                         // 480, in a chequered pattern that would show a shifted
                                         // picture as well as a missing one.
                                         return (c + r) % 2 ? kWhite : kBlack;
                                     })));
    Start<cTitleScene>();
    ASSERT_TRUE(RunTo(1));
    Frame();
    const std::vector<uint32_t> before = Picture();
    if (Mode().bD3D) {
        lpDevice->LoseForTests();
        // While a reset is refused the restore reports 0. It must be possible to call it again
        // later and get 1.
        EXPECT_EQ(DDRestoreSurface(), 0);
        lpDevice->AllowResetForTests();
        ASSERT_EQ(DDRestoreSurface(), 1);
    } else {
        // DirectDraw loses the surfaces and not the device, so a single restore call is enough
        // here.
        g_lpDD->LoseSurfacesForTests();
        ASSERT_TRUE(DDRestore());
    }
    Frame();
    // The whole frame is compared. Using == inside EXPECT_TRUE keeps a failure from printing both
    // pixel lists.
    EXPECT_TRUE(Picture() == before);
}

}  // namespace
