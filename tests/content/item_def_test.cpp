// tests/content/item_def_test.cpp
#include "content/item_def.h"

#include <gtest/gtest.h>

#include "tests/content/def_fixtures.h"

namespace {

using deffix::Item;
using deffix::ItemImage;

// Checks the item definition record through its defaults, stored bytes, repair of old values on
// reading, palette lookup and inheritance. The reading tests fill an Item, let ItemImage turn it
// into bytes, and pass those through a temporary file with ReadRecordImage before looking at the
// members of cItemDef. Lookup and inheritance work on the global palettes instead, so those tests
// fill the common palette first.
class ItemDefTest : public deffix::DefTest {};

TEST_F(ItemDefTest, DefaultItemShowsAPopUpFromTheItemSheet) {
    cItemDef i;
    EXPECT_EQ(i.m_byGraphicKind, 2);
    EXPECT_EQ(i.m_chZ, 6);
    EXPECT_EQ(i.m_chScale, 1);
    EXPECT_EQ(i.m_bPopup, 1);
    EXPECT_EQ(i.m_byPickup, 0);
    EXPECT_EQ(i.m_vInheritSwitch, std::vector<uint8_t>(13, 0));
}

TEST_F(ItemDefTest, PopUpIsStoredBeforePickupAndTheFormRoundTrips) {
    Item in;
    // Pop-up and pickup get different values, so a swap of the two neighbouring bytes would show
    // up.
    in.popup = 1;
    in.pickup = 2;
    in.sound = 4;
    in.offsetX = -5;
    in.offsetY = 7;
    in.name = "coin";
    in.column = 3;
    in.conditions = 1;
    ByteWriter image = ItemImage(in);
    cItemDef i;
    ASSERT_TRUE(ReadRecordImage(i, DATA_VERSION, image));
    EXPECT_EQ(i.m_bPopup, 1);
    EXPECT_EQ(i.m_byPickup, 2);
    EXPECT_EQ(i.m_nSound, 4);
    EXPECT_EQ(i.m_nOffsetX, -5);
    EXPECT_EQ(i.m_nOffsetY, 7);
    EXPECT_EQ(i.m_nColumn, 3);
    EXPECT_EQ(i.m_vCondition.size(), 1u);
    std::vector<uint8_t> written = WrittenImage(i);
    // WrittenImage leaves out the version word and the fixture image has none, so the two compare
    // byte for byte.
    EXPECT_EQ(written, image.Data());
    // Field count, inherit mode and index, condition mode and latch, offsets, graphic,
    // kind, frame, Z, transparent, mark mode, mark: the pop-up byte at 4 + 19.
    ASSERT_GT(written.size(), 25u);
    EXPECT_EQ(written[4 + 19], 1);
    EXPECT_EQ(written[4 + 20], 2);
}

struct ItemReadCase {
    int32_t version;
    uint8_t kind;
    int16_t graphic, graphicRead;
    int8_t scale, scaleRead;
    int16_t sound, soundRead;
};
// Graphic 7 of kind 3 becomes 8 in a version 218 file but stays 7 from 219 on, while 119 and a
// kind 2 graphic are kept. Scales 0 and -3 become 1. Sounds 1 and 4 stay, while 5 and -1 become 0.
const ItemReadCase kItemReadCases[] = {
    {218, 3, 7, 8, 1, 1, 4, 4},           {218, 3, 119, 119, 2, 2, 5, 0}, {219, 3, 7, 7, 0, 1, -1, 0},
    {DATA_VERSION, 3, 7, 7, -3, 1, 0, 0}, {100, 2, 7, 7, 10, 10, 1, 1},
};

TEST_F(ItemDefTest, ReadUpgradesShotGraphicsAndRepairsScaleAndSound) {
    for (const auto& k : kItemReadCases) {
        SCOPED_TRACE(k.version);
        Item in;
        in.graphicKind = k.kind;
        in.graphic = k.graphic;
        in.scale = k.scale;
        in.sound = k.sound;
        cItemDef i;
        ASSERT_TRUE(ReadRecordImage(i, k.version, ItemImage(in)));
        EXPECT_EQ(i.m_nGraphic, k.graphicRead);
        EXPECT_EQ(i.m_chScale, k.scaleRead);
        EXPECT_EQ(i.m_nSound, k.soundRead);
    }
}

TEST_F(ItemDefTest, GetPaletteItemDefAnswersOnlyForAKnownPaletteAndAnIndexInRange) {
    g_CommonPalette.m_vItem.resize(3);
    EXPECT_EQ(GetPaletteItemDef(1, -1), nullptr);
    EXPECT_EQ(GetPaletteItemDef(1, 3), nullptr);
    EXPECT_EQ(GetPaletteItemDef(3, 0), nullptr);
    EXPECT_EQ(GetPaletteItemDef(0, 0), nullptr);
    // The address is compared because the lookup gives the palette's own entry, not a copy.
    EXPECT_EQ(GetPaletteItemDef(1, 2), &g_CommonPalette.m_vItem[2]);
    EXPECT_EQ(GetPaletteItemDef(2, 0), &StagePalette().m_vItem[0]);
}

TEST_F(ItemDefTest, InheritanceCopiesTheCommandsAndTheSwitchedGroups) {
    cItemDef& src = g_CommonPalette.m_vItem.emplace_back();
    src.m_vCommand.resize(2);
    src.m_nSound = 3;
    src.m_bPopup = 0;
    src.m_chZ = 2;
    Item in;
    in.inheritMode = 1;
    // Index 1 must be the entry appended above, so the palette has to hold exactly one item before
    // it.
    in.inheritIndex = 1;
    in.z = 7;
    in.switches[10] = 1;
    in.switches[11] = 1;
    in.switches[12] = 1;
    cItemDef i;
    ASSERT_TRUE(ReadRecordImage(i, DATA_VERSION, ItemImage(in)));
    EXPECT_EQ(i.m_vCommand.size(), 2u);
    EXPECT_EQ(i.m_nSound, 3);
    EXPECT_EQ(i.m_bPopup, 0);
    // The switch for Z is left at 0, so the item's own 7 wins over the source's 2.
    EXPECT_EQ(i.m_chZ, 7);
}

}  // namespace
