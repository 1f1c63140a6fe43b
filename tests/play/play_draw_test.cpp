// tests/play/play_draw_test.cpp
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/command_def.h"
#include "content/database.h"
#include "content/stage_file.h"
#include "graphics/device_restore.h"
#include "graphics/library_core.h"
#include "objects/database_tables.h"
#include "objects/graphic_ref.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "play/stage_load.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/frame_timing.h"
#include "shell/win_main.h"
#include "tests/content/stage_fixtures.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/database_tables_reset.h"
#include "tests/objects/session_table.h"
#include "tests/play/play_scene_fixture.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace play_draw_test {

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr uint32_t kGrey = 0x808080;  // palette entry 16, the colour of an empty stage

// The play scene with its frame open to the test; sounds and music are recorded.
class cDrawScene : public cPlayScene {
public:
    using cPlayScene::Draw;
    void RequestSound(int n) override { m_vSounds.push_back(n); }
    int RequestBgm(int, int) override { return 1; }
    std::vector<int> m_vSounds;
};

// A 640 x 480 session with a surface table: an all-red back background (slot 55), a
// front background keyed but for a green 8 x 8 square at each tile's top left (slot
// 56), a green status strip (slot 46) and the status sheet (slot 49: black icons, a
// white gauge frame filled blue, or red at the warning threshold). The stage has the two
// layers, the picture files are blue squares.
class cDrawRig {
public:
    explicit cDrawRig(const cGraphicsMode& mode) : session(mode, kW, kH) {}
    ~cDrawRig() {
        g_Stage.m_vBackground.clear();
        g_SystemData.m_vecStatusItem.clear();
        g_SystemData.m_bPauseHideStage = 0;
    }
    cDrawRig(const cDrawRig&) = delete;
    cDrawRig& operator=(const cDrawRig&) = delete;

    bool Load() {
        if (!session.Started()) return false;
        g_Palette[16] = g_ScreenPalette[16] = PALETTEENTRY{0x80, 0x80, 0x80, 0};
        std::vector<uint32_t> status(128 * 176, kKey);
        auto paint = [&status](int x0, int y0, int w, int h, uint32_t c) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x) status[y * 128 + x] = c;
        };
        paint(0, 48, 16, 16, kBlack);   // the extra-life icon
        paint(0, 32, 16, 16, kBlack);   // the total score's icon
        paint(32, 32, 16, 16, kBlack);  // the HP icon
        paint(64, 32, 16, 16, kBlack);  // the lives' icon
        paint(0, 128, 50, 16, kWhite);  // the HP gauge's frame
        paint(0, 144, 50, 16, kBlue);   // its filling
        paint(0, 160, 50, 16, kRed);    // its filling at or below the warning threshold
        if (!session.LoadSheet(table.Slot(55), 32, 32, std::vector<uint32_t>(32 * 32, kRed)) ||
            !session.LoadSheet(table.Slot(56), 32, 32, Sheet(32, 32, 0, 0, 8, 8, kGreen, kKey)) ||
            !session.LoadSheet(table.Slot(46), kW, 20, std::vector<uint32_t>(kW * 20, kGreen)) ||
            !session.LoadSheet(table.Slot(49), 128, 176, status))
            return false;
        for (int slot : {67, 68})
            if (!DDCreateSurface(table.Slot(slot), kW, kH, FALSE)) return false;
        g_Stage.m_vBackground.assign(2, cBackgroundLayer{});
        for (int i = 0; i < 2; ++i) {
            g_Stage.m_vBackground[i].m_bVisible = 1;
            g_Stage.m_vBackground[i].m_nPass = i;
        }
        cBmpSpec blue;
        blue.nWidth = blue.nHeight = 16;
        blue.nBitCount = 8;
        blue.Palette.assign(std::begin(kColours), std::end(kColours));
        blue.Pixels.assign(16 * 16, kBlue);
        m_strPicture = session.File("picture.bmp");
        scene.m_nState = 2;
        return WriteBmp(m_strPicture, blue);
    }

    // A 16 x 16 picture on that layer with its top left at map (x, y).
    int32_t AddPicture(int nLayer, double x, double y) {
        int32_t w = 0, h = 0;
        const int32_t hPicture = scene.LoadPicture(0, m_strPicture, 0, &w, &h);
        cPictureShow show;
        show.x = x;
        show.y = y;
        show.w = w;
        show.h = h;
        show.nScale = 100;
        show.nParam6 = nLayer;
        scene.ShowPicture(hPicture, show);
        return hPicture;
    }
    // The extra-life icon with its top left at (x, y) of the screen, standing still in
    // frozen frames.
    void AddIconWindow(int x, int y) {
        scene.m_lMessage.emplace_back(MESSAGE_EXTRA_LIFE, nullptr, 0, 0, 0, 0, 0, 0, x + 8 - 320, y + 8 - 240,
                                      0, 0, 2, 30, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    }
    // The status line with the HP gauge's icon as its one item.
    void ShowStatusLine() {
        g_SystemData.m_vecStatusItem.assign(5, cStatusItem{});
        g_SystemData.m_vecStatusItem[2].m_bShow = 1;
        g_SystemData.m_vecStatusItem[2].m_bIcon = 1;
        scene.m_bShowHud = 1;
    }
    static uint32_t At(int x, int y) { return cDrawingSession::Row(x, y, 1).at(0); }

    cDrawingSession session;
    SessionTable table;
    cPlayableStage stage;
    cDrawScene scene;

private:
    std::string m_strPicture;
};

const cGraphicsMode kBothBackEnds[] = {kAllModes[2], kAllModes[7]};

}  // namespace

TEST(PlayDraw, LayersStackFromTheBackBackgroundToTheWindows) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cDrawRig r(mode);
        ASSERT_TRUE(r.Load());
        r.AddPicture(0, 96, 96);    // under the front layer's square at (96, 96)
        r.AddPicture(1, 160, 160);  // over the square at (160, 160)
        r.AddIconWindow(168, 168);  // over the front picture
        r.scene.Draw(1, 1, 0, 0);
        EXPECT_EQ(r.At(300, 300), kColours[kRed]);    // the back layer, opaque
        EXPECT_EQ(r.At(301, 305), kColours[kRed]);    // the front layer is keyed
        EXPECT_EQ(r.At(97, 97), kColours[kGreen]);    // front layer over a back picture
        EXPECT_EQ(r.At(105, 105), kColours[kBlue]);   // back picture over the back layer
        EXPECT_EQ(r.At(161, 161), kColours[kBlue]);   // front picture over the front layer
        EXPECT_EQ(r.At(170, 170), kColours[kBlack]);  // window over the front picture
        EXPECT_EQ(r.At(184, 184), kColours[kRed]);
    }
}

TEST(PlayDraw, EmptyStagesAndThePausedShortFormShowWhatTheirSettingsSay) {
    struct Case {
        const char* name;
        int bLayers, nState, bHide, bFull;
        uint32_t back, picture, frontSquare;
    };
    const Case kCases[] = {
        {"no layer", 0, 2, 0, 1, kGrey, kColours[kBlue], kColours[kBlue]},
        {"paused, stage hidden", 1, 3, 1, 0, kColours[kRed], kColours[kRed], kColours[kGreen]},
        {"paused, stage shown", 1, 3, 0, 0, kColours[kRed], kColours[kBlue], kColours[kGreen]},
        {"playing, hide set", 1, 2, 1, 1, kColours[kRed], kColours[kBlue], kColours[kGreen]},
        {"pause state, full frame", 1, 3, 1, 1, kColours[kRed], kColours[kBlue], kColours[kGreen]},
    };
    for (const cGraphicsMode& mode : kBothBackEnds) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(mode.pszName) + " " + c.name);
            cDrawRig r(mode);
            ASSERT_TRUE(r.Load());
            for (cBackgroundLayer& layer : g_Stage.m_vBackground) layer.m_bVisible = c.bLayers;
            g_SystemData.m_bPauseHideStage = c.bHide;
            r.scene.m_nState = c.nState;
            r.AddPicture(0, 96, 96);
            r.scene.Draw(c.bFull, 1, 0, 0);
            EXPECT_EQ(r.At(300, 300), c.back);
            EXPECT_EQ(r.At(105, 105), c.picture);
            EXPECT_EQ(r.At(97, 97), c.frontSquare);
        }
    }
}

TEST(PlayDraw, AScreenEffectMovesTheStageButNotTheStatusLine) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cDrawRig r(mode);
        ASSERT_TRUE(r.Load());
        g_Database.m_vScrEffect.resize(2);
        g_Database.m_vScrEffect[1].m_nKind = 1;  // a move held 8 dots to the right
        const int32_t params[5] = {10, 8, 0, 8, 0};
        std::copy(std::begin(params), std::end(params), g_Database.m_vScrEffect[1].m_anParam);
        BuildDatabaseTables();
        r.ShowStatusLine();
        ASSERT_EQ(r.scene.StartScreenEffect(1, 0, 0), 1);
        r.scene.Draw(1, 0, 1, 0);
        EXPECT_EQ(cDrawingSession::Row(0, 110, 10),
                  std::vector<uint32_t>({kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey,
                                         kColours[kRed], kColours[kRed]}));
        EXPECT_EQ(cDrawingSession::Row(0, 1, 10), std::vector<uint32_t>(10, kColours[kGreen]));
        EXPECT_EQ(r.scene.m_ScreenEffect.m_nNumber, 1);
        DDSetVirBackBuffer(0);
        ResetDatabaseTables();
        g_Database.m_vScrEffect.clear();
    }
}

// Paused with the stage hidden, a running screen effect is neither applied nor ended:
// the frame shows the background layers unmoved (the virtual back buffer, still on
// under Direct3D, reaches the picture as every present copies it), and the effect
// goes on once the pause is over.
TEST(PlayDraw, ThePausedShortFormHoldsARunningScreenEffect) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cDrawRig r(mode);
        ASSERT_TRUE(r.Load());
        g_Database.m_vScrEffect.resize(2);
        g_Database.m_vScrEffect[1].m_nKind = 1;  // a move held 8 dots to the right
        const int32_t params[5] = {10, 8, 0, 8, 0};
        std::copy(std::begin(params), std::end(params), g_Database.m_vScrEffect[1].m_anParam);
        BuildDatabaseTables();
        ASSERT_EQ(r.scene.StartScreenEffect(1, 0, 0), 1);
        g_SystemData.m_bPauseHideStage = 1;
        r.scene.m_nState = 3;
        r.scene.Draw(0, 1, 0, 1);
        EXPECT_EQ(r.scene.m_ScreenEffect.m_nNumber, 1);
        DDSetVirBackBuffer(0);  // what the present does with it
        EXPECT_EQ(cDrawingSession::Row(0, 110, 10), std::vector<uint32_t>(10, kColours[kRed]));
        EXPECT_EQ(r.At(97, 97), kColours[kGreen]);
        r.scene.m_nState = 2;
        r.scene.Draw(1, 0, 1, 0);
        EXPECT_EQ(cDrawingSession::Row(0, 110, 10),
                  std::vector<uint32_t>({kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey,
                                         kColours[kRed], kColours[kRed]}));
        DDSetVirBackBuffer(0);
        ResetDatabaseTables();
        g_Database.m_vScrEffect.clear();
    }
}

TEST(PlayDraw, TheColourEffectTintsEverythingElseUnderDirect3DAndStopsInDirectDraw) {
    for (const cGraphicsMode& mode : kBothBackEnds) {
        SCOPED_TRACE(mode.pszName);
        cDrawRig r(mode);
        ASSERT_TRUE(r.Load());
        r.ShowStatusLine();
        r.AddIconWindow(168, 168);
        cCommandDef cmd;
        cmd.m_vParam = {0, 0, 255, 100, 0, 0, 0, 0};  // full blue at once
        r.scene.StartColourEffect(cmd);
        r.scene.Draw(1, 0, 1, 0);
        const uint32_t tint = mode.bD3D ? kColours[kBlue] : kColours[kRed];
        EXPECT_EQ(r.At(300, 300), tint);
        EXPECT_EQ(r.At(1, 1), mode.bD3D ? kColours[kBlue] : kColours[kGreen]);      // the status line
        EXPECT_EQ(r.At(170, 170), mode.bD3D ? kColours[kBlue] : kColours[kBlack]);  // the window
        EXPECT_EQ(r.scene.m_ColorEffect.m_bRunning, mode.bD3D ? 1 : 0);
    }
}

namespace {

// A message command showing the text with an ID.
cCommandDef MessageCommand(int32_t nId, const std::string& text) {
    cCommandDef cmd;
    cmd.m_vParam.assign(18, 0);
    cmd.m_vParam[12] = 1;
    cmd.m_vParam[13] = nId;
    cmd.m_strText = text;
    return cmd;
}

std::vector<int32_t> MessageIds(const cPlayScene& scene) {
    std::vector<int32_t> ids;
    for (const cMessageWindow& w : scene.m_lMessage) ids.push_back(w.m_nStored2);
    return ids;
}

}  // namespace

TEST(PlayDisplayObjects, WindowHandlesOutliveTheirNeighboursAndReplacementsKeepTheirPlace) {
    cDrawRig r(kAllModes[7]);
    ASSERT_TRUE(r.Load());
    cDrawScene& s = r.scene;
    const cMessageShow show;
    for (int32_t id : {1, 2, 3}) s.ShowMessage(0, 0, MessageCommand(id, "A"), show);
    const int32_t h2 = s.FindMessage(2);
    ASSERT_NE(h2, 0);
    s.RemoveMessage(s.FindMessage(1));
    EXPECT_EQ(s.FindMessage(2), h2);
    EXPECT_EQ(s.FindMessage(1), 0);
    EXPECT_EQ(Off_Msg.size(), 2u);

    // The same size: set up again in place with its handle and surface.
    ASSERT_EQ(s.MessageFits(h2, MessageCommand(2, "B")), 1);
    const DDSURFACEDATA* lpSurface = s.m_lMessage.front().m_lpSurface;
    EXPECT_EQ(s.ShowMessage(h2, 1, MessageCommand(2, "B"), show), h2);
    EXPECT_EQ(s.m_lMessage.front().m_strText, "B");
    EXPECT_EQ(s.m_lMessage.front().m_lpSurface, lpSurface);
    EXPECT_EQ(Off_Msg.size(), 2u);

    // Another size: a new window at the old one's place, the old surface released.
    const int32_t h3 = s.FindMessage(3);
    const int32_t hNew = s.ShowMessage(h2, 0, MessageCommand(2, "LONGER TEXT"), show);
    EXPECT_EQ(MessageIds(s), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(s.m_lMessage.front().m_strText, "LONGER TEXT");
    EXPECT_EQ(Off_Msg.size(), 2u);
    EXPECT_EQ(s.FindMessage(3), h3);
    s.RemoveMessage(h2);  // a handle that names nothing any more
    EXPECT_EQ(MessageIds(s), (std::vector<int32_t>{2, 3}));
    s.RemoveMessage(hNew);
    EXPECT_EQ(MessageIds(s), (std::vector<int32_t>{3}));
    EXPECT_EQ(Off_Msg.size(), 1u);

    // A window taken out of the list directly (as a wait does with its own): its
    // handle names nothing, the others are untouched.
    const int32_t hGone = s.ShowMessage(0, 0, MessageCommand(4, "C"), show);
    s.m_lMessage.back().ReleaseSurface();
    s.m_lMessage.pop_back();
    s.RemoveMessage(hGone);
    EXPECT_EQ(s.MessageFits(hGone, MessageCommand(4, "C")), 0);
    EXPECT_EQ(MessageIds(s), (std::vector<int32_t>{3}));
    EXPECT_EQ(s.FindMessage(3), h3);
}

TEST(PlayDisplayObjects, PicturesKeepTheirSurfacesInStepThroughReplacementsAndFailures) {
    cDrawRig r(kAllModes[7]);
    ASSERT_TRUE(r.Load());
    cDrawScene& s = r.scene;
    const int32_t a = r.AddPicture(0, 0, 0);
    const int32_t b = r.AddPicture(1, 0, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    int32_t w = 0, h = 0;
    EXPECT_EQ(s.LoadPicture(0, r.session.File("missing.bmp"), 0, &w, &h), 0);
    EXPECT_EQ(g_PictureSurfaces.size(), 2u);
    EXPECT_EQ(g_PictureLoads.size(), 2u);
    EXPECT_EQ(s.m_lPicture.size(), 2u);

    // Replacing the first keeps it in front of the second.
    s.RemovePicture(0);
    const int32_t c = r.AddPicture(1, 0, 0);
    s.RemovePicture(a);
    EXPECT_EQ(s.m_lPicture.size(), 2u);
    const int32_t d = s.LoadPicture(b, g_PictureLoads.front().szFileName, 0, &w, &h);
    ASSERT_NE(d, 0);
    cPictureShow show;
    show.nPicture = 9;
    s.ShowPicture(d, show);
    EXPECT_EQ(s.m_lPicture.front().m_nNumber, 9);
    EXPECT_EQ(g_PictureSurfaces.size(), 2u);
    s.RemovePicture(c);
    s.RemovePicture(b);  // replaced already
    EXPECT_EQ(s.m_lPicture.size(), 1u);
    EXPECT_EQ(g_PictureSurfaces.size(), 1u);
    EXPECT_EQ(g_PictureLoads.size(), 1u);
}

// A stage file written byte by byte: 30 x 20 cells with the hero at (5, 5). The hero's
// death display ends in the frame: a life is taken and the stage set up again in the
// middle of the frame, which then goes on over the new lists.
TEST(PlayDraw, AHeroWhoseDeathDisplayEndsSetsTheStageUpAgainMidFrame) {
    TempDir dir(true);
    auto value = [](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return 30;
        if (name == "m_nHeight") return 20;
        if (name == "m_nSpeedLevel") return 1;
        if (name == "m_nFrameRate") return 60;
        if (name == "m_bDrawByLayer") return 1;
        return 0;
    };
    deffix::Chara hero;
    hero.control = 0;
    hero.column = 5;
    hero.row = 5;
    hero.carriedItem = -1;
    stagefix::Tail tail;
    tail.charas.push_back(deffix::CharaImage(753, hero));
    ASSERT_TRUE(stagefix::StageFile(753, stagefix::SettingsImage(753, value), tail).WriteTo("h.stg4"));
    ASSERT_TRUE(LoadStageFile("h.stg4", 0, &g_StageStart));

    struct Case {
        int32_t nLives;
        int32_t bContinue;
        int nState;  // 1 the stage again, 5 the continue menu, 6 game over
        int32_t nLivesAfter;
    };
    const int32_t bSavedContinue = g_SystemData.m_bContinue;
    for (const Case& c : {Case{2, 0, 1, 1}, Case{2, 1, 5, 1}, Case{0, 0, 6, 0}}) {
        SCOPED_TRACE(c.nState);
        g_SystemData.m_bContinue = c.bContinue;
        cDrawRig r(kAllModes[7]);
        ASSERT_TRUE(r.Load());
        cDrawScene& s = r.scene;
        s.SetStage(0, 1);
        ASSERT_EQ(s.m_vPlayer.size(), 1u);
        g_Progress.m_nLives = c.nLives;
        s.m_vPlayer[0].m_bDying = 1;
        s.m_vPlayer[0].m_nDeathWait = g_nPlayFrameRate;
        // Characters on later layers than the hero, gone with the old stage.
        for (int i = 0; i < 3; ++i) {
            cStageChara& chara = g_CharaList.emplace_back();
            chara.m_Def.m_chZ = 7;
            chara.m_bOnScreen = 1;
        }
        s.Draw(1, 0, 1, 1);
        EXPECT_EQ(s.m_nState, c.nState);
        EXPECT_EQ(g_Progress.m_nLives, c.nLivesAfter);
        ASSERT_EQ(s.m_vPlayer.size(), 1u);
        EXPECT_EQ(s.m_vPlayer[0].m_bDying, c.nState == 1 ? 0 : 1);
        g_CharaList.clear();
    }
    g_SystemData.m_bContinue = bSavedContinue;
    g_Progress.m_nLives = 0;
    g_Stage.SetDefaults();
    g_StageStart.SetDefaults();
    g_BlockMap.clear();
}

// A red 32 x 32 character on layer 5 at (100, 100) and a shot on layer 0 over its
// middle whose 16-dot cell is green but for a transparent left column of 4 dots.
TEST(PlayDraw, ObjectsAreDrawnByLayerOnlyWhenTheStageAsksAndShotsKeepTheirTransparentColour) {
    const std::vector<cAnimeSetRecord> savedSets = g_Database.m_vAnimeSet;
    const std::vector<cCharaEffectRecord> savedEffects = g_Database.m_vCharaEffect;
    g_Database.m_vAnimeSet.resize(1);
    g_Database.m_vCharaEffect.resize(1);
    for (const cGraphicsMode& mode : kBothBackEnds) {
        for (int bByLayer : {0, 1}) {
            SCOPED_TRACE(std::string(mode.pszName) + (bByLayer ? " by layer" : " one pass"));
            cDrawRig r(mode);
            ASSERT_TRUE(r.Load());
            for (int slot : {4, 5, 22, 23})
                ASSERT_TRUE(
                    r.session.LoadSheet(r.table.Slot(slot), 160, 32, std::vector<uint32_t>(160 * 32, kRed)));
            for (int slot : {20, 21, 38, 39})
                ASSERT_TRUE(r.session.LoadSheet(r.table.Slot(slot), 16, 16,
                                                Sheet(16, 16, 4, 0, 16, 16, kGreen, kKey)));
            for (int slot : {69, 70})
                ASSERT_TRUE(r.session.LoadSheet(r.table.Slot(slot), 256, 256,
                                                std::vector<uint32_t>(256 * 256, kKey)));
            SelectSpriteSurfaces();
            g_Stage.m_bDrawByLayer = bByLayer;

            cStageChara& chara = g_CharaList.emplace_back();
            chara.SetGraphic(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0, 0);
            chara.m_Def.m_byGraphicKind = 1;
            chara.m_Def.m_chZ = 5;
            chara.m_dX = chara.m_dY = 100;
            chara.m_bOnScreen = 1;
            cShot& shot = r.scene.m_lShot.emplace_back();
            shot.m_bIsShot = 1;
            shot.m_nWidth = shot.m_nHeight = 16;
            shot.m_Shot.m_bySize = 1;
            shot.m_Shot.m_byZ = 0;
            shot.m_dX = shot.m_dY = 108;
            shot.m_dRight = shot.m_dBottom = 123;

            r.scene.Draw(1, 1, 0, 0);
            EXPECT_EQ(r.At(120, 105), kColours[kRed]);
            EXPECT_EQ(r.At(110, 110), kColours[kRed]) << "the shot's transparent column";
            EXPECT_EQ(r.At(116, 116), bByLayer ? kColours[kRed] : kColours[kGreen]);
            r.scene.m_lShot.clear();
            g_CharaList.clear();
            g_Stage.m_bDrawByLayer = 0;
        }
    }
    g_Database.m_vAnimeSet = savedSets;
    g_Database.m_vCharaEffect = savedEffects;
}

TEST(PlayHud, ShownItemsShareTheLineAndTheGaugeFillsByTheHerosHp) {
    struct Case {
        int32_t nHp, nThreshold;
        uint32_t fill;
        int nFillWidth;
    };
    for (const cGraphicsMode& mode : kBothBackEnds) {
        for (const Case& c : {Case{5, 0, kColours[kBlue], 25}, Case{2, 3, kColours[kRed], 10}}) {
            SCOPED_TRACE(std::string(mode.pszName) + " HP " + std::to_string(c.nHp));
            cDrawRig r(mode);
            ASSERT_TRUE(r.Load());
            r.ShowStatusLine();
            for (int i : {0, 4}) {
                g_SystemData.m_vecStatusItem[i].m_bShow = 1;
                g_SystemData.m_vecStatusItem[i].m_bIcon = 1;
            }
            g_SystemData.m_vecStatusItem[0].m_nDigits = 3;
            g_SystemData.m_vecStatusItem[4].m_nDigits = 2;
            g_SystemData.m_vecStatusItem[2].m_nThreshold = c.nThreshold;
            cHero& hero = r.scene.m_vPlayer.emplace_back();
            hero.m_nHp = c.nHp;
            hero.m_Def.m_nMaxHp = 10;
            r.scene.Draw(1, 1, 0, 0);
            // Widths 64, 66 and 48: gaps of (638 - 178) / 4 = 115 dots.
            EXPECT_EQ(cDrawingSession::Row(114, 3, 2), cDrawingSession::Colours({kGreen, kBlack}));
            EXPECT_EQ(r.At(294, 3), kColours[kBlack]);
            EXPECT_EQ(r.At(475, 3), kColours[kBlack]);
            EXPECT_EQ(r.At(310, 5), c.fill);
            EXPECT_EQ(r.At(309 + c.nFillWidth, 5), c.fill);
            EXPECT_EQ(r.At(310 + c.nFillWidth, 5), kColours[kWhite]);
            EXPECT_EQ(r.At(360, 5), kColours[kGreen]);
            r.scene.m_vPlayer.clear();
        }
    }
}

TEST(PlayHud, TheWarningSoundPlaysOnlyInAdvancingFramesWithinTheWarningTime) {
    struct Case {
        int32_t nTime, nWarning, bNoLimit, bAdvance;
        bool bSound;
    };
    const Case kCases[] = {
        {5, 10, 0, 1, true},  {10, 10, 0, 1, true}, {11, 10, 0, 1, false},
        {0, 10, 0, 1, false}, {5, 10, 0, 0, false}, {5, 10, 1, 1, false},
    };
    cDrawRig r(kAllModes[7]);
    ASSERT_TRUE(r.Load());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nTime * 100 + c.nWarning * 10 + c.bAdvance);
        r.scene.m_nTime = c.nTime;
        r.scene.m_bNoTimeLimit = c.bNoLimit;
        g_Stage.m_nTimeWarning = c.nWarning;
        r.scene.m_vSounds.clear();
        FrameSkipCount(0, 0);
        r.scene.DrawTime(&BackBuffer, c.bAdvance);
        EXPECT_EQ(r.scene.m_vSounds, c.bSound ? std::vector<int>{13} : std::vector<int>{});
    }
}

// The caption in a font of 16-dot cells: text 26 "AAAA" (from x 288) for a file played
// directly, text 25 "AAAAAAAAAA" (from x 240) for a test play, none otherwise.
TEST(PlayHud, TheCaptionOfADirectlyPlayedFileWinsOverTheTestPlays) {
    const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
    struct Case {
        int32_t bDirect, bEditor, bCaption;
        int nFirstX;  // -1: nothing drawn
    };
    const Case kCases[] = {{1, 1, 1, 288}, {0, 1, 1, 240}, {0, 0, 1, -1}, {1, 1, 0, -1}};
    const std::vector<std::string> savedTexts = g_SystemData.m_vecText;
    const int32_t savedDirect = g_bDirectPlay, savedEditor = g_bFromEditor;
    g_SystemData.m_vecText.assign(27, "");
    g_SystemData.m_vecText[25] = "AAAAAAAAAA";
    g_SystemData.m_vecText[26] = "AAAA";
    for (const cGraphicsMode& mode : kBothBackEnds) {
        cDrawRig r(mode);
        ASSERT_TRUE(r.Load());
        ASSERT_TRUE(g_Font[1].Create(kGothic, 0, 16, 16, 16, kBlue, nullptr, 2, kBlack, nullptr, 0));
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(mode.pszName) + " " +
                         std::to_string(c.bDirect * 100 + c.bEditor * 10 + c.bCaption));
            g_bDirectPlay = c.bDirect;
            g_bFromEditor = c.bEditor;
            r.scene.Draw(1, 1, 0, c.bCaption);
            int nFirstX = -1;
            for (int y = 456; y < 472 && nFirstX < 0; ++y) {
                const std::vector<uint32_t> row = cDrawingSession::Row(0, y, kW);
                for (int x = 0; x < kW; ++x)
                    if (row[x] == kColours[kBlue] && (nFirstX < 0 || x < nFirstX)) nFirstX = x;
            }
            if (c.nFirstX < 0)
                EXPECT_EQ(nFirstX, -1);
            else
                EXPECT_TRUE(nFirstX >= c.nFirstX && nFirstX < c.nFirstX + 16) << nFirstX;
        }
        g_Font[1].Release();
    }
    g_bDirectPlay = savedDirect;
    g_bFromEditor = savedEditor;
    g_SystemData.m_vecText = savedTexts;
}

// The display lost every surface: the library's come back through its restore, the
// scene's pictures with their bitmaps, and a message window is painted again when next
// drawn.
TEST(PlayDisplayObjects, PicturesAndWindowsComeBackAfterTheDisplayLostThem) {
    const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
    for (int bRestore : {1, 0}) {
        SCOPED_TRACE(bRestore ? "restored" : "not restored");
        cDrawRig r(kAllModes[7]);
        ASSERT_TRUE(r.Load());
        ASSERT_TRUE(g_Font[1].Create(kGothic, 0, 16, 16, 16, kBlue, nullptr, 2, kBlack, nullptr, 0));
        r.AddPicture(0, 96, 96);
        cMessageShow show;
        show.bPrevOpen = 1;  // no opening
        r.scene.ShowMessage(0, 0, MessageCommand(1, "W"), show);
        const cMessageWindow& w = r.scene.m_lMessage.front();
        ASSERT_NE(w.m_lpSurface, nullptr);
        // The window's box: (320 - 9, 240 - 9), 18 x 18.
        auto windowHasText = [] {
            for (int y = 231; y < 249; ++y)
                for (uint32_t c : cDrawingSession::Row(311, y, 18))
                    if (c == kColours[kBlue]) return true;
            return false;
        };
        r.scene.Draw(1, 1, 0, 0);
        ASSERT_TRUE(windowHasText());

        g_lpDD->LoseSurfacesForTests();
        ASSERT_TRUE(DDRestore());
        if (bRestore) {
            EXPECT_TRUE(cPlayScene::RestorePlaySurfaces());
        }
        r.scene.Draw(1, 1, 0, 0);
        EXPECT_EQ(r.At(105, 105) == kColours[kBlue], bRestore == 1);
        EXPECT_EQ(windowHasText(), bRestore == 1);
        g_Font[1].Release();
    }
}

}  // namespace play_draw_test
