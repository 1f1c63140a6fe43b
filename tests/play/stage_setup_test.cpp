// tests/play/stage_setup_test.cpp
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "content/stage_file.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/random.h"
#include "play/stage_load.h"
#include "records/progress_state.h"
#include "tests/content/stage_fixtures.h"
#include "tests/play/play_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The box sink is a plain function without state of its own, so the texts go to a static list. It
// lasts through the whole run and has to be cleared before each use.
std::vector<std::string>& Boxes() {
    static std::vector<std::string> s_v;
    return s_v;
}

void KeepBox(const char* text, const char*) {
    Boxes().emplace_back(text);
}

// The stage data's settings a test changes, restored afterwards.
struct cStageSettings {
    // Every case starts from the default settings with no blocks, whatever an earlier test left in
    // the global stage.
    cStageSettings() {
        g_Stage.SetDefaults();
        g_Stage.m_vPlacedBlock.clear();
    }
    ~cStageSettings() {
        g_Stage.SetDefaults();
        g_Stage.m_vPlacedBlock.clear();
        // Goes through the setter because the steps per frame follow from the speed level.
        g_Stage.SetSpeedLevel(1);
    }
};

// Turns flags into step numbers counted from 1, so {1, 0, 1} gives {1, 3}.
std::vector<int> SetSteps(const std::vector<int32_t>& v) {
    std::vector<int> steps;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i]) steps.push_back(static_cast<int>(i) + 1);
    return steps;
}

}  // namespace

TEST(StageSetUp, TheHorizontalAxisHasAPowerOfTwoRowPitch) {
    struct Case {
        int32_t nWidth;
        int32_t nShift, nPitch;
    };
    // The pitch is the smallest power of two that holds the width plus a margin of 10 cells on
    // either side, and at least 32 here. 12 + 20 = 32 just fits, 13 + 20 = 33 needs 64, and 108 +
    // 20 = 128 fits again. The height is not rounded: 15 + 20 = 35.
    for (const Case& c : {Case{12, 5, 32}, Case{13, 6, 64}, Case{1, 5, 32}, Case{108, 7, 128}}) {
        SCOPED_TRACE(c.nWidth);
        cStageSettings settings;
        cTestPlayScene scene;
        g_Stage.m_nWidth = c.nWidth;
        g_Stage.m_nHeight = 15;
        ASSERT_TRUE(scene.PrepareStageMap());
        EXPECT_EQ(scene.m_ScrollX.m_nShift, c.nShift);
        EXPECT_EQ(scene.m_ScrollX.m_nPitch, c.nPitch);
        EXPECT_EQ(scene.m_ScrollY.m_nPitch, 35);
        EXPECT_EQ(g_BlockMap.size(), static_cast<size_t>(c.nPitch) * 35);
    }
}

TEST(StageSetUp, AxesTakeTheStageRangesAndLimits) {
    cStageSettings settings;
    cTestPlayScene scene(2);
    g_Stage.m_nWidth = 30;
    g_Stage.m_nHeight = 20;
    g_Stage.m_nExtentX = 100;
    g_Stage.m_nExtentY = 50;
    g_Stage.m_bLimitLeft = 1;
    g_Stage.m_nLimitLeft = 2;
    g_Stage.m_bLimitBottom = 1;
    g_Stage.m_nLimitBottom = 9;
    g_Stage.m_bAutoScrollX = 1;
    g_Stage.m_nAutoScrollSpeedX = 15;
    g_Stage.SetSpeedLevel(2);
    ASSERT_TRUE(scene.PrepareStageMap());
    const cScrollAxis& x = scene.m_ScrollX;
    EXPECT_EQ(x.m_nAxis, 0);
    EXPECT_EQ(x.m_nView, 640);
    // The stage's 30 columns plus two margins of 10. The range starts after the first margin, 10 *
    // 32 = 320, and ends after column 30, at 40 * 32 = 1280.
    EXPECT_EQ(x.m_nCells, 50);
    EXPECT_EQ(x.m_nRangeStart, 320);
    EXPECT_EQ(x.m_nRangeEnd, 40 * 32);
    EXPECT_EQ(x.m_nStageSize, 740);
    // The left limit of 2 cells moves the minimum in by 64 dots. No right limit is set, so the
    // maximum stays at the end of the range.
    EXPECT_EQ(x.m_nMin, 320 + 64);
    EXPECT_EQ(x.m_nMax, 40 * 32);
    // The scroll speed is given in tenths of a dot per frame and split over the two steps of a
    // frame: 1.5 / 2 = 0.75.
    EXPECT_EQ(x.m_dSpeed, 15 * 0.1 / 2);
    const cScrollAxis& y = scene.m_ScrollY;
    EXPECT_EQ(y.m_nAxis, 1);
    EXPECT_EQ(y.m_nView, 480);
    EXPECT_EQ(y.m_nStageSize, 690);
    EXPECT_EQ(y.m_nMin, 320);
    // The limit's cell 9 still belongs to the range, so the maximum is its far edge, 10 cells in.
    EXPECT_EQ(y.m_nMax, 320 + 10 * 32);
    EXPECT_EQ(y.m_bAuto, 0);
}

TEST(StageSetUp, BlockPlacementsLandInsideTheMargin) {
    cStageSettings settings;
    cTestPlayScene scene;
    g_Stage.m_nWidth = 12;
    g_Stage.m_nHeight = 4;
    cBlockDef b;
    b.m_nColumn = 3;
    b.m_nRow = 2;
    b.m_nGraphic = 5;
    b.m_byCollision = 2;
    g_Stage.m_vPlacedBlock.push_back(b);
    ASSERT_TRUE(scene.PrepareStageMap());
    // Column 3 and row 2 move by the margin to 13 and 12. The width of 12 gives a pitch of 32, so
    // this is cell 12 * 32 + 13 = 397.
    const cBlockCell& cell = g_BlockMap[(12 << 5) + 13];
    EXPECT_EQ(cell.m_Block.m_nGraphic, 5);
    EXPECT_EQ(cell.m_Block.m_byCollision, 2);
    EXPECT_EQ(cell.m_byLatch, 0);
    size_t nSolid = 0;
    for (const cBlockCell& c : g_BlockMap) nSolid += c.m_Block.m_byCollision != 0;
    EXPECT_EQ(nSolid, 1u) << "every other cell is free";
}

TEST(StageSetUp, ImpossibleMapSizesAreRefusedWithTheSetUpBox) {
    // Zero and negative sizes come first, then sizes whose cell count or dot size gets too large
    // for 32 bits. The last pair looks harmless, but 20 + 20 columns take a pitch of 64, and 64 *
    // 262145 rows makes 16777280 cells, one row more than 2 to the power of 24.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 5}, std::pair{INT_MAX / 32, 5},
                        std::pair{70000, 70000}, std::pair{20, 262125}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        cStageSettings settings;
        cTestPlayScene scene;
        g_Stage.m_nWidth = w;
        g_Stage.m_nHeight = h;
        g_Stage.m_strPath = "data\\stg4\\s.stg4_001";
        Boxes().clear();
        SetHeadlessBoxSink(KeepBox);
        EXPECT_FALSE(scene.PrepareStageMap());
        // The sink is taken out before the assertions, so a failed one that leaves the test early
        // cannot keep it installed.
        SetHeadlessBoxSink(nullptr);
        // An assertion and not an expectation, because the lines below read the first element.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].substr(0, 8), "\x83\x81\x83\x82\x83\x8A\x95\x73");
        // The last 21 characters are the line break and the 20 characters of the path.
        EXPECT_EQ(Boxes()[0].substr(Boxes()[0].size() - 21), "\ndata\\stg4\\s.stg4_001") << "names the stage";
    }
}

TEST(StageSetUp, ShotHitStepsAreSpreadOverTheFrame) {
    struct Case {
        int nLevel;  // N
        int32_t nHits;
        std::vector<int> steps;
    };
    // The first hit falls on step 1 and the others follow at multiples of N / M: 3 / 2 = 1.5 lands
    // in step 2, and 60 / 7, about 8.57, in steps 9, 18, 26 and so on. With M at 0, below 0 or
    // above N, every step hits.
    const Case kCases[] = {
        {3, 2, {1, 2}},
        {3, 4, {1, 2, 3}},
        {3, 0, {1, 2, 3}},
        {3, -5, {1, 2, 3}},
        {60, 7, {1, 9, 18, 26, 35, 43, 52, 60}},
        {4, 1, {1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "N " << c.nLevel << " M " << c.nHits);
        cStageSettings settings;
        cTestPlayScene scene;
        g_Stage.SetSpeedLevel(c.nLevel);
        g_Stage.m_nHitLevel = c.nHits;
        scene.BuildHitSteps();
        // One flag for every step of a frame, whether it hits or not.
        EXPECT_EQ(scene.m_vHitSteps.size(), static_cast<size_t>(g_Stage.m_nStepsPerFrame));
        EXPECT_EQ(SetSteps(scene.m_vHitSteps), c.steps);
    }
}

namespace {

// The stage in play and its music, put back afterwards.
struct cMusicStage : cPlayableStage {
    // Saves the number of the playing music, which SetStage can change. The tests that run a whole
    // set-up therefore use this type too.
    cMusicStage() : m_nSavedBgm(g_Progress.m_nBgm) {}
    ~cMusicStage() { g_Progress.m_nBgm = m_nSavedBgm; }
    int32_t m_nSavedBgm;
};

}  // namespace

TEST(StageSetUp, MusicIsRequestedByTheKeepAndRetryRules) {
    struct Case {
        const char* name;
        int bFresh, bKeep;
        int32_t nPlaying, nStage;
        std::vector<std::string> requests;
    };
    // A new stage requests its music unless it keeps the music, the same number is playing and
    // that number is not 0. A retry goes by the number alone: with the same music it requests
    // nothing even when keep is off. The 7 is m_nBgmValue, passed along with the request.
    const Case kCases[] = {
        {"a new stage", 1, 0, 3, 3, {"RequestBgm 3 7"}},
        {"a new stage keeping the same music", 1, 1, 3, 3, {}},
        {"keeping music number 0 still requests it", 1, 1, 0, 0, {"RequestBgm 0 7"}},
        {"keeping, other music", 1, 1, 2, 3, {"RequestBgm 3 7"}},
        {"a retry with the same music", 0, 0, 3, 3, {}},
        {"a retry with other music", 0, 1, 2, 3, {"RequestBgm 3 7"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cMusicStage stage;
        cTestPlayScene scene;
        g_Stage.m_bBgmKeep = c.bKeep;
        g_Stage.m_nBgm = c.nStage;
        g_Stage.m_nBgmValue = 7;
        g_Progress.m_nBgm = c.nPlaying;
        scene.RequestStageMusic(c.bFresh);
        // The whole call list is compared, so an empty list means that no request of any kind was
        // recorded.
        EXPECT_EQ(scene.m_vCalls, c.requests);
    }
}

TEST(StageSetUp, TheSeedIsSetBeforeAnythingIsPlaced) {
    cMusicStage stage;
    cTestPlayScene scene;
    scene.m_nSeed = 1;
    scene.SetStage(0, 1);
    // With seed 1 the generator gives the familiar sequence 41, 18467, 6334 and so on. The first
    // number was drawn during SetStage, so the calls below go on with the second.
    EXPECT_EQ(scene.m_nFirstDraw, 41);
    const int kNext[] = {18467, 6334, 26500, 19169};
    for (int n : kNext) EXPECT_EQ(Rand(), n);
    scene.m_nReplaySeed = 12345;
    scene.SetStage(1, 0);
    // Seeding by hand with the same value and drawing once must repeat the first draw of the
    // set-up. m_nReplaySeed therefore went before the m_nSeed of 1.
    SRand(12345);
    EXPECT_EQ(scene.m_nFirstDraw, Rand()) << "the replay's seed";
}

TEST(StageSetUp, ARunStartsWithFreshWordsFromTheStage) {
    cMusicStage stage;
    g_StageStart.m_bTimeLimit = 1;
    g_StageStart.m_nTimeLimit = 90;
    g_StageStart.m_nSpeedLevel = 13;  // three steps a frame
    g_StageStart.m_nHitLevel = 2;
    // One side switched on in entry 1 is enough for the block characters' flag; entry 0 stays
    // untouched, so the flag for other characters must be 0.
    g_StageStart.m_OffScreen[1].m_bSide[2] = 1;
    g_StageStart.m_bShowHud = 1;
    cTestPlayScene scene;
    // This and the next lines leave values as an earlier run would. The set-up has to reset each
    // of them.
    scene.m_nEndRequest = 2;
    scene.m_nTime = 5;
    scene.m_nPlayTime = 700;
    scene.m_nCharaSerial = 9;
    scene.m_vStageVar.assign(3, 4);
    scene.SetStage(1, 1);
    // The order matters: the seed is chosen before heroes and objects are placed, and the start
    // flows run once everything is there.
    EXPECT_EQ(scene.m_vCalls,
              (std::vector<std::string>{"ReloadReplay", "ChooseSeed", "RequestBgm 0 0", "PlaceHeroes",
                                        "PlaceStageObjects", "ClearDisplayObjects", "FireStartFlows",
                                        "UpdateAppearance"}));
    EXPECT_EQ(g_Stage.m_nTimeLimit, 90) << "the stage was restored from its start";
    EXPECT_EQ(scene.m_nTime, 90);
    EXPECT_EQ(scene.m_bNoTimeLimit, 0);
    EXPECT_EQ(scene.m_nEndRequest, 0);
    EXPECT_EQ(scene.m_nPlayTime, 0);
    EXPECT_EQ(scene.m_nCharaSerial, 0);
    // Not just cleared but resized: three variables of value 4 become 256 zeros.
    EXPECT_EQ(scene.m_vStageVar, std::vector<int32_t>(256, 0));
    EXPECT_EQ(scene.m_vGroupSwitch.size(), 60u);
    EXPECT_EQ(SetSteps(scene.m_vHitSteps), (std::vector<int>{1, 2}));
    EXPECT_EQ(scene.m_bRemoveOffscreenChara, 0);
    EXPECT_EQ(scene.m_bRemoveOffscreenBlockChara, 1);
    EXPECT_EQ(scene.m_bShowHud, 1);
    EXPECT_EQ(g_BlockMap.size(), 64u * 35u);
    EXPECT_EQ(scene.m_vShotGroup.size(), 8u);

    // The first argument is 0 now, so the stage is not restored and this change stays. Without a
    // limit the time stands at 999.
    g_Stage.m_bTimeLimit = 0;
    scene.SetStage(0, 0);
    EXPECT_EQ(scene.m_nTime, 999);
    EXPECT_EQ(scene.m_bNoTimeLimit, 1);
}

TEST(StageSetUp, TheHeroAndThePlacedCharactersJoinTheirHitGroups) {
    cPlayableStage stage;
    cTestPlayScene scene;
    cTestChara hero(0, 0, 0, 32, 32, 33, 0);
    // The pass value is the number of the hit group the character is filed under.
    hero.c.m_nPassValue = 2;
    scene.m_lpHero = &hero.c;
    scene.m_vPlacedGroups = {2, 5, 2};
    // If the set-up did not empty the list first, it would hold four characters below instead of
    // three.
    g_CharaList.emplace_back();  // a character of the previous run
    scene.SetStage(0, 1);
    ASSERT_EQ(g_CharaList.size(), 3u);
    auto it = g_CharaList.begin();
    cChara* first = &*it++;
    cChara* second = &*it++;
    cChara* third = &*it;
    // The hero comes first, then the placed characters in the order of their placement. The list's
    // elements do not move, so the groups can hold pointers to them.
    EXPECT_EQ(scene.m_vCharaGroup[2], (std::list<cChara*>{&hero.c, first, third}));
    EXPECT_EQ(scene.m_vCharaGroup[5], (std::list<cChara*>{second}));
    EXPECT_TRUE(scene.m_vCharaGroup[0].empty());
    g_CharaList.clear();
}

TEST(StageSetUp, ACharacterFiledUnderGroup0ForABadGroupLeavesItWhenErased) {
    // Numbers just past the last group and at both ends of a signed byte; all of them have to fall
    // back to group 0.
    for (const int32_t nBad : {8, 9, 127, -1, -128}) {
        SCOPED_TRACE(nBad);
        cPlayableStage stage;
        cTestPlayScene scene;
        cTestChara hero(0, 0, 0, 32, 32, 33, 0);
        hero.c.m_nPassValue = 0;
        scene.m_lpHero = &hero.c;
        scene.m_vPlacedGroups = {nBad, 1};
        scene.SetStage(0, 1);
        ASSERT_EQ(g_CharaList.size(), 2u);
        cChara* lpBad = &g_CharaList.front();
        cChara* lpOther = &g_CharaList.back();
        EXPECT_EQ(scene.m_vCharaGroup[0], (std::list<cChara*>{&hero.c, lpBad})) << "filed under group 0";
        // The erase has to apply the same fallback as the filing. If it searched by the bad
        // number, group 0 would keep a pointer to the erased character.
        scene.cPlayScene::EraseCharacter(*lpBad);
        EXPECT_EQ(scene.m_vCharaGroup[0], (std::list<cChara*>{&hero.c})) << "and taken out of it";
        EXPECT_EQ(scene.m_vCharaGroup[1], (std::list<cChara*>{lpOther}));
        g_CharaList.clear();
    }
}

// A stage file written byte by byte: 60 x 40 cells, the hero placed at (30, 20) with
// a placement offset of (8, -4), 24 x 28 hero sizes, objects kept within 2640 dots.
TEST(StageSetUp, TheHeroIsBuiltFromItsPlacementWithTheCameraOnIt) {
    TempDir dir(true);
    SetWindowThread();
    auto value = [](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return 60;
        if (name == "m_nHeight") return 40;
        if (name == "m_nExtentX" || name == "m_nExtentY") return 2000;
        if (name == "m_nSpeedLevel") return 1;
        if (name == "m_nFrameRate") return 60;
        if (name == "m_nHeroSizeW0" || name == "m_nHeroSizeW1") return 24;
        if (name == "m_nHeroSizeH0" || name == "m_nHeroSizeH1") return 28;
        return 0;
    };
    deffix::Chara hero;
    hero.control = 0;
    hero.column = 30;
    hero.row = 20;
    hero.offsetX = 8;
    hero.offsetY = -4;
    hero.carriedItem = -1;
    stagefix::Tail tail;
    tail.charas.push_back(deffix::CharaImage(753, hero));
    ASSERT_TRUE(stagefix::StageFile(753, stagefix::SettingsImage(753, value), tail).WriteTo("h.stg4"));

    struct Case {
        int32_t bCheckpoint;
        int32_t nCol, nRow, nFacing;
    };
    const int32_t nSavedStart = g_Progress.m_bStartPos;
    // The first case starts from the placement at (30, 20), the second from the checkpoint at (25,
    // 15) with direction 1.
    for (const Case& c : {Case{0, 30, 20, 0}, Case{1, 25, 15, 1}}) {
        SCOPED_TRACE(c.bCheckpoint);
        // Loaded anew for each case, so the checkpoint run does not start from what the first one
        // left.
        ASSERT_TRUE(LoadStageFile("h.stg4", 0, &g_StageStart));
        g_Progress.m_bStartPos = c.bCheckpoint;
        g_Progress.m_nStartPosX = 25;
        g_Progress.m_nStartPosY = 15;
        g_Progress.m_nStartPosDir = 1;
        cPlayScene scene;
        scene.SetStage(0, 1);
        ASSERT_EQ(scene.m_vPlayer.size(), 1u);
        cHero& h = scene.m_vPlayer[0];
        EXPECT_EQ(scene.Hero(), &h);
        EXPECT_EQ(scene.m_nHeroCount, 1);
        EXPECT_EQ(h.m_nId, 0) << "the first serial";
        EXPECT_EQ(scene.m_nCharaSerial, 1);
        EXPECT_EQ(h.m_nDir, c.nFacing) << "a checkpoint turns the hero before it is built";
        // The cell's left edge, the hero's size offset, then the placement's offset.
        EXPECT_EQ(h.m_dX, (c.nCol + 10) * 32 + 4 + 0.5 + (c.nFacing == 1 && h.m_Def.m_bMirrorX ? -8 : 8));
        // The size offset is half of what the hero leaves free in a 32-dot cell: (32 - 28) / 2 =
        // 2. For row 20 this gives 30 * 32 + 2 - 4 = 958.
        EXPECT_EQ(h.m_dY, (c.nRow + 10) * 32 + 2 - 4);
        // The camera puts the hero's middle at the middle of the 640 x 480 view, hence half the
        // view back and half the hero forward. In the second line row 20 gives 958 - 240 + 14 =
        // 732.
        EXPECT_EQ(scene.m_ScrollX.m_dPos, h.m_dX - 320 + h.m_nWidth / 2);
        EXPECT_EQ(scene.m_ScrollY.m_dPos, h.m_dY - 240 + h.m_nHeight / 2);
        EXPECT_EQ(scene.m_vCharaGroup[h.m_nPassValue].front(), &h);
        g_CharaList.clear();
    }
    g_Progress.m_bStartPos = nSavedStart;
    // The start position is set back to 0 and not to saved values; only the checkpoint flag was
    // saved.
    g_Progress.m_nStartPosX = g_Progress.m_nStartPosY = g_Progress.m_nStartPosDir = 0;
    g_Stage.SetDefaults();
    g_StageStart.SetDefaults();
    g_BlockMap.clear();
}
