// tests/play/spawning_test.cpp
// Placed characters and their clones, a carried item's placement, and the block
// summon: the cell a position selects, cells off the map, fixed cells, the toggle and
// the crush grace of a character under a new block.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "content/ed_shot.h"
#include "content/item_def.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/report_log.h"
#include "tests/play/play_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The scene's own set-up hook and crush test, past the fixture's recording ones.
class cSpawnScene : public cTestPlayScene {
public:
    void ScenePlaceStageObjects() { cPlayScene::PlaceStageObjects(); }
    void SceneFireStartFlows() { cPlayScene::FireStartFlows(); }
    void EraseCharacter(cChara& c) override { cPlayScene::EraseCharacter(c); }
    int SceneBlockOverlap(const cChara& c) { return cPlayScene::BlockOverlap(c); }
    void Change(double x, double y, int nMode, const cBlockDef& block) {
        cEdShot shot;
        shot.m_byBlockMode = static_cast<int8_t>(nMode);
        cPlayScene::ChangeBlock(x, y, 0, &shot, &block);
    }
};

cBlockDef BlockOfGraphic(int16_t nGraphic) {
    cBlockDef b;
    b.m_nGraphic = nGraphic;
    b.m_byCollision = 1;
    return b;
}

int CountBlocks() {
    int n = 0;
    for (const cBlockCell& c : g_BlockMap) n += c.m_Block.m_nGraphic != 0 ? 1 : 0;
    return n;
}

}  // namespace

TEST(Spawning, ClonesOutsideTheStageAreDroppedAndTakeNoSerial) {
    cPlayableStage stage;
    cSpawnScene scene;
    ASSERT_TRUE(scene.PrepareStageMap());
    cCharaDef p;
    p.m_nGraphic = 1;
    p.m_chCloneCount = 2;  // three characters: the placement and two clones
    p.m_nOffsetX = -500;   // the first one lies left of the stage
    p.m_nCloneStepX = 200;
    int32_t nSerial = 5;
    cCharaList list;
    scene.SpawnCharacters(list, 3, 2, &nSerial, p, nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(nSerial, 7);
    std::vector<int32_t> ids, clones;
    for (const cStageChara& c : list) {
        ids.push_back(c.m_nId);
        clones.push_back(c.m_nCloneValue);
        EXPECT_TRUE(c.IsInsideStage(1));
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(clones, (std::vector<int32_t>{1, 2}));
}

TEST(Spawning, ACharacterCarryingAnItemUsesUpItsPlacement) {
    cPlayableStage stage;
    cSpawnScene scene;
    ASSERT_TRUE(scene.PrepareStageMap());
    g_Stage.m_vPlacedChara.assign(2, cCharaDef{});
    g_Stage.m_vPlacedChara[0].m_byControl = 0;  // the hero: not placed here
    g_Stage.m_vPlacedChara[0].m_nCarriedItem = -1;
    g_Stage.m_vPlacedChara[1].m_nCarriedItem = 1;
    g_Stage.m_vPlacedChara[1].m_nColumn = 4;
    g_Stage.m_vPlacedItem.assign(2, cItemDef{});
    g_Stage.m_vPlacedItem[0].m_nColumn = 2;
    g_Stage.m_vPlacedItem[1].m_nColumn = 6;
    g_Stage.m_vPlacedItem[1].m_nSound = 9;
    scene.m_nCharaSerial = 1;
    scene.ScenePlaceStageObjects();
    ASSERT_EQ(g_CharaList.size(), 1u);
    ASSERT_EQ(g_ItemList.size(), 1u);
    const cStageChara& c = g_CharaList.front();
    EXPECT_EQ(c.m_nId, 1);
    EXPECT_EQ(c.m_Item.m_Def.m_nSound, 9);
    EXPECT_EQ(c.m_Item.m_bCarried, 1);
    EXPECT_EQ(c.m_Item.m_nId, 0);  // the carried item is numbered first
    EXPECT_EQ(g_ItemList.front().m_nId, 1);
    EXPECT_EQ(g_ItemList.front().m_Def.m_nSound, 0);
    EXPECT_EQ(scene.m_nItemSerial, 2);
    g_CharaList.clear();
    g_ItemList.clear();
}

TEST(Spawning, ABlockSummonSelectsTheCellAfterAdding16AndAHalfDots) {
    struct Case {
        double x, y;
        int32_t nCol, nRow;
    };
    const Case kCases[] = {
        {3 * 32 + 15.4, 4 * 32 + 15.4, 3, 4}, {3 * 32 + 15.5, 4 * 32 + 15.4, 4, 4},
        {3 * 32 + 15.4, 4 * 32 + 15.5, 3, 5}, {3 * 32 - 16.5, 4 * 32 - 16.4, 3, 4},
        {3 * 32 - 16.6, 4 * 32, 2, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        cSpawnScene scene;
        scene.MakeMap(5, 20);
        scene.Change(c.x, c.y, 0, BlockOfGraphic(7));
        EXPECT_EQ(CountBlocks(), 1);
        EXPECT_EQ(g_BlockMap[static_cast<size_t>(scene.Cell(c.nCol, c.nRow))].m_Block.m_nGraphic, 7);
    }
}

TEST(Spawning, ABlockSummonOffTheMapChangesNothingAndIsLogged) {
    TempDir dir(true);
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    // Left of the map, above it, a column past the 32-cell row pitch (which would be
    // the next row's first cell), and a row past the last.
    const double kPlaces[][2] = {{-40, 100}, {100, -40}, {32 * 32, 100}, {100, 20 * 32}};
    for (const auto& place : kPlaces) {
        cSpawnScene scene;
        scene.MakeMap(5, 20);
        scene.Change(place[0], place[1], 0, BlockOfGraphic(7));
        EXPECT_EQ(CountBlocks(), 0);
    }
    std::ifstream in("Report_Game.txt");
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    size_t nLines = 0;
    for (size_t at = log.find("outside the map"); at != std::string::npos;
         at = log.find("outside the map", at + 1))
        ++nLines;
    EXPECT_EQ(nLines, std::size(kPlaces));
}

TEST(Spawning, FixedCellsErasingAndTheToggle) {
    cSpawnScene scene;
    scene.MakeMap(5, 20);
    cBlockDef fixed = BlockOfGraphic(3);
    fixed.m_bNoReplace = 1;
    g_BlockMap[static_cast<size_t>(scene.Cell(1, 1))].m_Block = fixed;
    g_BlockMap[static_cast<size_t>(scene.Cell(2, 1))].m_Block = BlockOfGraphic(4);
    const cBlockDef newBlock = BlockOfGraphic(7);
    const auto graphicAt = [&](int c, int r) {
        return g_BlockMap[static_cast<size_t>(scene.Cell(c, r))].m_Block.m_nGraphic;
    };
    scene.Change(32, 32, 0, newBlock);  // a fixed cell that shows its block stays
    EXPECT_EQ(graphicAt(1, 1), 3);
    scene.Change(32, 32, 1, newBlock);
    EXPECT_EQ(graphicAt(1, 1), 3);
    scene.Change(64, 32, 1, newBlock);  // erasing takes any other cell
    EXPECT_EQ(graphicAt(2, 1), 0);
    // One toggling summon meets a cell twice: it changes once.
    scene.m_nBlockToggleMark = 1;
    scene.Change(96, 32, 2, newBlock);
    scene.Change(96, 32, 2, newBlock);
    EXPECT_EQ(graphicAt(3, 1), 7);
    scene.m_nBlockToggleMark = 2;  // the next summon toggles it back
    scene.Change(96, 32, 2, newBlock);
    EXPECT_EQ(graphicAt(3, 1), 0);
    // With the protection switch on, a fixed cell stays even when it shows nothing.
    g_BlockMap[static_cast<size_t>(scene.Cell(4, 1))].m_Block.m_bNoReplace = 1;
    g_SystemData.m_bCompat637 = 1;
    scene.Change(128, 32, 0, newBlock);
    g_SystemData.m_bCompat637 = 0;
    EXPECT_EQ(graphicAt(4, 1), 0);
    scene.Change(128, 32, 0, newBlock);
    EXPECT_EQ(graphicAt(4, 1), 7);
}

TEST(Spawning, ABlockPlacedOnTheHeroSparesItACrush) {
    cSpawnScene scene;
    scene.MakeMap(5, 20);
    scene.m_vPlayer.assign(1, cHero{});
    cHero& hero = scene.m_vPlayer[0];
    hero.m_dX = 4 * 32 + 10;  // its right edge touches cell 5's left edge: that counts
    hero.m_dRight = 5 * 32;
    hero.m_dY = 6 * 32;
    hero.m_dBottom = hero.m_dY + 31;
    EXPECT_EQ(scene.SceneBlockOverlap(hero), 0);
    scene.Change(6 * 32, 6 * 32, 0, BlockOfGraphic(7));  // a cell the hero does not reach
    EXPECT_EQ(scene.SceneBlockOverlap(hero), 0);
    scene.Change(5 * 32, 6 * 32, 0, BlockOfGraphic(7));
    EXPECT_EQ(g_BlockMap[static_cast<size_t>(scene.Cell(5, 6))].m_Block.m_nGraphic,
              7);  // placed all the same
    EXPECT_EQ(hero.m_nCrushGrace, 2);
    EXPECT_EQ(scene.SceneBlockOverlap(hero), 1);
}

TEST(Spawning, StartFlowsLeaveNoCharacterWithoutHpOrVanished) {
    cPlayableStage stage;
    cSpawnScene scene;
    ASSERT_TRUE(scene.PrepareStageMap());
    const int32_t nScore = g_Progress.m_nScore;
    g_Progress.m_nScore = 0;
    cCharaDef def;
    def.m_nScore = 50;
    const int32_t kHp[] = {5, 0, 5, 7};
    for (int i = 0; i < 4; ++i) {
        g_CharaList.emplace_back();
        g_CharaList.back().InitFromPlacement(i, &def, nullptr, 48, 48, 0);
        g_CharaList.back().m_nHp = kHp[i];
    }
    std::next(g_CharaList.begin(), 2)->m_bVanish = 1;
    scene.SceneFireStartFlows();
    std::vector<int32_t> ids;
    for (const cStageChara& c : g_CharaList) ids.push_back(c.m_nId);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(g_Progress.m_nScore, 50);  // only the defeated one scores
    g_Progress.m_nScore = nScore;
    g_CharaList.clear();
}
