// tests/content/effect_records_test.cpp
#include "content/effect_records.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/content/record_image_helpers.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace effect_records_test {

namespace {

// Checks the records for character, screen and sword effects, exclusive bitmaps and animated
// effects. Each image is written by hand as a field count, the fields, a string count and the
// strings, followed by counted frames where the record has them, and is then read for a given file
// version. The expectations cover values that older versions leave out or store differently, the
// exchange of start and end parameters, the placing of cells in a bitmap and the defaults of new
// records. This helper builds the image that the character and screen effect records share.
ByteWriter EffectParamImage(int32_t kind, std::array<int32_t, 5> p) {
    ByteWriter w;
    // The count is 2 although six integers follow: the kind is one field and the five-element
    // parameter array is the other.
    w.U32(2).I32(kind);
    for (int32_t v : p) w.I32(v);
    w.U32(1);
    return StoredString(w, "fx");
}

}  // namespace

TEST(EffectRecords, OldEffectParametersGetTheCoarsenessDefault) {
    struct Case {
        bool bScreen;
        int32_t version;
        int32_t kind;
        int param;
        int32_t expected;
    };
    // The image stores 0 in parameters 1 to 4, so a non-zero result can only come from the
    // upgrade. Character effects get 2 up to version 510 and keep the stored 0 from 511. The
    // screen rows use 500 and 511, so they show a change between those versions without fixing the
    // exact one.
    const Case kCases[] = {
        {false, 510, 4, 4, 2}, {false, 511, 4, 4, 0}, {false, 510, 5, 4, 2}, {false, 510, 10, 3, 2},
        {false, 510, 1, 4, 0}, {true, 500, 6, 4, 8},  {true, 500, 7, 4, 10}, {true, 500, 10, 3, 8},
        {true, 500, 11, 3, 0}, {true, 511, 10, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bScreen << " v" << c.version << " kind " << c.kind);
        const ByteWriter image = EffectParamImage(c.kind, {5, 0, 0, 0, 0});
        cCharaEffectRecord chara;
        cScrEffectRecord screen;
        // The cast gives both arms of the conditional a common base type; two different derived
        // types would not compile. The result is a reference to the chosen record, so nothing is
        // sliced or copied.
        cEffectParamRecord& r = c.bScreen ? static_cast<cEffectParamRecord&>(screen) : chara;
        ASSERT_TRUE(ReadRecordImage(r, c.version, image));
        EXPECT_EQ(r.m_nKind, c.kind);
        EXPECT_EQ(r.m_anParam[c.param], c.expected);
        EXPECT_EQ(r.m_strName, "fx");
    }
}

TEST(EffectRecords, StartAndEndParametersExchangeByKind) {
    // Character effects: p1 and p2, except blinking (6) and translucency (14).
    for (int32_t kind = 0; kind <= 17; ++kind) {
        SCOPED_TRACE(kind);
        cCharaEffectRecord r;
        r.m_nKind = kind;
        for (int i = 0; i < 5; ++i) r.m_anParam[i] = 10 + i;
        r.ExchangeStartAndEnd();
        // The loop also runs kinds 0 and 17, just outside the range, which must leave the
        // parameters alone.
        const bool bPair = kind >= 1 && kind <= 16 && kind != 6 && kind != 14;
        EXPECT_EQ(r.m_anParam[1], bPair ? 12 : 11);
        EXPECT_EQ(r.m_anParam[2], bPair ? 11 : 12);
        EXPECT_EQ(r.m_anParam[0], 10);
        EXPECT_EQ(r.m_anParam[3], 13);
    }
    // Screen effects: the points of a move, p1 and p2 of 4-7 and 9-13, nothing else.
    struct Case {
        int32_t kind;
        std::array<int32_t, 5> expected;
    };
    // The parameters start as 10 to 14, so each number shows where it came from. For kind 1, 13,
    // 14, 11, 12 means that p1 and p2 changed places with p3 and p4 as pairs. Kinds 0, 3, 8 and 14
    // border the exchanging ranges and stay as they were.
    const Case kCases[] = {{1, {10, 13, 14, 11, 12}}, {2, {10, 11, 12, 13, 14}},  {3, {10, 11, 12, 13, 14}},
                           {4, {10, 12, 11, 13, 14}}, {7, {10, 12, 11, 13, 14}},  {8, {10, 11, 12, 13, 14}},
                           {9, {10, 12, 11, 13, 14}}, {13, {10, 12, 11, 13, 14}}, {14, {10, 11, 12, 13, 14}},
                           {0, {10, 11, 12, 13, 14}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        cScrEffectRecord r;
        r.m_nKind = c.kind;
        for (int i = 0; i < 5; ++i) r.m_anParam[i] = 10 + i;
        r.ExchangeStartAndEnd();
        // std::to_array turns the built-in array into a std::array, which compares element by
        // element; built-in arrays would be compared by address.
        EXPECT_EQ(std::to_array(r.m_anParam), c.expected);
    }
}

TEST(EffectRecords, SwordFramesAndTagsFollowTheFileVersion) {
    auto swordImage = [](int32_t v, int32_t tag) {
        ByteWriter w;
        // Images from version 151 on carry a tag field; older ones have no fields at all and start
        // with a count of 0.
        w.U32(v >= 151 ? 1 : 0);
        if (v >= 151) w.I32(tag);
        w.U32(3);
        StoredString(w, "blade");
        StoredString(w, "bmp\\sword\\l.bmp");
        StoredString(w, "bmp\\sword\\r.bmp");
        w.I32(1);
        if (v >= 138) {
            // Ten fields, with the mirror flags 0 and 1 in third and fourth place. The branch for
            // older versions writes the other eight in the same order, so the checks after the
            // flags would fail if Read expected the wrong count.
            w.U32(10).I32(-3).I32(4).I32(0).I32(1).I32(2).I32(8).I32(16).I32(24).I32(12).I32(5).U32(0);
        } else {
            w.U32(8).I32(-3).I32(4).I32(2).I32(8).I32(16).I32(24).I32(12).I32(5).U32(0);
        }
        return w;
    };
    struct Case {
        int32_t version;
        int32_t tag;
        int32_t mirrorX, mirrorY;
    };
    // Version 137 has no mirror flags and falls back to the defaults 1 and 0; 138 stores the
    // opposite values. At 152 the image does contain tag 5, but it must be read and dropped; from
    // 153 it is kept.
    const Case kCases[] = {{137, 0, 1, 0}, {138, 0, 0, 1}, {152, 0, 0, 1}, {153, 5, 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        cSwordTypeRecord r;
        ASSERT_TRUE(ReadRecordImage(r, c.version, swordImage(c.version, 5)));
        EXPECT_EQ(r.m_nTag, c.tag);
        EXPECT_EQ(r.m_strImageRight, "bmp\\sword\\r.bmp");
        ASSERT_EQ(r.m_vFrame.size(), 1u);
        const cSwordFrame& f = r.m_vFrame[0];
        EXPECT_EQ(f.m_nOffsetX, -3);
        EXPECT_EQ(f.m_bMirrorX, c.mirrorX);
        EXPECT_EQ(f.m_bMirrorY, c.mirrorY);
        EXPECT_EQ(f.m_nAnchor, 2);
        EXPECT_EQ(f.m_nSrcY, 16);
        EXPECT_EQ(f.m_nHeight, 12);
        EXPECT_EQ(f.m_nDuration, 5);
    }
}

TEST(EffectRecords, ExclusiveBitmapFieldsFollowTheFileVersion) {
    // 151: no tag, no cell fields; the cell fields keep the list default.
    cBmpCharaExcRecord old;
    ByteWriter w151;
    w151.U32(0).U32(2);
    StoredString(w151, "a");
    StoredString(w151, "bmp\\chara_sp\\a.bmp");
    ASSERT_TRUE(ReadRecordImage(old, 151, w151));
    EXPECT_EQ(old.m_strFile, "bmp\\chara_sp\\a.bmp");
    EXPECT_EQ(old.m_nCellBlocks, 2);

    cBmpCharaExcRecord r;
    ByteWriter w;
    // Version 172 stores all three fields: tag 9, large cell 1 and 3 blocks.
    w.U32(3).I32(9).I32(1).I32(3).U32(2);
    StoredString(w, "b");
    StoredString(w, "b.bmp");
    ASSERT_TRUE(ReadRecordImage(r, 172, w));
    EXPECT_EQ(r.m_nTag, 9);
    EXPECT_EQ(r.m_bLargeCell, 1);
    EXPECT_EQ(r.m_nCellBlocks, 3);
    cBmpCharaExcRecord tagged;
    // Version 152 stores a tag of 9 that must come out as 0. Both strings are empty, each just a
    // length word of 1.
    ASSERT_TRUE(ReadRecordImage(tagged, 152, ByteWriter().U32(1).I32(9).U32(2).U32(1).U32(1)));
    EXPECT_EQ(tagged.m_nTag, 0);
}

TEST(EffectRecords, ExclusiveBitmapCellsNeverLeaveTheRow) {
    struct Case {
        int32_t large, blocks, cell;
        int32_t size, perRow, x, y;
    };
    // A bitmap row is 512 dots wide and a block 32. With 3 blocks the cell side is 96 and 5 cells
    // fit, so cell 7 falls in column 2, row 1: x 192, y 96. Without the large flag the block count
    // is ignored, and with it the count is held between 1 and 16.
    const Case kCases[] = {
        {1, 3, 7, 96, 5, 192, 96},  {0, 3, 17, 32, 16, 32, 32}, {1, 16, 2, 512, 1, 0, 1024},
        {1, 0, 17, 32, 16, 32, 32},  // a cell side of 0 blocks would divide by zero
        {1, -4, 1, 32, 16, 32, 0},  {1, 17, 1, 512, 1, 0, 512},  // wider than the row
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.large << " " << c.blocks);
        cBmpCharaExcRecord r;
        r.m_bLargeCell = c.large;
        r.m_nCellBlocks = c.blocks;
        EXPECT_EQ(r.CellSize(), c.size);
        EXPECT_EQ(r.CellsPerRow(), c.perRow);
        // Neither -1 is an expected position, so an output that CellPosition fails to set shows
        // up.
        int32_t x = -1, y = -1;
        r.CellPosition(c.cell, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(EffectRecords, EffectRecordReadsItsFramesAndPlacesCells) {
    ByteWriter w;
    w.U32(4).I32(3).I32(48).I32(40).I32(1).U32(2);
    StoredString(w, "spark");
    StoredString(w, "bmp\\effect\\spark.bmp");
    // Two frames, each with its own field count of 2, its pattern and wait, and a string count of
    // 0.
    w.I32(2).U32(2).I32(3).I32(5).U32(0).U32(2).I32(1).I32(1).U32(0);
    cEffectRecord r;
    ASSERT_TRUE(ReadRecordImage(r, 753, w));
    EXPECT_EQ(r.m_nTag, 3);
    EXPECT_EQ(r.m_nCellHeight, 40);
    EXPECT_EQ(r.m_bScalable, 1);
    ASSERT_EQ(r.m_vFrame.size(), 2u);
    EXPECT_EQ(r.m_vFrame[0].m_nWait, 5);
    // Pattern 3 times the cell width of 48 gives 144.
    EXPECT_EQ(r.CellX(r.m_vFrame[0].m_nPattern), 144);
}

TEST(EffectRecords, NewRecordsHoldTheirDefaults) {
    cSwordTypeRecord sword;
    // A new sword type already has one frame, whereas a new effect further down starts with none.
    ASSERT_EQ(sword.m_vFrame.size(), 1u);
    const cSwordFrame& f = sword.m_vFrame[0];
    EXPECT_EQ(f.m_nOffsetX, 0);
    EXPECT_EQ(f.m_bMirrorX, 1);
    EXPECT_EQ(f.m_bMirrorY, 0);
    EXPECT_EQ(f.m_nAnchor, SWORD_FRONT);
    EXPECT_EQ(f.m_nWidth, 0);
    EXPECT_EQ(f.m_nDuration, 1);
    EXPECT_STREQ(SwordAnchorNames[0], "\x91\x4F");  // 前

    cEffectRecord effect;
    EXPECT_EQ(effect.m_nCellWidth, 32);
    EXPECT_EQ(effect.m_nCellHeight, 32);
    EXPECT_EQ(effect.m_bScalable, 0);
    EXPECT_TRUE(effect.m_vFrame.empty());
    EXPECT_EQ(cCharaEffectRecord().m_nKind, 1);
    EXPECT_EQ(cScrEffectRecord().m_nKind, 1);
    cBmpCharaExcRecord bmp;
    EXPECT_EQ(bmp.m_bLargeCell, 0);
    EXPECT_EQ(bmp.m_nCellBlocks, 2);
}

}  // namespace effect_records_test
