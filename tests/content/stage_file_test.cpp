// tests/content/stage_file_test.cpp
#include "content/stage_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/record_file.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "play/stage_load.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"
#include "shell/thread_object.h"
#include "tests/content/flow_fixtures.h"
#include "tests/content/record_image_helpers.h"
#include "tests/content/stage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// ステージファイル / が破損しています！ / の読み込みに失敗しました！ / 主人公が…
const std::string kStageFile = "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B ";
const std::string kDamaged = " \x82\xAA\x94\x6A\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49";
const std::string kReadFailed =
    " \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "\x49";
const std::string kNoHero =
    "\x8E\xE5\x90\x6C\x8C\xF6\x82\xAA\x94\x7A\x92\x75\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xCC"
    "\x82\xC5\x83\x76\x83\x8C\x83\x43\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x49";

std::vector<std::string> g_Boxes;
void RecordBox(const char* text, const char*) {
    g_Boxes.push_back(text);
}

// The close requests posted to the main window since the last call.
int CloseRequests() {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) n += msg.message == WM_CLOSE && msg.hwnd == g_hWnd;
    return n;
}

// A game folder as the current folder, with a report log, boxes recorded, a main
// window to post close requests to, default databases and fresh stage globals.
class StageFileTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    HWND m_hPrevWnd = nullptr;
    void SetUp() override {
        SetWindowThread();
        m_hPrevWnd = g_hWnd;
        g_hWnd = reinterpret_cast<HWND>(0x77);
        CloseRequests();
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        std::filesystem::create_directories("data/stg4");
        SetHeadlessBoxSink(RecordBox);
        g_Boxes.clear();
        g_Database.SetDefaults();
        g_CommonPalette = cPalette();
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
    }
    void TearDown() override {
        g_hWnd = m_hPrevWnd;
        SetHeadlessBoxSink(nullptr);
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
    }
    static void Write(const std::string& nativePath, const ByteWriter& w) {
        ASSERT_TRUE(w.WriteTo(nativePath));
    }
};

// A current settings image with a map of the given size.
ByteWriter Settings(int32_t v, int32_t width, int32_t height = 15) {
    return stagefix::SettingsImage(v, [width, height](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return width;
        if (name == "m_nHeight") return height;
        if (name == "m_nSpeedLevel") return 10;
        if (name == "m_nFrameRate") return 60;
        if (name == "m_nBgm") return 0;
        return 3;
    });
}

stagefix::Tail HeroTail(int32_t v = 753) {
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage(v));
    return tail;
}

// Settings row i of a stage in its normal form: limits inside its 40 x 15 map, the
// derived speeds those of its level.
double NormalSettingValue(size_t i) {
    const std::string name = stagefix::Rows()[i].name;
    const std::map<std::string, double> kValues = {{"m_nWidth", 40},
                                                   {"m_nHeight", 15},
                                                   {"m_nLimitLeft", 3},
                                                   {"m_nLimitRight", 30},
                                                   {"m_nLimitTop", 0},
                                                   {"m_nLimitBottom", 14},
                                                   {"m_nFrameRate", 60},
                                                   {"m_dGravity", 0.5},
                                                   {"m_nSpeedLevel", 10},
                                                   {"m_nBgm", 0},
                                                   {"m_nStepsPerFrame", 10},
                                                   {"m_dStepsPerFrame", 10.0},
                                                   {"m_dStepsPerFrameSq", 100.0},
                                                   {"m_dSpeedLimit", 60.0},
                                                   {"m_dGravityPerStep", 0.5 / 100},
                                                   {"m_dSpeedLimitPerStep", 6.0},
                                                   {"m_nStepsPer8Frames", 80}};
    const auto it = kValues.find(name);
    return it != kValues.end() ? it->second : stagefix::RowValue(i);
}

// The empty entries that open the palette lists of a stage in its normal form.
ByteWriter EmptyBlockImage() {
    deffix::Block block;
    block.graphic = 0;
    block.collision = 0;
    return deffix::BlockImage(block);
}
ByteWriter EmptyCharaImage() {
    deffix::Chara chara;
    chara.graphic = 0;
    return deffix::CharaImage(753, chara);
}
ByteWriter EmptyItemImage() {
    deffix::Item item;
    item.graphic = 0;
    return deffix::ItemImage(item);
}

TEST_F(StageFileTest, TrailerIsTestedFromVersion174AndReadFrom173) {
    struct Case {
        int32_t version;
        bool bTrailer;
        int32_t trailer;
        bool bLoads;
    };
    const Case cases[] = {
        {172, false, 0, true},        {173, true, 5, true},   {174, true, 5, false},
        {174, true, 123456789, true}, {753, false, 0, false}, {753, true, 123456788, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        g_Boxes.clear();
        stagefix::Tail tail = HeroTail(c.version);
        tail.bTrailer = c.bTrailer;
        tail.trailer = c.trailer;
        Write("s.stg4", stagefix::StageFile(c.version, Settings(c.version, 40), tail));
        EXPECT_EQ(CheckStageTrailer("s.stg4"), c.bLoads);
        EXPECT_EQ(LoadStageFile("s.stg4", 0, &g_StageStart), c.bLoads);
        if (c.bLoads) {
            EXPECT_TRUE(g_Boxes.empty());
            EXPECT_EQ(g_Stage.m_nWidth, 40);
            EXPECT_EQ(CloseRequests(), 0);
        } else {
            ASSERT_EQ(g_Boxes.size(), 2u);
            EXPECT_EQ(g_Boxes[0], kStageFile + "s.stg4" + kDamaged);
            EXPECT_EQ(CloseRequests(), 2);  // the program ends
        }
    }
}

TEST_F(StageFileTest, FileTooShortForItsTrailerIsDamaged) {
    ByteWriter w;
    w.U32(753);
    Write("s.stg4", w);
    EXPECT_FALSE(CheckStageTrailer("s.stg4"));
    ByteWriter twoBytes;
    twoBytes.U32(753).U16(0x07);
    Write("s.stg4", twoBytes);
    EXPECT_FALSE(CheckStageTrailer("s.stg4"));
    ASSERT_EQ(g_Boxes.size(), 2u);
    EXPECT_EQ(g_Boxes[1], kStageFile + "s.stg4" + kDamaged);
    EXPECT_EQ(CloseRequests(), 2);  // the program ends, once for each
}

TEST_F(StageFileTest, HighestNumberedFileOfTheNameIsRead) {
    Write("data/stg4/S.stg4_000", stagefix::StageFile(753, Settings(753, 30), HeroTail()));
    Write("data/stg4/S.stg4_007", stagefix::StageFile(753, Settings(753, 31), HeroTail()));
    Write("data/stg4/S.stg4_012", stagefix::StageFile(753, Settings(753, 32), HeroTail()));
    Write("data/stg4/T.stg4_099", stagefix::StageFile(753, Settings(753, 33), HeroTail()));
    ASSERT_TRUE(LoadStageFile("data\\stg4\\S.", 1, &g_StageStart));
    EXPECT_EQ(g_Stage.m_nWidth, 32);
    EXPECT_EQ(g_Stage.m_strPath, "data\\stg4\\S.stg4_012");
    EXPECT_EQ(g_Stage.m_bFindNumbered, 1);
    EXPECT_EQ(g_StageStart.m_nWidth, 32);

    // No numbered file: false without a message; the plain name is not tried.
    Write("data/stg4/U.stg4", stagefix::StageFile(753, Settings(753, 34), HeroTail()));
    EXPECT_FALSE(LoadStageFile("data\\stg4\\U.stg4", 1, &g_StageStart));
    EXPECT_TRUE(g_Boxes.empty());
    EXPECT_EQ(CloseRequests(), 0);
    ASSERT_TRUE(LoadStageFile("data\\stg4\\U.stg4", 0, nullptr));
    EXPECT_EQ(g_Stage.m_nWidth, 34);
    EXPECT_EQ(g_StageStart.m_nWidth, 32);  // no copy asked for
}

TEST_F(StageFileTest, MissingFileIsReportedAsUnreadable) {
    EXPECT_FALSE(LoadStageFile("data\\stg4\\none.stg4_001", 0, &g_StageStart));
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0], kStageFile + "data\\stg4\\none.stg4_001" + kReadFailed);
    EXPECT_EQ(CloseRequests(), 0);  // the caller decides what follows
}

TEST_F(StageFileTest, StageWithoutAHeroIsRefusedAfterReading) {
    stagefix::Tail tail;
    deffix::Chara computer;  // a computer character is no hero
    tail.charas.push_back(deffix::CharaImage(753, computer));
    Write("s.stg4", stagefix::StageFile(753, Settings(753, 50), tail));
    EXPECT_FALSE(LoadStageFile("s.stg4", 0, &g_StageStart));
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0], kNoHero + "\ns.stg4");  // the file at fault named
    EXPECT_EQ(CloseRequests(), 1);                // the program ends
    EXPECT_EQ(g_Stage.m_nWidth, 50);              // read, then refused
    EXPECT_NE(g_StageStart.m_nWidth, 50);         // no copy of a refused stage
}

// The block map has 10 free cells on each side and rows padded to a power of two;
// more than 2^24 cells is refused when read, with the file named in the log and box,
// and so is a size below one block (a damaged header, not a lack of memory).
TEST_F(StageFileTest, AStageWhoseMapCannotBeMadeIsRefusedByName) {
    const struct {
        int32_t w, h;
        bool bLoads;
    } kCases[] = {
        {1000000, 15, false},   {20, 1000000, false}, {INT32_MAX, INT32_MAX, false},
        {20, 262124, true},     {20, 262125, false},  // rows of 64 cells
        {4076, 4000, true},     {4077, 4000, false},  // rows of 4096, then 8192 cells
        {20, INT32_MIN, false}, {0, 15, false},       {20, 0, false},
        {-1, 15, false},        {1, 1, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        g_Boxes.clear();
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        Write("big.stg4", stagefix::StageFile(753, Settings(753, c.w, c.h), HeroTail()));
        EXPECT_EQ(LoadStageFile("big.stg4", 0, &g_StageStart), c.bLoads);
        if (c.bLoads) {
            EXPECT_EQ(g_Stage.m_nHeight, c.h);
            continue;
        }
        ASSERT_EQ(g_Boxes.size(), 1u);
        EXPECT_EQ(g_Boxes[0], kStageFile + "big.stg4" + kReadFailed);
        std::ifstream in("Report_Game.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(log.find("big.stg4 : a stage of"), std::string::npos) << log;
        EXPECT_TRUE(g_Stage.m_vPlacedChara.empty()) << "nothing of a refused stage is kept";
    }
}

TEST_F(StageFileTest, SnapshotHoldsTheSettingsWithEmptyLists) {
    stagefix::Tail tail = HeroTail();
    tail.genres = {1, 0, 0, 1, 1, 0};
    tail.rules[4] = {1, 1, 0, 0, 2, 2, 0, 0};
    tail.layers.push_back(stagefix::LayerImage(1, 0, 16, 2, 0.5, 0.5, 0, 0, "sky.bmp", 0, 0));
    tail.texts.push_back(stagefix::TextImage("memo"));
    deffix::Block block;
    block.column = 4;
    block.row = 5;
    tail.blocks.push_back(deffix::BlockImage(block));
    Write("s.stg4", stagefix::StageFile(753, Settings(753, 60), tail));
    ASSERT_TRUE(LoadStageFile("s.stg4", 0, &g_StageStart));
    EXPECT_EQ(g_StageStart.m_nWidth, 60);
    EXPECT_EQ(g_StageStart.m_nLimitTop, g_Stage.m_nLimitTop);
    EXPECT_EQ(g_StageStart.m_dGravity, g_Stage.m_dGravity);
    EXPECT_EQ(g_StageStart.m_vRankingGenre, (std::vector<int32_t>{1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(g_StageStart.m_OffScreen[4].m_nMargin[1], 2);
    ASSERT_EQ(g_StageStart.m_vBackground.size(), 1u);
    EXPECT_EQ(g_StageStart.m_vBackground[0].m_strPicture, "sky.bmp");
    ASSERT_EQ(g_StageStart.m_vTextRecord.size(), 1u);
    EXPECT_EQ(g_StageStart.m_vTextRecord[0].m_str, "memo");
    EXPECT_TRUE(g_StageStart.m_vPlacedBlock.empty());
    EXPECT_TRUE(g_StageStart.m_vPlacedChara.empty());
    EXPECT_TRUE(g_StageStart.m_StagePalette.m_vBlock.empty());
    ASSERT_EQ(g_Stage.m_vPlacedBlock.size(), 1u);
    EXPECT_EQ(g_Stage.m_vPlacedBlock[0].m_nColumn, 4);
    EXPECT_EQ(g_Stage.m_vPlacedBlock[0].m_nRow, 5);
}

TEST_F(StageFileTest, PlacementWordsAreSkippedAndPaletteEntryZeroIsTheEmptyEntry) {
    stagefix::Tail tail = HeroTail();
    tail.placementWord = 77;
    deffix::Block modified;
    modified.graphic = 5;
    modified.collision = 2;
    modified.name = "zero";
    deffix::Block real;
    real.graphic = 9;
    tail.paletteBlocks = {deffix::BlockImage(modified), deffix::BlockImage(real), deffix::BlockImage(real)};
    deffix::Item item;
    item.column = 6;
    tail.items.push_back(deffix::ItemImage(item));
    Write("s.stg4", stagefix::StageFile(753, Settings(753, 40), tail));
    ASSERT_TRUE(g_Stage.Load("s.stg4"));
    ASSERT_EQ(g_Stage.m_StagePalette.m_vBlock.size(), 3u);
    EXPECT_EQ(g_Stage.m_StagePalette.m_vBlock[0].m_nGraphic, 0);
    EXPECT_EQ(g_Stage.m_StagePalette.m_vBlock[0].m_strName, "");
    EXPECT_EQ(g_Stage.m_StagePalette.m_vBlock[1].m_nGraphic, 9);
    EXPECT_EQ(g_Stage.m_StagePalette.m_vChara.size(), 2u);  // padded
    EXPECT_TRUE(g_Stage.m_vPlacedBlock.empty());
    ASSERT_EQ(g_Stage.m_vPlacedChara.size(), 1u);
    EXPECT_EQ(g_Stage.m_vPlacedChara[0].m_nColumn, 2);
    EXPECT_EQ(g_Stage.m_vPlacedChara[0].m_nRow, 3);
    ASSERT_EQ(g_Stage.m_vPlacedItem.size(), 1u);
    EXPECT_EQ(g_Stage.m_vPlacedItem[0].m_nColumn, 6);
}

TEST_F(StageFileTest, EveryTruncationOrImpossibleCountFailsCleanly) {
    stagefix::Tail tail = HeroTail();
    tail.blocks.push_back(deffix::BlockImage({}));
    tail.texts.push_back(stagefix::TextImage("t"));
    tail.bTrailer = false;
    const std::vector<uint8_t> full = stagefix::StageFile(172, Settings(172, 40), tail).Data();
    // Every cut through the lists; the settings image in coarser steps.
    for (size_t n = 4; n < full.size(); n += n < 430 ? 23 : 1) {
        SCOPED_TRACE(n);
        ByteWriter cut;
        cut.Bytes(std::string(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        Write("s.stg4", cut);
        cStageData s;
        EXPECT_FALSE(s.Load("s.stg4"));
    }
    // Each count of the image in turn far beyond the bytes left: genres, the three
    // palette lists, the three placement lists, layers, texts.
    for (int huge = 0; huge < 9; ++huge) {
        SCOPED_TRACE(huge);
        ByteWriter w;
        w.U32(753).Append(Settings(753, 40));
        auto count = [&](int k) { w.I32(k == huge ? 0x7FFFFFFF : 0); };
        count(0);
        for (int r = 0; r < 5; ++r) w.U32(8).Fill(32).U32(0);
        for (int k = 1; k < 9; ++k) count(k);
        w.I32(123456789);
        Write("s.stg4", w);
        g_Boxes.clear();
        g_Stage.m_nWidth = 5;
        EXPECT_FALSE(LoadStageFile("s.stg4", 0, &g_StageStart));
        ASSERT_EQ(g_Boxes.size(), 1u);
        // The complete image has no hero; a damaged one is unreadable.
        EXPECT_EQ(g_Boxes[0], kStageFile + "s.stg4" + kReadFailed);
        EXPECT_EQ(CloseRequests(), 0);
        // A failed load leaves an empty stage.
        EXPECT_EQ(g_Stage.m_nWidth, 0);
        EXPECT_TRUE(g_Stage.m_vPlacedChara.empty());
        EXPECT_EQ(g_Stage.m_nStepsPerFrame, 10);
    }
}

// A stage already in its normal form (limits inside the map, the derived speeds those
// of its level, each palette list opening with its empty entry) is written back with
// the bytes it was read from: the word before each placement is 0 whatever the file
// held, and the trailer closes the file.
TEST_F(StageFileTest, NormalStageIsWrittenBackByteForByte) {
    stagefix::Tail tail = HeroTail();
    tail.genres = {1, 0, 1, 1, 0, 1};
    for (int r = 0; r < 5; ++r) tail.rules[r] = {r, 1, 0, 1, r + 1, r + 2, r + 3, r + 4};
    deffix::Block stone;
    stone.name = "stone";
    stone.column = 4;
    stone.row = 5;
    tail.paletteBlocks = {EmptyBlockImage(), deffix::BlockImage(stone)};
    tail.paletteCharas = {EmptyCharaImage(), deffix::CharaImage(753, {})};
    tail.paletteItems = {EmptyItemImage(), deffix::ItemImage({})};
    tail.blocks = {deffix::BlockImage(stone)};
    tail.items = {deffix::ItemImage({})};
    tail.layers.push_back(stagefix::LayerImage(1, 0, 16, 2, 0.5, 0.25, 1, 0, "sky.bmp", 3.0, 4.0));
    tail.texts.push_back(stagefix::TextImage("memo"));
    const ByteWriter settings = stagefix::ExactSettingsImage(753, NormalSettingValue, "text");

    for (int32_t word : {0, 77}) {
        SCOPED_TRACE(word);
        tail.placementWord = word;
        Write("s.stg4", stagefix::StageFile(753, settings, tail));
        ASSERT_TRUE(g_Stage.Load("s.stg4"));
        TempDir out;
        ASSERT_TRUE(g_Stage.Save(out.File("w.stg4").c_str()));
        std::ifstream in(out.File("w.stg4"), std::ios::binary);
        const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
        tail.placementWord = 0;
        EXPECT_EQ(written, stagefix::StageFile(753, settings, tail).Data());
    }
}

// The stage played before leaves nothing in the next one: each placement of a stage
// loaded over another is what the file holds (a value it does not store is the default
// placement's), whether the lists shrink or grow, and whatever nested lists
// (conditions, flows, commands, their parameter records) the earlier placements had.
TEST_F(StageFileTest, AStageLoadedOverAnotherHoldsOnlyItsOwnPlacements) {
    const ByteWriter move = flowfix::MoveImage(753, {});
    flowfix::Command walk;
    walk.type = 2;  // a movement command with its record
    walk.move = &move;
    walk.duration = 7;
    walk.params = {1, 2, 3};
    flowfix::Flow flow;
    flow.trigger = 1;
    flow.keys = {flowfix::KeyImage(std::vector<uint8_t>(19, 1), 1, 2, 3)};
    flow.commands = {flowfix::CommandImage(walk), flowfix::CommandImage(walk)};

    // The rich stage: named blocks with conditions, characters with flows, items with commands.
    stagefix::Tail rich = HeroTail();
    for (int i = 0; i < 3; ++i) {
        deffix::Block b;
        b.name = "brick" + std::to_string(i);
        b.conditions = 2;
        b.column = static_cast<int16_t>(i);
        b.footValue = 1000 + i;
        rich.blocks.push_back(deffix::BlockImage(b));
        deffix::Chara c;
        c.name = "walker";
        c.conditions = 1;
        c.maxHp = 50 + i;
        c.flows = {flowfix::FlowImage(753, flow), flowfix::FlowImage(753, flow)};
        rich.charas.push_back(deffix::CharaImage(753, c));
        deffix::Item item;
        item.name = "coin";
        item.conditions = 1;
        item.commands = {flowfix::CommandImage(walk)};
        rich.items.push_back(deffix::ItemImage(item));
    }
    // A block that stores no fields keeps those of the default placement.
    ByteWriter bare;
    bare.U32(0).U32(0).I16(1).I16(2);
    deffix::Switches(bare, std::vector<uint8_t>(11, 0));
    deffix::Conditions(bare, 0);
    rich.blocks.push_back(bare);
    const ByteWriter richFile = stagefix::StageFile(753, Settings(753, 40), rich);

    // The plain stage, in normal form: more blocks and fewer characters and items than
    // the rich one, none with a name, condition, flow or command.
    stagefix::Tail plain;
    plain.charas.push_back(stagefix::HeroImage(753));
    for (int i = 0; i < 5; ++i) {
        deffix::Block b;
        b.column = static_cast<int16_t>(10 + i);
        b.row = 4;
        b.mark = static_cast<int16_t>(i);
        plain.blocks.push_back(deffix::BlockImage(b));
    }
    deffix::Item item;
    item.column = 7;
    plain.items.push_back(deffix::ItemImage(item));
    plain.paletteBlocks = {EmptyBlockImage(), deffix::BlockImage({})};
    plain.paletteCharas = {EmptyCharaImage(), deffix::CharaImage(753, {})};
    plain.paletteItems = {EmptyItemImage(), deffix::ItemImage({})};
    const ByteWriter plainFile =
        stagefix::StageFile(753, stagefix::ExactSettingsImage(753, NormalSettingValue, ""), plain);

    const auto loadAndSave = [this](const std::vector<const ByteWriter*>& files, const std::string& out) {
        for (const ByteWriter* file : files) {
            Write("s.stg4", *file);
            EXPECT_TRUE(g_Stage.Load("s.stg4"));
        }
        EXPECT_TRUE(g_Stage.Save(m_Dir.File(out).c_str()));
        std::ifstream in(m_Dir.File(out), std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    };
    // Over the rich stage, the plain one writes back the bytes it was read from.
    EXPECT_EQ(loadAndSave({&richFile, &plainFile}, "plain.stg4"), plainFile.Data());
    ASSERT_EQ(g_Stage.m_vPlacedBlock.size(), 5u);
    ASSERT_EQ(g_Stage.m_vPlacedChara.size(), 1u);
    EXPECT_TRUE(g_Stage.m_vPlacedChara[0].m_vFlow.empty());
    EXPECT_TRUE(g_Stage.m_vPlacedItem[0].m_vCommand.empty());
    // Over the plain stage, the rich one is what it is when loaded on its own.
    g_Stage.SetDefaults();
    const std::vector<uint8_t> alone = loadAndSave({&richFile}, "alone.stg4");
    EXPECT_EQ(loadAndSave({&plainFile, &richFile}, "over.stg4"), alone);
    ASSERT_EQ(g_Stage.m_vPlacedChara.size(), 4u);
    EXPECT_EQ(g_Stage.m_vPlacedChara[3].m_nMaxHp, 52);
    ASSERT_EQ(g_Stage.m_vPlacedChara[3].m_vFlow.size(), 2u);
    ASSERT_EQ(g_Stage.m_vPlacedChara[3].m_vFlow[1].m_vCommand.size(), 2u);
    EXPECT_EQ(g_Stage.m_vPlacedChara[3].m_vFlow[1].m_vCommand[1].m_nDuration, 7);
    EXPECT_EQ(g_Stage.m_vPlacedBlock[2].m_strName, "brick2");
    EXPECT_EQ(g_Stage.m_vPlacedBlock[2].m_nFootValue, 1002);
    EXPECT_EQ(g_Stage.m_vPlacedBlock[2].m_vCondition.size(), 2u);
    ASSERT_EQ(g_Stage.m_vPlacedBlock.size(), 4u);
    EXPECT_EQ(g_Stage.m_vPlacedBlock[3].m_nMark, 0);
    EXPECT_EQ(g_Stage.m_vPlacedBlock[3].m_nColumn, 1);
}

TEST_F(StageFileTest, ReplayImageTakesTheSettingsOfTheStartAndTheListsOfThePlay) {
    Write("s.stg4", stagefix::StageFile(753, Settings(753, 70), HeroTail()));
    ASSERT_TRUE(LoadStageFile("s.stg4", 0, &g_StageStart));
    g_Stage.m_nWidth = 99;  // changed during play
    g_Stage.m_nTimeLimit = 5;
    g_Stage.m_vPlacedItem.emplace_back();

    TempDir out;
    FILE* f = RecordFileOpenWrite(out.File("r.rpl").c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(g_Stage.WriteForReplay(f, g_StageStart));
    ASSERT_TRUE(RecordFileClose(f));

    f = RecordFileOpenRead(out.File("r.rpl").c_str());
    ASSERT_NE(f, nullptr);
    cStageData replay;
    ASSERT_TRUE(replay.Read(f));
    EXPECT_EQ(RecordFileBytesLeft(f), 0);
    RecordFileClose(f);
    EXPECT_EQ(replay.m_nWidth, 70);
    EXPECT_EQ(replay.m_nTimeLimit, g_StageStart.m_nTimeLimit);
    EXPECT_EQ(replay.m_vPlacedChara.size(), 1u);
    EXPECT_EQ(replay.m_vPlacedItem.size(), 1u);
}

// Runs LoadStageFile on a thread of its own, which the test can ask to quit.
struct LoadCall {
    const char* path;
    bool bResult = true;
};
unsigned LoadOnThread(void* arg) {
    auto* call = static_cast<LoadCall*>(arg);
    call->bResult = LoadStageFile(call->path, 0, &g_StageStart);
    return 0;
}

TEST_F(StageFileTest, QuitWhileLoadingStopsTheLoaderBetweenRecords) {
    stagefix::Tail tail = HeroTail();
    const ByteWriter block = deffix::BlockImage({});
    tail.blocks.assign(100000, block);
    Write("big.stg4", stagefix::StageFile(753, Settings(753, 40), tail));
    LoadCall call{"big.stg4"};
    cPlatformThread caller;
    ASSERT_TRUE(caller.Start(LoadOnThread, &call));
    caller.RequestQuit();
    caller.Join();
    EXPECT_FALSE(call.bResult);
    EXPECT_TRUE(g_Boxes.empty());
    EXPECT_EQ(CloseRequests(), 0);
    EXPECT_FALSE(thStageLoad.IsHeld());
    // The stopped read left an empty stage, not a half-read one.
    EXPECT_EQ(g_Stage.m_bLoaded, 0);
    EXPECT_TRUE(g_Stage.m_vPlacedBlock.empty());
    EXPECT_EQ(g_Stage.m_nWidth, 0);
}

}  // namespace
