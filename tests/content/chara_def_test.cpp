// tests/content/chara_def_test.cpp
#include "content/chara_def.h"

#include <gtest/gtest.h>

#include "content/flow_switches.h"
#include "tests/content/def_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace chara_def_test {

namespace {

using deffix::Chara;
using deffix::CharaImage;

// Tests how a character definition is read from files of several versions, completed from a
// palette entry, normalized and written back. A Chara is filled, CharaImage lays it out as the
// given version stores it, and ReadRecordImage is called with that same version. The expected
// results show the order inside a read: upgrades, which may switch inheritance groups on, then
// inheritance, then Normalize with its dropping of flows. The palettes and g_bFromEditor are
// globals that steer a read, so they must be set before it.
class CharaDefTest : public deffix::DefTest {};

// A flow image of a current file: 8 one-byte fields, the name, no conditions, no key
// conditions, and nCommands empty commands of kind 0.
ByteWriter FlowImage(int8_t deleted, int nConditions) {
    ByteWriter w;
    w.U32(8).I8(0).I8(0).I8(deleted).I8(0).I8(0).I8(0).I8(3).I8(0).U32(1).U32(1);
    deffix::Conditions(w, nConditions);
    // The two zeros are the counts of key conditions and of commands. A flow built here can
    // therefore hold nothing but conditions, and with nConditions 0 it is empty.
    w.I32(0).I32(0);
    return w;
}

TEST_F(CharaDefTest, DefaultCharacterIsAComputerOfGroupOne) {
    cCharaDef c;
    EXPECT_EQ(c.m_byControl, 1);
    EXPECT_EQ(c.m_chHitGroup, 1);
    EXPECT_EQ(c.m_chZ, 3);
    EXPECT_EQ(c.m_nMaxHp, 10);
    EXPECT_EQ(c.m_nStop, 10);
    EXPECT_EQ(c.m_chScale, 1);
    EXPECT_EQ(c.m_bFacingFixed, 1);
    EXPECT_EQ(c.m_byGraphicKind, 1);
    EXPECT_EQ(c.m_byStartEffectValue, 1);
    EXPECT_EQ(c.m_byExtraFlag, 1);
    EXPECT_EQ(c.m_nCarriedItem, 0);
    // A new character has 37 inheritance switches, indexes 0 to 36, and they start off.
    EXPECT_EQ(c.m_vInheritSwitch, std::vector<uint8_t>(37, 0));
}

TEST_F(CharaDefTest, CurrentImageIs53FieldsOf82BytesAndRoundTrips) {
    Chara in;
    in.name = "hero";
    in.defence = 7;
    in.hitArea = 3;
    in.scrollSync = 1;
    in.invincibleShow = 2;
    in.startVariant = 1;
    in.deathVariant = -1;
    in.carriedItem = -1;
    in.column = 4;
    in.row = 5;
    in.score = 1234;
    in.flows = {FlowImage(0, 1)};
    ByteWriter image = CharaImage(DATA_VERSION, in);
    // The field count is stored low byte first, and 53 fits in that byte.
    EXPECT_EQ(image.Data()[0], 53);
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, image));
    EXPECT_EQ(c.m_nDefence, 7);
    EXPECT_EQ(c.m_byHitArea, 3);
    EXPECT_EQ(c.m_bScrollSync, 1);
    EXPECT_EQ(c.m_byInvincibleShow, 2);
    EXPECT_EQ(c.m_chStartEffectVariant, 1);
    EXPECT_EQ(c.m_chDeathEffectVariant, -1);
    EXPECT_EQ(c.m_nCarriedItem, -1);
    EXPECT_EQ(c.m_nScore, 1234);
    EXPECT_EQ(c.m_vFlow.size(), 1u);
    std::vector<uint8_t> written = WrittenImage(c);
    EXPECT_EQ(written, image.Data());
    // Field count, then 82 bytes of fields, then the string count.
    ASSERT_GT(written.size(), 90u);
    EXPECT_EQ(written[4 + 82], 1);
}

struct VersionCase {
    int32_t version;
    uint8_t hitAreaStored;
    uint8_t hitAreaRead;
    uint8_t invincibleShowRead;
    std::vector<int> switchesOn;  // switches on after reading (all stored off)
};
// Three fields arrived later, and their switches are inserted as on in files from before them: 29
// for the defence (before 168), 25 for the hit area (in the rows up to 200) and 21 for scroll sync
// (in the rows up to 206). A stored hit area reads 0 up to 200. From 201 to 205 values from 2 up
// move by one, so 2 gives 3 and 3 gives 4, while 1 stays. At 206 it is kept.
const VersionCase kVersionCases[] = {
    {167, 2, 0, 1, {21, 25, 29}}, {168, 2, 0, 1, {21, 25}}, {200, 2, 0, 1, {21, 25}}, {201, 2, 3, 1, {21}},
    {203, 1, 1, 1, {21}},         {203, 2, 3, 1, {21}},     {205, 3, 4, 1, {21}},     {206, 2, 2, 1, {21}},
    {210, 2, 2, 1, {}},           {285, 2, 2, 0, {}},
};

TEST_F(CharaDefTest, OlderVersionsGetTheirSwitchInsertionsAndDefaults) {
    for (const auto& k : kVersionCases) {
        SCOPED_TRACE(k.version);
        Chara in;
        in.hitArea = k.hitAreaStored;
        in.defence = 55;
        in.scrollSync = 1;
        in.startVariant = 1;
        cCharaDef c;
        ASSERT_TRUE(ReadRecordImage(c, k.version, CharaImage(k.version, in)));
        std::vector<uint8_t> expect(37, 0);
        for (int i : k.switchesOn) expect[static_cast<size_t>(i)] = 1;
        EXPECT_EQ(c.m_vInheritSwitch, expect);
        EXPECT_EQ(c.m_byHitArea, k.hitAreaRead);
        EXPECT_EQ(c.m_byInvincibleShow, k.invincibleShowRead);
        // Below its first version a field takes the default, whatever the test put into the Chara:
        // 55 is stored for the defence, but version 167 must read 0.
        EXPECT_EQ(c.m_nDefence, k.version < 168 ? 0 : 55);
        EXPECT_EQ(c.m_bScrollSync, k.version < 210 ? 0 : 1);
        EXPECT_EQ(c.m_chStartEffectVariant, k.version < 196 ? 0 : 1);
    }
}

TEST_F(CharaDefTest, Version167SwitchesMoveUpAndTheStoredOnesAtTheInsertionsAreReplaced) {
    Chara in;
    in.switches.assign(37, 0);
    in.switches[20] = 1;  // before every insertion: stays
    in.switches[21] = 1;  // moves to 22 (insertion at 21)
    in.switches[27] = 1;  // passes all three insertions: 30
    in.switches[36] = 1;  // dropped by the first insertion
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, 167, CharaImage(167, in)));
    // The list stays 37 long, so each insertion pushes the last switch out. Stored switches end at
    // 20, 22 and 30, and the upgrades add 21, 25 and 29.
    std::vector<uint8_t> expect(37, 0);
    for (int i : {20, 21, 22, 25, 29, 30}) expect[static_cast<size_t>(i)] = 1;
    EXPECT_EQ(c.m_vInheritSwitch, expect);
}

TEST_F(CharaDefTest, OldFilesInheritTheGroupsTheirUpgradesSwitchedOn) {
    // The upgrades run before the inheritance: the switches they insert take the new
    // fields from the palette entry, and the inherited values are not upgraded again.
    cCharaDef& src = g_CommonPalette.m_vChara.emplace_back();
    src.m_nDefence = 5;
    src.m_byHitArea = 2;
    src.m_bScrollSync = 1;
    src.m_nMaxHp = 99;
    src.m_byInvincibleShow = 0;
    Chara in;
    in.inheritMode = 1;
    in.inheritIndex = 1;
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, 167, CharaImage(167, in)));
    EXPECT_EQ(c.m_nDefence, 5);
    // An upgrade run after the inheritance would have replaced this value, since a 167 file's own
    // hit area reads 0.
    EXPECT_EQ(c.m_byHitArea, 2);
    EXPECT_EQ(c.m_bScrollSync, 1);
    EXPECT_EQ(c.m_nMaxHp, 10) << "switch 23 stays off";
    EXPECT_EQ(c.m_byInvincibleShow, 1) << "group 18 is not switched on";
}

TEST_F(CharaDefTest, OldShotGraphicsMoveUpWithin119) {
    for (auto [stored, read] : {std::pair<int16_t, int16_t>{119, 119}, {5, 6}}) {
        Chara in;
        in.graphicKind = 3;
        in.graphic = stored;
        cCharaDef c;
        ASSERT_TRUE(ReadRecordImage(c, 218, CharaImage(218, in)));
        EXPECT_EQ(c.m_nGraphic, read);
    }
}

struct OffsetCase {
    int index, facing;
    uint8_t mirror;
    double x;
};
// With offset 8 and step 16, index 2 gives 16 * 2 + 8 = 40 and index 0 gives 8. The sign flips
// when the mirror flag and facing 1 come together; either one alone leaves it positive. The
// vertical offset uses the same numbers and also turns on the horizontal facing.
const OffsetCase kOffsetCases[] = {
    {2, 1, 1, -40}, {2, 1, 0, 40}, {2, 0, 1, 40}, {2, 0, 0, 40}, {0, 1, 1, -8},
};

TEST_F(CharaDefTest, OffsetsAreStepTimesIndexPlusOffsetMirroredWhenFacingRight) {
    for (const auto& k : kOffsetCases) {
        cCharaDef c;
        c.m_nOffsetX = 8;
        c.m_nCloneStepX = 16;
        c.m_bMirrorX = k.mirror;
        c.m_nOffsetY = 8;
        c.m_nCloneStepY = 16;
        c.m_bMirrorY = k.mirror;
        EXPECT_EQ(c.OffsetX(k.index, k.facing), k.x) << k.index << " " << k.facing << " " << int(k.mirror);
        EXPECT_EQ(c.OffsetY(k.index, k.facing), k.x);
    }
}

TEST_F(CharaDefTest, NormalizeResetsReferencesPastTheDatabases) {
    cCharaDef c;
    c.m_byGraphicKind = 4;
    // Index 3 is one past the last of 3 bitmaps. A bad dedicated graphic falls back to 1, while a
    // bad animation set or effect falls back to 0.
    c.m_nGraphic = 3;  // 3 dedicated bitmaps
    c.m_chScale = -2;
    c.m_nAnimeSet = 3;
    c.m_nStartEffect = 4;
    c.m_nDeathEffect = -1;
    c.m_nHitEffect = 4;
    c.Normalize();
    EXPECT_EQ(c.m_nGraphic, 1);
    EXPECT_EQ(c.m_chScale, 1);
    EXPECT_EQ(c.m_nAnimeSet, 0);
    EXPECT_EQ(c.m_nStartEffect, 0);
    EXPECT_EQ(c.m_nDeathEffect, 0);
    EXPECT_EQ(c.m_nHitEffect, 0);
    // The second round uses the last valid index of each list, which must pass unchanged.
    c.m_nGraphic = 2;
    c.m_nAnimeSet = 2;
    c.m_nStartEffect = 3;
    c.m_nHitEffect = 3;
    c.Normalize();
    EXPECT_EQ(c.m_nGraphic, 2);
    EXPECT_EQ(c.m_nAnimeSet, 2);
    EXPECT_EQ(c.m_nStartEffect, 3);
    EXPECT_EQ(c.m_nHitEffect, 3);
}

TEST_F(CharaDefTest, PlayerCharacterReadsWithoutCopiesOrBlockSwitch) {
    Chara in;
    // Control 0 is the player. A read then zeroes the copy count and the block switch even though
    // the file stores both; the second read, with control 1, keeps them.
    in.control = 0;
    in.cloneCount = 3;
    in.blockChara = 1;
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, CharaImage(DATA_VERSION, in)));
    EXPECT_EQ(c.m_chCloneCount, 0);
    EXPECT_EQ(c.m_bBlockChara, 0);
    in.control = 1;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, CharaImage(DATA_VERSION, in)));
    EXPECT_EQ(c.m_chCloneCount, 3);
    EXPECT_EQ(c.m_bBlockChara, 1);
}

TEST_F(CharaDefTest, EmptyFlowsAreDroppedAndDeletedOnesUnlessTheEditorStartedThePlayer) {
    Chara in;
    // One flow with a condition, one empty, and one marked deleted with two conditions. A normal
    // read keeps the first; with the editor flag set the deleted one stays too, but the empty one
    // still goes.
    in.flows = {FlowImage(0, 1), FlowImage(0, 0), FlowImage(1, 2)};
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, CharaImage(DATA_VERSION, in)));
    ASSERT_EQ(c.m_vFlow.size(), 1u);
    EXPECT_EQ(c.m_vFlow[0].m_vCondition.size(), 1u);

    g_bFromEditor = 1;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, CharaImage(DATA_VERSION, in)));
    g_bFromEditor = 0;
    ASSERT_EQ(c.m_vFlow.size(), 2u);
    EXPECT_EQ(c.m_vFlow[1].m_bDeleted, 1);
}

TEST_F(CharaDefTest, InheritingFlowsFromAnEntryWithoutFlowsLeavesNone) {
    StagePalette().m_vChara.emplace_back();
    Chara in;
    in.inheritMode = 2;
    in.inheritIndex = 1;
    // Switch 36 covers the flow list. The palette entry's empty list replaces the character's own
    // flow instead of being skipped as nothing to copy.
    in.switches[36] = 1;
    in.flows = {FlowImage(0, 1)};
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, CharaImage(DATA_VERSION, in)));
    EXPECT_TRUE(c.m_vFlow.empty());
}

TEST_F(CharaDefTest, InheritanceCopiesTheSwitchedGroupsOnly) {
    cCharaDef& src = g_CommonPalette.m_vChara.emplace_back();
    src.m_nMaxHp = 99;
    src.m_nDefence = 5;
    src.m_byInvincible = 2;
    src.m_byInvincibleShow = 3;
    src.m_nOffsetX = 8;
    src.m_nCloneStepX = 16;
    src.m_bMirrorX = 1;
    src.m_nOffsetY = 4;
    src.m_vFlow.resize(2);
    src.m_vFlow[1].m_byTrigger = 5;
    src.m_vFlow[1].m_vCondition.resize(1);
    Chara in;
    in.inheritMode = 1;
    in.inheritIndex = 1;
    // 7 brings the horizontal offset with its clone step and mirror flag, 18 both invincibility
    // fields, 23 the maximum hit points and 36 the flows. The defence and the vertical offset
    // differ in the source but stay 0, because their groups are off.
    for (int i : {7, 18, 23, 36}) in.switches[static_cast<size_t>(i)] = 1;
    cCharaDef c;
    ASSERT_TRUE(ReadRecordImage(c, DATA_VERSION, CharaImage(DATA_VERSION, in)));
    EXPECT_EQ(c.m_nMaxHp, 99);
    EXPECT_EQ(c.m_nDefence, 0);
    EXPECT_EQ(c.m_byInvincible, 2);
    EXPECT_EQ(c.m_byInvincibleShow, 3);
    EXPECT_EQ(c.m_nOffsetX, 8);
    EXPECT_EQ(c.m_nCloneStepX, 16);
    EXPECT_EQ(c.m_bMirrorX, 1);
    EXPECT_EQ(c.m_nOffsetY, 0);
    // The own flow is replaced; of the inherited two, Normalize drops the empty one.
    ASSERT_EQ(c.m_vFlow.size(), 1u);
    EXPECT_EQ(c.m_vFlow[0].m_byTrigger, 5);
}

}  // namespace

}  // namespace chara_def_test
