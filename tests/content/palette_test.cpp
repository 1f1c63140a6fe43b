// tests/content/palette_test.cpp
#include "content/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/palette_sizes.h"
#include "platform/message_box.h"
#include "shell/report_log.h"
#include "tests/content/def_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace palette_test {

namespace {

using deffix::Block;
using deffix::BlockImage;
using deffix::Chara;
using deffix::CharaImage;
using deffix::Item;
using deffix::ItemImage;
using deffix::PaletteFile;

class PaletteTest : public deffix::DefTest {
protected:
    // Loads the file into the common palette, as the start-up does.
    bool LoadCommon(const ByteWriter& file) {
        EXPECT_TRUE(file.WriteTo(m_Dir.File("CommonPalette.cplt4")));
        return g_CommonPalette.Load(m_Dir.File("CommonPalette.cplt4").c_str());
    }
    TempDir m_Dir{true};  // the game folder, where the report log lies
};

TEST_F(PaletteTest, ShortListsArePaddedAndEntryZeroIsReset) {
    Chara c;
    c.name = "stored";
    c.maxHp = 50;
    c.control = 0;
    c.carriedItem = 4;
    c.column = 9;
    c.conditions = 1;
    Item item;
    item.name = "x";
    item.z = 1;
    ASSERT_TRUE(LoadCommon(PaletteFile(DATA_VERSION, {}, {CharaImage(DATA_VERSION, c)},
                                       {ItemImage(item), ItemImage(item), ItemImage(item)})));
    cPalette& p = g_CommonPalette;
    ASSERT_EQ(p.m_vBlock.size(), 2u);
    ASSERT_EQ(p.m_vChara.size(), 2u);
    ASSERT_EQ(p.m_vItem.size(), 3u);
    EXPECT_EQ(p.m_vBlock[0].m_byCollision, 0) << "a default block has no graphic";
    EXPECT_EQ(p.m_vBlock[1].m_chPassGroup, -1);
    const cCharaDef& zero = p.m_vChara[0];
    EXPECT_TRUE(zero.m_strName.empty());
    EXPECT_EQ(zero.m_nMaxHp, 10);
    EXPECT_EQ(zero.m_byControl, 1);
    EXPECT_EQ(zero.m_nCarriedItem, 0);
    EXPECT_EQ(zero.m_nColumn, 9) << "entry 0 keeps its column";
    EXPECT_EQ(zero.m_vCondition.size(), 1u) << "entry 0 keeps its lists";
    EXPECT_EQ(p.m_vChara[1].m_nColumn, 0);
    EXPECT_EQ(p.m_vChara[1].m_nRow, 0);
    EXPECT_TRUE(p.m_vItem[0].m_strName.empty());
    EXPECT_EQ(p.m_vItem[0].m_chZ, 6);
    EXPECT_EQ(p.m_vItem[2].m_strName, "x");
    EXPECT_EQ(p.m_vItem[2].m_chZ, 1);
}

TEST_F(PaletteTest, EntryZeroOfAFileIsTheDefaultBlock) {
    Block b;
    b.name = "zero";
    b.collision = 2;
    b.graphic = 3;
    ASSERT_TRUE(LoadCommon(PaletteFile(DATA_VERSION, {BlockImage(b), BlockImage(b)}, {}, {})));
    EXPECT_TRUE(g_CommonPalette.m_vBlock[0].m_strName.empty());
    EXPECT_EQ(g_CommonPalette.m_vBlock[0].m_nGraphic, 0);
    // Reset to collision 1, then the palette's Normalize makes the empty block passable.
    EXPECT_EQ(g_CommonPalette.m_vBlock[0].m_byCollision, 0);
    EXPECT_EQ(g_CommonPalette.m_vBlock[0].m_chPassGroup, -1);
    EXPECT_EQ(g_CommonPalette.m_vBlock[1].m_byCollision, 2);
}

TEST_F(PaletteTest, EntriesInheritEarlierEntriesAsReadAndLaterOnesAsDefaults) {
    Block src;
    src.name = "one";
    src.collision = 2;
    Block early;
    early.inheritMode = 1;
    early.inheritIndex = 1;
    early.switches.assign(11, 1);
    Block late = early;
    late.inheritIndex = 4;
    Block beyond = early;
    beyond.inheritIndex = 9;
    ASSERT_TRUE(LoadCommon(PaletteFile(DATA_VERSION,
                                       {BlockImage(Block{}), BlockImage(src), BlockImage(late),
                                        BlockImage(early), BlockImage(src), BlockImage(beyond)},
                                       {}, {})));
    const auto& v = g_CommonPalette.m_vBlock;
    ASSERT_EQ(v.size(), 6u);
    // Entry 3 refers to entry 1, read before it.
    EXPECT_EQ(v[3].m_strName, "one");
    EXPECT_EQ(v[3].m_byCollision, 2);
    EXPECT_EQ(v[3].m_byInheritMode, 1);
    EXPECT_EQ(v[3].m_nInheritIndex, 1);
    EXPECT_EQ(v[3].m_vInheritSwitch, std::vector<uint8_t>(11, 0)) << "switches cleared after reading";
    // Entry 2 refers to entry 4, still a default entry when 2 was read: graphic 0, so
    // Normalize makes its inherited collision 0.
    EXPECT_EQ(v[2].m_strName, "");
    EXPECT_EQ(v[2].m_nGraphic, 0);
    EXPECT_EQ(v[2].m_byCollision, 0);
    EXPECT_EQ(v[4].m_strName, "one");
    // Entry 5 refers past the list: the mode is cleared and nothing inherited.
    EXPECT_EQ(v[5].m_byInheritMode, 0);
    EXPECT_EQ(v[5].m_strName, "");
    EXPECT_EQ(v[5].m_nGraphic, 1);
}

TEST_F(PaletteTest, StagePlacementSeesTheWholeStagePaletteWhileItsEntriesSeeOnlyEarlierOnes) {
    // A stage palette entry in mode 2 referring to a later index, then a placement
    // read after the palette referring to the same index.
    Item later;
    later.inheritMode = 2;
    later.inheritIndex = 2;
    later.switches[0] = 1;
    Item named;
    named.name = "two";
    cPalette& stage = StagePalette();
    TempDir dir;
    ByteWriter file;
    file.U32(DATA_VERSION).I32(3).Append(ItemImage(Item{})).Append(ItemImage(later)).Append(ItemImage(named));
    file.I32(1).Append(ItemImage(later));
    ASSERT_TRUE(file.WriteTo(dir.File("s.dat")));
    FILE* f = RecordFileOpenRead(dir.File("s.dat").c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ReadItemDefList(stage.m_vItem, f));
    std::vector<cItemDef> placed;
    ASSERT_TRUE(ReadItemDefList(placed, f));
    RecordFileClose(f);
    EXPECT_EQ(stage.m_vItem[1].m_strName, "");
    EXPECT_EQ(placed[0].m_strName, "two");
}

TEST_F(PaletteTest, WritingAOneBlockPaletteWritesTwoBlocks) {
    cPalette p;
    ASSERT_EQ(p.m_vBlock.size(), 1u);
    std::vector<uint8_t> bytes = WrittenImage(p);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 0);  // own field count
    EXPECT_EQ(bytes[4], 0);  // own string count
    EXPECT_EQ(bytes[8], 2);  // block count
    // Two default blocks, two characters and two items, read back unchanged.
    ByteWriter again;
    for (uint8_t b : bytes) again.U8(b);
    cPalette q;
    ASSERT_TRUE(ReadRecordImage(q, DATA_VERSION, again));
    EXPECT_EQ(q.m_vBlock.size(), 2u);
    EXPECT_EQ(q.m_vChara.size(), 2u);
    EXPECT_EQ(q.m_vItem.size(), 2u);
}

TEST_F(PaletteTest, ReferencesPastTheLoadedListsAreCleared) {
    Block b;
    b.itemKind = 1;
    b.itemIndex = 2;  // the common palette will hold 2 items
    Block good = b;
    good.itemIndex = 1;
    ASSERT_TRUE(
        LoadCommon(PaletteFile(DATA_VERSION, {BlockImage(b), BlockImage(b), BlockImage(good)}, {}, {})));
    EXPECT_EQ(g_CommonPalette.m_vBlock[1].m_byItemKind, 0);
    EXPECT_EQ(g_CommonPalette.m_vBlock[1].m_nItemIndex, 0);
    EXPECT_EQ(g_CommonPalette.m_vBlock[2].m_byItemKind, 1);
    EXPECT_EQ(g_CommonPalette.m_vBlock[2].m_nItemIndex, 1);
    cPaletteSizes sizes = CommonPaletteSizes();
    EXPECT_EQ(sizes.nBlocks, 3);
    EXPECT_EQ(sizes.nCharas, 2);
    EXPECT_EQ(sizes.nItems, 2);
}

std::vector<std::string> g_vBoxes;

TEST_F(PaletteTest, MissingOrDamagedFilesFailTheLoad) {
    ASSERT_EQ(ReportLogInit(m_Dir.File("Report_Game.txt").c_str()), 1);
    g_vBoxes.clear();
    SetHeadlessBoxSink([](const char* text, const char*) { g_vBoxes.push_back(text); });
    const std::string path = m_Dir.File("none.cplt4");
    EXPECT_FALSE(LoadCommonPalette(path.c_str()));
    SetHeadlessBoxSink(nullptr);
    // "%s のロードに失敗！"
    ASSERT_EQ(g_vBoxes.size(), 1u);
    EXPECT_EQ(g_vBoxes[0], path + " \x82\xCC\x83\x8D\x81\x5B\x83\x68\x82\xC9\x8E\xB8\x94\x73\x81\x49");
    ByteWriter file = PaletteFile(DATA_VERSION, {BlockImage(Block{})}, {}, {});
    ByteWriter cut;
    for (size_t i = 0; i + 10 < file.Size(); ++i) cut.U8(file.Data()[i]);
    EXPECT_FALSE(LoadCommon(cut));
    EXPECT_GE(g_CommonPalette.m_vBlock.size(), 2u);
    EXPECT_GE(g_CommonPalette.m_vItem.size(), 2u);
    ByteWriter huge;
    huge.U32(DATA_VERSION).U32(0).U32(0).I32(0x40000000);
    EXPECT_FALSE(LoadCommon(huge));
}

}  // namespace

}  // namespace palette_test
