// tests/content/block_def_test.cpp
#include "content/block_def.h"

#include <gtest/gtest.h>

#include "tests/content/def_fixtures.h"

namespace {

using deffix::Block;
using deffix::BlockImage;

// Tests how a block definition is read, upgraded, normalized, written and asked for its collision.
// The reading tests fill a Block, turn it into bytes with BlockImage and read those into a
// cBlockDef under a chosen file version. Reading upgrades old values first and then copies the
// switched groups from a palette entry. The palettes are shared state, so an entry that a test
// needs must be added before the read.
class BlockDefTest : public deffix::DefTest {};

TEST_F(BlockDefTest, DefaultBlockIsSolidEmptyAndBecomesPassableOnceNormalized) {
    cBlockDef b;
    EXPECT_EQ(b.m_byCollision, 1);
    EXPECT_EQ(b.m_chPassGroup, -1);
    EXPECT_EQ(b.m_nGraphic, 0);
    EXPECT_EQ(b.m_vInheritSwitch, std::vector<uint8_t>(11, 0));
    EXPECT_TRUE(b.m_strName.empty());
    EXPECT_TRUE(b.m_vCondition.empty());
    EXPECT_EQ(b.m_nColumn, 0);
    EXPECT_EQ(b.m_nRow, 0);
    b.m_bNoReplace = 1;
    // The block still has graphic 0 here. Normalize turns its collision from 1 to 0 and clears the
    // no-replace flag set just above.
    b.Normalize();
    EXPECT_EQ(b.m_byCollision, 0);
    EXPECT_EQ(b.m_bNoReplace, 0);
}

TEST_F(BlockDefTest, StoredFormReadsEveryMemberAndWritesTheSameBytes) {
    Block in;
    in.graphic = 7;
    in.graphicKind = 1;
    in.frame = 2;
    in.front = 1;
    in.hidden = 1;
    in.markMode = 2;
    in.mark = 16;
    in.collision = 2;
    in.passGroup = 3;
    in.foot = 4;
    // -70000 is below the 16-bit range, so a foot value cut to two bytes would not compare equal.
    in.footValue = -70000;
    in.noReplace = 1;
    in.conditionMode = 1;
    in.latch = 1;
    in.name = "\x83\x75\x83\x8D\x83\x62\x83\x4E";  // ブロック
    in.column = 12;
    in.row = -3;
    in.conditions = 2;
    ByteWriter image = BlockImage(in);
    cBlockDef b;
    ASSERT_TRUE(ReadRecordImage(b, DATA_VERSION, image));
    EXPECT_EQ(b.m_nGraphic, 7);
    EXPECT_EQ(b.m_byGraphicKind, 1);
    EXPECT_EQ(b.m_nGraphicFrame, 2);
    EXPECT_EQ(b.m_bFront, 1);
    EXPECT_EQ(b.m_bHidden, 1);
    EXPECT_EQ(b.m_byMarkMode, 2);
    EXPECT_EQ(b.m_nMark, 16);
    EXPECT_EQ(b.m_byCollision, 2);
    EXPECT_EQ(b.m_chPassGroup, 3);
    EXPECT_EQ(b.m_byFootEffect, 4);
    EXPECT_EQ(b.m_nFootValue, -70000);
    EXPECT_EQ(b.m_bNoReplace, 1);
    EXPECT_EQ(b.m_byConditionMode, 1);
    EXPECT_EQ(b.m_bConditionLatch, 1);
    EXPECT_EQ(b.m_strName, in.name);
    EXPECT_EQ(b.m_nColumn, 12);
    EXPECT_EQ(b.m_nRow, -3);
    ASSERT_EQ(b.m_vCondition.size(), 2u);
    EXPECT_EQ(b.m_vCondition[1].m_byKind, 1);
    // Comparing whole images also covers stored bytes that no member check above looks at.
    EXPECT_EQ(WrittenImage(b), image.Data());
}

struct ShotGraphicCase {
    int32_t version;
    uint8_t kind;
    int16_t stored;
    int16_t read;
};
// Before 219 a graphic of kind 3 becomes the smaller of stored + 1 and 119: 5 gives 6, 118 gives
// 119, and 119 stays. 32767 also gives 119, so the addition must not wrap around in 16 bits. Kind
// 1 and files from 219 on keep the stored number.
const ShotGraphicCase kShotGraphicCases[] = {
    {218, 3, 5, 6}, {218, 3, 119, 119}, {218, 3, 118, 119}, {100, 3, 32767, 119},
    {219, 3, 5, 5}, {218, 1, 5, 5},     {753, 3, 5, 5},
};

TEST_F(BlockDefTest, ShotGraphicsOfFilesBefore219MoveUpOneWithin119) {
    for (const auto& c : kShotGraphicCases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.stored);
        Block in;
        in.graphicKind = c.kind;
        in.graphic = c.stored;
        cBlockDef b;
        ASSERT_TRUE(ReadRecordImage(b, c.version, BlockImage(in)));
        EXPECT_EQ(b.m_nGraphic, c.read);
    }
}

TEST_F(BlockDefTest, OldFilesInheritAfterTheirUpgrade) {
    // The stage palette entry holds the shot graphic already upgraded: an old placement
    // that inherits it takes it unchanged.
    cBlockDef& src = StagePalette().m_vBlock.emplace_back();
    src.m_byGraphicKind = 3;
    src.m_nGraphic = 6;
    Block in;
    in.inheritMode = 2;
    in.inheritIndex = 1;
    // Switch 2 covers the graphic. Were the upgrade run after the copy, the inherited 6 would come
    // out as 7.
    in.switches[2] = 1;
    cBlockDef b;
    ASSERT_TRUE(ReadRecordImage(b, 218, BlockImage(in)));
    EXPECT_EQ(b.m_byGraphicKind, 3);
    EXPECT_EQ(b.m_nGraphic, 6);
}

TEST_F(BlockDefTest, SwitchCountPastTheFileEndIsRefused) {
    ByteWriter image = BlockImage(Block{});
    // The switch count sits after the image (4+26+4+4), the column and the row.
    ByteWriter damaged;
    const auto& bytes = image.Data();
    // The sum is 42: bytes 0 to 41 are copied as they are, and the I32 written next takes the
    // place of the switch count. The last 4 covers column and row together.
    const size_t nCountAt = 4 + 26 + 4 + 4 + 4;
    for (size_t i = 0; i < nCountAt; ++i) damaged.U8(bytes[i]);
    // The largest 32-bit count with just 20 bytes behind it: the reader has to compare the count
    // with what is left instead of trusting it.
    damaged.I32(0x7FFFFFFF).Fill(20);
    cBlockDef b;
    EXPECT_FALSE(ReadRecordImage(b, DATA_VERSION, damaged));
    ByteWriter negative;
    for (size_t i = 0; i < nCountAt; ++i) negative.U8(bytes[i]);
    // A negative count must be refused as well, since it would turn into a huge size once
    // converted to an unsigned type.
    negative.I32(-1).I32(0);
    EXPECT_FALSE(ReadRecordImage(b, DATA_VERSION, negative));
}

// Answers a fixed value for every block and records the latch it was handed.
class FakeConditions : public cBlockConditionSource {
public:
    int CheckBlockConditions(const cBlockDef&, uint8_t& byLatch) override {
        ++nCalls;
        // The latch is set on a nonzero answer and never cleared, so a latch that stays 0 shows
        // that the conditions failed.
        if (nAnswer) byLatch = 1;
        return nAnswer;
    }
    int nAnswer = 1;
    int nCalls = 0;
};

TEST_F(BlockDefTest, ConditionsHoldGivesCollisionUnlessPassGroupOrFailingConditions) {
    FakeConditions source;
    cBlockDef b;
    b.m_nGraphic = 1;
    b.m_byCollision = 2;
    b.m_chPassGroup = 3;
    uint8_t byLatch = 0;
    // The block's own pass group, 3, gets 0; the other groups get the collision value 2, not a
    // plain 1.
    for (int g = 0; g < 8; ++g) EXPECT_EQ(b.ConditionsHold(g, byLatch, &source), g == 3 ? 0 : 2) << g;
    EXPECT_EQ(source.nCalls, 0) << "an empty list always holds without asking";

    // One default condition makes the list non-empty, which is what brings the source into play.
    // Its answer of 0 then overrides the collision for every group tried.
    b.m_vCondition.resize(1);
    source.nAnswer = 0;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(b.ConditionsHold(g, byLatch, &source), 0) << g;
    EXPECT_EQ(byLatch, 0);
    source.nAnswer = 1;
    EXPECT_EQ(b.ConditionsHold(1, byLatch, &source), 2);
    EXPECT_EQ(byLatch, 1) << "the cell latch passed by the caller is the one set";
    EXPECT_EQ(b.ConditionsHold(1, byLatch, nullptr), 2) << "without a source the conditions hold";
}

TEST_F(BlockDefTest, InheritanceTakesOnlySwitchedGroupsFromTheStagePalette) {
    cBlockDef& src = StagePalette().m_vBlock.emplace_back();
    src.m_strName = "src";
    src.m_nGraphic = 9;
    src.m_byGraphicKind = 2;
    src.m_nGraphicFrame = 4;
    src.m_byCollision = 2;
    src.m_chPassGroup = 5;
    src.m_byItemKind = 1;
    src.m_nItemIndex = 1;
    Block in;
    in.inheritMode = 2;
    in.inheritIndex = 1;
    in.name = "own";
    // Switch 2 brings graphic, kind and frame together, 7 the pass group, and 9 the item kind and
    // index. Name and collision have their switches off and keep the stored values. The list is
    // one shorter than the default 11 and is still accepted.
    in.switches = {0, 0, 1, 0, 0, 0, 0, 1, 0, 1};  // 10 switches: groups 2, 7 and 9
    cBlockDef b;
    ASSERT_TRUE(ReadRecordImage(b, DATA_VERSION, BlockImage(in)));
    EXPECT_EQ(b.m_strName, "own");
    EXPECT_EQ(b.m_nGraphic, 9);
    EXPECT_EQ(b.m_byGraphicKind, 2);
    EXPECT_EQ(b.m_nGraphicFrame, 4);
    EXPECT_EQ(b.m_byCollision, 1);
    EXPECT_EQ(b.m_chPassGroup, 5);
    EXPECT_EQ(b.m_byItemKind, 1);
    EXPECT_EQ(b.m_nItemIndex, 1);
    EXPECT_EQ(b.m_byInheritMode, 2);
}

TEST_F(BlockDefTest, SwitchesBeyondTheTableAreNotActedOn) {
    cBlockDef& src = StagePalette().m_vBlock.emplace_back();
    src.m_strName = "src";
    Block in;
    in.inheritMode = 2;
    in.inheritIndex = 1;
    in.name = "own";
    in.switches.assign(40, 0);
    // Index 11 is the first one past the 11 groups of a default block. It and 39 are on, yet
    // nothing is copied, and the list keeps its stored length of 40.
    in.switches[11] = 1;
    in.switches[39] = 1;
    cBlockDef b;
    ASSERT_TRUE(ReadRecordImage(b, DATA_VERSION, BlockImage(in)));
    EXPECT_EQ(b.m_strName, "own");
    EXPECT_EQ(b.m_vInheritSwitch.size(), 40u);
}

struct RefCase {
    const char* what;
    uint8_t mode;
    int16_t index;
    uint8_t modeAfter;
    int16_t indexAfter;
    bool inherits;
};
// The stage palette holds 2 blocks and the common palette 1 in these cases.
const RefCase kInheritRefCases[] = {
    {"index 0 inherits nothing", 1, 0, 1, 0, false},
    {"stage index at the end: mode cleared at read", 2, 2, 0, 2, false},
    {"common index past the end", 1, 5, 0, 5, false},
    {"negative index", 2, -1, 0, -1, false},
    {"unknown mode", 7, 1, 7, 1, false},
    {"stage index in range", 2, 1, 2, 1, true},
};

TEST_F(BlockDefTest, InheritanceReferencesOutsideTheListInheritNothing) {
    StagePalette().m_vBlock.emplace_back().m_strName = "src";
    for (const auto& c : kInheritRefCases) {
        SCOPED_TRACE(c.what);
        Block in;
        in.inheritMode = c.mode;
        in.inheritIndex = c.index;
        in.switches[0] = 1;
        cBlockDef b;
        ASSERT_TRUE(ReadRecordImage(b, DATA_VERSION, BlockImage(in)));
        EXPECT_EQ(b.m_byInheritMode, c.modeAfter);
        EXPECT_EQ(b.m_nInheritIndex, c.indexAfter);
        EXPECT_EQ(b.m_strName, c.inherits ? "src" : "");
    }
}

TEST_F(BlockDefTest, WriteClearsABadInheritanceButKeepsABadItemReference) {
    cBlockDef b;
    b.m_nGraphic = 1;
    b.m_byInheritMode = 1;
    b.m_nInheritIndex = 4;
    b.m_byItemKind = 2;
    b.m_nItemIndex = 9;
    // Writing changes the record itself: the bad inheritance reference is cleared in b, index
    // included, while a read clears just the mode. The item reference waits for the explicit
    // ValidateItemRef call.
    std::vector<uint8_t> bytes = WrittenImage(b);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(b.m_byInheritMode, 0);
    EXPECT_EQ(b.m_nInheritIndex, 0);
    EXPECT_EQ(b.m_byItemKind, 2);
    EXPECT_EQ(b.m_nItemIndex, 9);
    b.ValidateItemRef();
    EXPECT_EQ(b.m_byItemKind, 0);
    EXPECT_EQ(b.m_nItemIndex, 0);
    b.m_byItemKind = 1;
    // Unlike an inheritance index, an item index of 0 names a real entry, so kind 1 with index 0
    // survives.
    b.m_nItemIndex = 0;
    b.ValidateItemRef();
    EXPECT_EQ(b.m_byItemKind, 1) << "entry 0 of the common item list exists";
}

}  // namespace
