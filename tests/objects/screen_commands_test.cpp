// tests/objects/screen_commands_test.cpp
// The graphic, effect, sound, message and picture commands against the recording
// play scene.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/command_def.h"
#include "content/database.h"
#include "content/stage_data.h"
#include "objects/command_dispatch.h"
#include "objects/database_tables.h"
#include "objects/graphic_commands.h"
#include "objects/message_commands.h"
#include "platform/message_box.h"
#include "shell/report_log.h"
#include "tests/objects/chara_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace charafix;

namespace {

// A 32 x 32 character at (100, 200) on an unscrolled view.
struct ScreenStage : Stage {
    ScreenStage() {
        chara.SetGraphic(3, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
        chara.m_dX = 100;
        chara.m_dY = 200;
        // Called after the position is set, so that the screen rectangle is worked out from (100,
        // 200).
        chara.UpdateScreenRect();
        // This ID is the owner number, 3, in the ShowMessage lines expected below.
        chara.m_nId = 3;
    }
};

}  // namespace

TEST(GraphicCommands, GraphicChangeLastsInTheDefinitionCopy) {
    ScreenStage s;
    // The parameters are the auxiliary number 1, the graphic 5 and the frame 2.
    cCommandDef change = CmdWith(26, {1, 5, 2});
    CmdChangeGraphic(&s.chara, &change, 0);
    EXPECT_EQ(s.chara.m_nGraphic, 5);
    EXPECT_EQ(s.chara.m_nGraphicAux, 1);
    // Copying the character shows that the change went into its own m_Def and not only into the
    // live fields: a character made from this one starts with the new graphic.
    const cChara copy = s.chara;
    EXPECT_EQ(copy.m_Def.m_nGraphic, 5);
    EXPECT_EQ(copy.m_Def.m_nGraphicFrame, 2);
}

TEST(GraphicCommands, AnAnimationFromAnItemListCarriesNoFlowSerial) {
    ScreenStage s;
    // The frame tables are global; the test fills two equal ones, so that number 1 exists, and
    // empties them at the end.
    g_AnimeFrameTables.assign(2, AnimSequence{{4, 6, 0}, {ANIM_END, 0, 0}});
    cCommandDef anime = CmdWith(28, {1});
    // With no running flow the animation gets serial -1; below, with a flow set in the scene, it
    // takes that flow's 7.
    s.scene.m_lpFlow = nullptr;
    CmdRunAnime(&s.chara, &anime, 0);
    cFlow flow;
    flow.m_nSerial = 7;
    s.scene.m_lpFlow = &flow;
    CmdRunAnime(&s.chara, &anime, 0);
    // Fatal, because front and back must not be called on an empty list.
    ASSERT_EQ(s.chara.m_lstEffect.size(), 2u);
    EXPECT_EQ(s.chara.m_lstEffect.front().nSerial, 7);  // the newest at the front
    EXPECT_EQ(s.chara.m_lstEffect.back().nSerial, -1);
    g_AnimeFrameTables.clear();
}

TEST(GraphicCommands, EffectsAreClearedPlacedAndStopTheGameForTheirLength) {
    ScreenStage s;
    // The database is global, so its records are copied here and put back on the last line.
    const std::vector<cEffectRecord> saved = g_Database.m_vEffect;
    g_Database.m_vEffect.resize(2);
    cEffectRecord& e = g_Database.m_vEffect[1];
    e.m_nCellWidth = 33;
    e.m_nCellHeight = 20;
    e.m_vFrame.resize(3);
    // The waits add up to 2 + 3 + 5 = 10, and at six frames each that makes the 60 in the expected
    // SetWait line.
    e.m_vFrame[0].m_nWait = 2;
    e.m_vFrame[1].m_nWait = 3;
    e.m_vFrame[2].m_nWait = 5;
    // Effect number 0 stands for no effect and clears those that are running.
    cCommandDef none = CmdWith(29, {0});
    CmdRunEffect(&s.chara, &none, 0);
    EXPECT_EQ(s.scene.m_vCalls.back(), "ClearEffects");
    // At 150 per cent on the screen centre, stopping the game: 50 x 30 (49.5 rounds up).
    cCommandDef run = CmdWith(29, {1, 0, 0, 0, 0, 0, 150, 1});
    s.scene.m_vCalls.clear();
    // The corner is the screen centre less half the scaled size: 320 - 25 = 295 and 240 - 15 =
    // 225. The effect must be added before the wait starts, or the loop would run without it.
    CmdRunEffect(&s.chara, &run, 0);
    EXPECT_EQ(s.scene.m_vCalls, (std::vector<std::string>{"AddEffect 1 295 225 50 30 1", "SetWait 2 0 60 0",
                                                          "RunEffectWaitLoop 0"}));
    g_Database.m_vEffect = saved;
}

TEST(GraphicCommands, BackgroundLayersSoundsAndMusic) {
    ScreenStage s;
    const size_t nSaved = g_Stage.m_vBackground.size();
    g_Stage.m_vBackground.resize(2);
    g_Stage.m_vBackground[1].m_bVisible = 1;
    // Layer numbers count from 1, so 2 means element 1. Layers 0 and 3 do not exist, operation 2
    // inverts, and operation 7 is not known; the two valid inversions cancel out.
    for (std::vector<int32_t> p : {std::vector<int32_t>{0, 2}, {3, 2}, {2, 2}, {2, 2}, {2, 7}}) {
        cCommandDef bg = CmdWith(34, p);
        CmdChangeBackground(&s.chara, &bg, 0);
    }
    EXPECT_EQ(g_Stage.m_vBackground[1].m_bVisible, 1);  // inverted twice, the rest ignored
    // Operation 1 hides the layer outright, whatever it showed before.
    cCommandDef hide = CmdWith(34, {2, 1});
    CmdChangeBackground(&s.chara, &hide, 0);
    EXPECT_EQ(g_Stage.m_vBackground[1].m_bVisible, 0);
    g_Stage.m_vBackground.resize(nSaved);

    cCommandDef sound = CmdWith(35, {4});
    // A character off the screen makes no sound: the request is dropped, not delayed, so just one
    // appears in the final list.
    s.chara.m_bOnScreen = 0;
    CmdPlaySound(&s.chara, &sound, 0);
    EXPECT_TRUE(s.scene.m_vCalls.empty());
    s.chara.m_bOnScreen = 1;
    CmdPlaySound(&s.chara, &sound, 0);
    cCommandDef bgm = CmdWith(36, {2, 9});
    CmdPlayBgm(&s.chara, &bgm, 0);
    EXPECT_EQ(s.scene.m_vCalls, (std::vector<std::string>{"RequestUserSound 4", "RequestBgm 2 9"}));
}

TEST(MessageCommands, AnchorPositions) {
    ScreenStage s;
    // Tells types 3 and 4 apart. For column 2, type 3 gives 2 x 32 = 64, while type 4 adds the
    // origin first: (2 + 1) x 32 = 96.
    s.scene.m_ScrollX.m_nOrigin = 1;
    struct Case {
        int type;
        double x, y;
    };
    // Type 0 centres the 100 x 50 box on the 640 x 480 view: (640 - 100) / 2 = 270 and (480 - 50)
    // / 2 = 215. Type 1 centres it on the character, whose half size is 16, and then adds the
    // offsets.
    for (Case c : {Case{0, 270, 215}, Case{1, 100 + 16 - 50 + 5, 200 + 16 - 25 + 6}, Case{3, 64 + 5, 96 + 6},
                   Case{4, 96 + 5, 96 + 6}, Case{9, -1, -1}}) {
        // An unknown type such as 9 must leave both values untouched, which the -1 makes visible.
        double x = -1, y = -1;
        AnchorPosition(&x, &y, 100, 50, &s.chara, c.type, 2, 3, c.type == 0 ? 0 : 5, c.type == 0 ? 0 : 6);
        EXPECT_EQ(x, c.x) << c.type;
        EXPECT_EQ(y, c.y) << c.type;
    }
}

TEST(MessageCommands, IdsReplaceOrCloseAndAStoppingMessageHandsOverTheScreen) {
    ScreenStage s;
    // A message with ID 7 over the character, stopping the game until the key.
    cCommandDef msg = CmdWith(CMD_MESSAGE, {1, 0, 0, 0, 0, 0, 0, 5, 1, 0, 0, 0, 1, 7, 0, 0, 0, 0});
    // No window has ID 7 yet, so place 0 is passed and the new handle is 101. The 5 in the
    // parameters becomes 30 frames, and the window is removed only after the wait loop returns.
    CmdMessage(&s.chara, &msg, 0);
    EXPECT_EQ(s.scene.m_vCalls,
              (std::vector<std::string>{"FindMessage 7", "ShowMessage 0 0 30 3 0", "SetWait 1 1 0 0",
                                        "RequestSound 11", "RunEffectWaitLoop 1", "RemoveMessage 101"}));
    // Shown again while the first is open: no sound; the window of ID 7 is refilled.
    s.scene.m_Messages[7] = 55;
    s.scene.m_bMessageFits = 1;
    msg.m_vParam[17] = 1;  // one frame
    s.scene.m_vCalls.clear();
    // The last argument says that a message was already open. It silences the sound and appears as
    // the final 1 in both the ShowMessage and SetWait lines.
    CmdMessage(&s.chara, &msg, 1);
    EXPECT_EQ(s.scene.m_vCalls,
              (std::vector<std::string>{"FindMessage 7", "MessageFits 55", "ShowMessage 55 1 1 3 1",
                                        "SetWait 1 1 0 1", "RunEffectWaitLoop 1", "RemoveMessage 55"}));
    // Close: the window with the ID goes; an unknown ID or no ID switch does nothing.
    cCommandDef close = CmdWith(CMD_MESSAGE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7, 0, 1, 0, 0});
    s.scene.m_vCalls.clear();
    CmdMessage(&s.chara, &close, 0);
    // No window has ID 8, so it is looked up but nothing is removed. With the switch off in the
    // third call, not even the lookup happens.
    close.m_vParam[13] = 8;
    CmdMessage(&s.chara, &close, 0);
    close.m_vParam[12] = 0;
    CmdMessage(&s.chara, &close, 0);
    EXPECT_EQ(s.scene.m_vCalls,
              (std::vector<std::string>{"FindMessage 7", "RemoveMessage 55", "FindMessage 8"}));

    // Through the system table the list's open flag is passed, then set.
    s.scene.m_vCalls.clear();
    s.scene.m_bListMessageOpen = 0;
    cCommandDef plain = CmdWith(CMD_MESSAGE, {});
    // The handler uses parameters up to index 17, so the list needs 18 elements.
    plain.m_vParam.resize(18, 0);
    plain.m_bSystemCommand = 1;
    plain.m_byType = SYSCMD_MESSAGE;
    // The flag is 0 when the command runs, hence the final 0 in the line, and becomes 1 only
    // afterwards. With the ID switch off there is no FindMessage.
    RunSystemCommand(&s.chara, &plain);
    EXPECT_EQ(s.scene.m_bListMessageOpen, 1);
    EXPECT_EQ(s.scene.m_vCalls, (std::vector<std::string>{"ShowMessage 0 0 0 0 0"}));
}

TEST(PictureCommands, PicturesAreRemovedReplacedAndSizedByTheirScale) {
    ScreenStage s;
    const std::vector<cPictureRecord> saved = g_Database.m_vPicture;
    g_Database.m_vPicture.resize(3);
    g_Database.m_vPicture[2].m_strFile = "p.bmp";
    s.scene.m_nPictureWidth = 33;
    s.scene.m_nPictureHeight = 20;

    cCommandDef all = CmdWith(32, {0});
    all.m_vParam.resize(15, 0);
    // Picture 0 without an ID removes every picture; with the ID switch on, as in the next case,
    // it removes just the one named.
    CmdShowPicture(&s.chara, &all, 0);
    EXPECT_EQ(s.scene.m_vCalls.back(), "ClearPictures");

    s.scene.m_Pictures[3] = 40;
    cCommandDef one = all;
    one.m_vParam[12] = 1;
    one.m_vParam[13] = 3;
    s.scene.m_vCalls.clear();
    CmdShowPicture(&s.chara, &one, 0);  // picture 0 with ID 3: only that one goes
    EXPECT_EQ(s.scene.m_vCalls, (std::vector<std::string>{"FindPicture 3", "RemovePicture 40"}));

    cCommandDef show = one;  // picture 2 at 150 % on the screen centre, for 2 tenths, stopping the game
    show.m_vParam[0] = 2;
    show.m_vParam[7] = 150;
    show.m_vParam[8] = 2;
    show.m_vParam[9] = 2;
    show.m_vParam[10] = 1;
    s.scene.m_vCalls.clear();
    // 33 x 20 at 150 per cent is 49.5 x 30, rounded to 50 x 30. The old picture's handle 40 goes
    // in as the place, but loading returns 101, and showing and removing must use that new handle.
    // Two tenths make 12 frames.
    CmdShowPicture(&s.chara, &show, 0);
    EXPECT_EQ(s.scene.m_vCalls,
              (std::vector<std::string>{"FindPicture 3", "LoadPicture 40 p.bmp 0",
                                        "ShowPicture 101 2 295 225 50 30 12", "SetWait 3 0 12 0",
                                        "RunEffectWaitLoop 0", "RemovePicture 101"}));

    s.scene.m_bPictureLoads = 0;  // a file that does not load adds nothing
    s.scene.m_vCalls.clear();
    // With the ID switch off no picture is looked up, so the place is 0. After the failed load
    // neither a picture nor a wait may follow, even though the command asks to stop the game.
    show.m_vParam[12] = 0;
    CmdShowPicture(&s.chara, &show, 0);
    EXPECT_EQ(s.scene.m_vCalls, (std::vector<std::string>{"LoadPicture 0 p.bmp 0"}));
    g_Database.m_vPicture = saved;
}

// A picture whose file does not load: the name came from the Picture database, which
// may be what is damaged, so the box names the record beside the file, and its text
// reaches the report log once.
TEST(PictureCommands, APictureThatDoesNotLoadNamesItsDatabaseRecord) {
    TempDir dir(true);
    // Fatal, because the end of the test reads the log that this call sets up.
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    // Static so that the sink below can reach it without a capture. It outlives the test, so it is
    // emptied first in case the test is run again in the same process.
    static std::vector<std::string> s_Boxes;
    s_Boxes.clear();
    SetHeadlessBoxSink([](const char* text, const char*) { s_Boxes.emplace_back(text); });
    ScreenStage s;
    const std::vector<cPictureRecord> saved = g_Database.m_vPicture;
    g_Database.m_vPicture.resize(3);
    g_Database.m_vPicture[2].m_strFile = "\x81\x9F.bmp";
    s.scene.m_bPictureLoads = 0;
    cCommandDef show = CmdWith(32, {2});
    show.m_vParam.resize(15, 0);
    show.m_vParam[7] = 100;
    CmdShowPicture(&s.chara, &show, 0);
    // The sink and the database are put back before the checks, since a fatal one returns at once
    // and would leave them changed for later tests.
    SetHeadlessBoxSink(nullptr);
    g_Database.m_vPicture = saved;
    // "◆.bmp 読み込み失敗！(data\database\Picture.dat の 2 番)"
    const std::string kText =
        "\x81\x9F.bmp \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49(data\\database\\Picture.dat "
        "\x82\xCC 2 \x94\xD4)";
    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_EQ(s_Boxes[0], kText);
    // Opened as binary so that the line end is compared as the exact bytes written, with no
    // translation of \r\n on platforms that do it.
    std::ifstream in("Report_Game.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), kText + "\r\n");
}
