// tests/records/world_map_test.cpp
#include "records/world_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/records/world_map_fixtures.h"

using namespace mapfix;

// Checks the world map's grid arithmetic, its file format and the rules that open an entry. Cells
// lie in one vector whose rows are a power of two long, so a cell's index is x + (y << shift) and
// the columns between width and pitch are padding. The file tests read images built by MapFile or
// written by a map itself. The entry tests call the condition code directly with small switch and
// variable tables.
TEST(WorldMapGrid, PitchIsTheNextPowerOfTwo) {
    struct Case {
        int w, pitch, shift;
    };
    // A width that is already a power of two keeps it: 32 gives 32, while 33 needs 64, which is 1
    // << 6.
    const Case kCases[] = {{1, 1, 0}, {2, 2, 1}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.w);
        int32_t pitch = -1, shift = -1;
        cWorldMap::CalcPitch(c.w, pitch, shift);
        EXPECT_EQ(pitch, c.pitch);
        EXPECT_EQ(shift, c.shift);
    }
}

TEST(WorldMapGrid, SizeBelowOneIsRefused) {
    // One map goes through all the refusals, so each must leave the default 20 x 15 grid and its
    // 480 cells untouched.
    cWorldMap m;
    for (auto [w, h] : {std::pair{0, 15}, std::pair{20, 0}, std::pair{-3, 15}}) {
        EXPECT_EQ(m.SetSize(w, h), 0);
        EXPECT_EQ(m.m_nWidth, 20);
        EXPECT_EQ(m.m_nHeight, 15);
        EXPECT_EQ(m.m_vecCell.size(), 32u * 15u);
    }
}

TEST(WorldMapGrid, ResizingKeepsTheCommonCells) {
    auto filled = [] {
        cWorldMap m;
        for (int y = 0; y < 15; ++y) {
            // The value is never 0 and differs from cell to cell, as x stays below 100: cell (4,
            // 3) holds 305. A 0 found later therefore means a blank cell.
            for (int x = 0; x < 20; ++x) m.m_vecCell[x + (y << 5)] = 1 + x + 100 * y;
        }
        return m;
    };
    cWorldMap small = filled();
    // The pitch drops from 32 to 16, so rows have to be moved one by one: cell (3, 2) goes from
    // index 67 to 35.
    ASSERT_EQ(small.SetSize(10, 10), 1);
    EXPECT_EQ(small.m_nPitch, 16);
    ASSERT_EQ(small.m_vecCell.size(), 160u);
    for (int y = 0; y < 10; ++y) {
        // The loop runs over the whole pitch, so the padding in columns 10 to 15 must be 0
        // although the old map had values there.
        for (int x = 0; x < 16; ++x) EXPECT_EQ(small.m_vecCell[x + (y << 4)], x < 10 ? 1 + x + 100 * y : 0);
    }

    cWorldMap large = filled();
    ASSERT_EQ(large.SetSize(40, 20), 1);
    EXPECT_EQ(large.m_nPitchShift, 6);
    ASSERT_EQ(large.m_vecCell.size(), 64u * 20u);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Cells to the right of the old width or below the old height start as 0.
            EXPECT_EQ(large.m_vecCell[x + (y << 6)], x < 20 && y < 15 ? 1 + x + 100 * y : 0);
        }
    }
}

TEST(WorldMapGrid, CellIndexIsClampedToTheGrid) {
    cWorldMap m;
    struct Case {
        int x, y, index;
    };
    // Each axis is clamped by itself, and x against the width, not the pitch: 25 becomes 19
    // although a row has 32 places. A y of 99 becomes 14, giving 1 + 14 * 32 = 449.
    const Case kCases[] = {{3, 2, 3 + 64}, {-5, 2, 64}, {25, 0, 19},
                           {4, -1, 4},     {-2, -9, 0}, {1, 99, 1 + 14 * 32}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(m.CellIndex(c.x, c.y), c.index);
    }
}

TEST(WorldMapFile, DefaultMapIsWrittenAndReadBackWhole) {
    cWorldMap m;
    std::vector<uint8_t> image = WrittenImage(m);
    // The image leaves out the 4-byte version word, which the whole file's size includes.
    EXPECT_EQ(image.size() + 4, 2452u);
    cWorldMap back;
    // A new map already has chips. Clearing them proves that the ten counted below came from the
    // image.
    back.m_vecChip.clear();
    ByteWriter w;
    for (uint8_t b : image) w.U8(b);
    ASSERT_TRUE(ReadRecordImage(back, DATA_VERSION, w));
    EXPECT_EQ(back.m_vecChip.size(), 10u);
    EXPECT_EQ(back.m_vecChip[7].m_nGraphic, 7);
    EXPECT_EQ(back.m_vecChip[4].m_bBlocked, 1);
    EXPECT_EQ(back.m_vecDefaultEvent.size(), 1u);
    EXPECT_EQ(back.m_vecDefaultEvent[0].m_vecEntry.size(), 1u);
    // Writing the map again compares the stored fields that are not checked one by one.
    EXPECT_EQ(WrittenImage(back), image);
}

TEST(WorldMapFile, ReadingKeepsStartAndEventsInsideTheGrid) {
    MapFile file;
    // A start outside the grid is moved to the last column and row, 19 and 14.
    file.startX = 30;
    file.startY = 30;
    // "right" and "below" lie past the grid's far edges and are dropped on reading. "left" stays
    // in spite of its x of -1, which leaves three events.
    file.events = {{25, 3, "right", 0},
                   {-1, 3, "left", 0},
                   {2, 20, "below", 0},
                   {5, 5, "first", 0},
                   {5, 5, "second", 0}};
    cWorldMap m;
    ASSERT_TRUE(ReadRecordImage(m, 753, file.Image()));
    EXPECT_EQ(m.m_nStartX, 19);
    EXPECT_EQ(m.m_nStartY, 14);
    ASSERT_EQ(m.m_vecEvent.size(), 3u);
    EXPECT_EQ(m.m_vecEvent[0].m_strName, "left");
    ASSERT_NE(m.FindEventAt(5, 5), nullptr);
    // Two events share this cell, and the search returns the one stored first.
    EXPECT_EQ(m.FindEventAt(5, 5)->m_strName, "first");
    EXPECT_EQ(m.FindEventAt(25, 3), nullptr);
    EXPECT_EQ(m.m_strPicture, "back.bmp");
    EXPECT_EQ(m.m_vecChip.size(), 2u);
    EXPECT_EQ(m.ChipAt(1, 0).m_nGraphic, 1);
}

TEST(WorldMapFile, NeedTotalIsStoredFromVersion209) {
    for (int32_t v : {208, 209}) {
        SCOPED_TRACE(v);
        MapFile file;
        file.version = v;
        // The total of 7 is set for both versions, but the image holds it only from 209 on, so
        // version 208 must read 0.
        file.events = {{1, 1, "e", 7}};
        cWorldMap m;
        ASSERT_TRUE(ReadRecordImage(m, v, file.Image()));
        ASSERT_EQ(m.m_vecEvent.size(), 1u);
        EXPECT_EQ(m.m_vecEvent[0].m_vecEntry[0].m_nNeedTotal, v >= 209 ? 7 : 0);
    }
    // An entry read in place loses a total that its older file does not hold.
    cWorldMapEntry entry;
    entry.m_nNeedTotal = 5;
    ByteWriter w;
    w.U32(10);
    for (int i = 0; i < 10; ++i) w.I32(0);
    w.U32(2).U32(1).U32(1);
    ASSERT_TRUE(ReadRecordImage(entry, 208, w));
    EXPECT_EQ(entry.m_nNeedTotal, 0);
}

TEST(WorldMapFile, GridThatDoesNotAddUpIsRefused) {
    struct Case {
        const char* what;
        int32_t width, height, pitch, shift, cells;
    };
    // Each row breaks one rule and keeps the others. The widths below 1 come with pitch 1 and
    // shift 0, which agree with each other. The negative height gives its cell count as 0, because
    // 32 * -2 would be written as a huge unsigned count.
    const Case kCases[] = {
        {"shift above 30", 20, 15, 32, 31, -1},      {"negative shift", 20, 15, 32, -1, -1},
        {"pitch not 1 << shift", 20, 15, 30, 5, -1}, {"pitch below width", 40, 15, 32, 5, -1},
        {"too few cells", 20, 15, 32, 5, 100},       {"height 0", 20, 0, 32, 5, -1},
        {"negative height", 20, -2, 32, 5, 0},       {"negative width", -3, 15, 1, 0, -1},
        {"width 0", 0, 15, 1, 0, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MapFile file;
        file.width = c.width;
        file.height = c.height;
        file.pitch = c.pitch;
        file.shift = c.shift;
        file.cells = c.cells;
        cWorldMap m;
        EXPECT_FALSE(ReadRecordImage(m, 753, file.Image()));
        // A refused read must also leave a reason behind.
        EXPECT_FALSE(RecordReadError().empty());
    }
}

TEST(WorldMapEntry, ConditionOperators) {
    struct Case {
        int32_t op, v, c;
        bool holds;
    };
    // The rows read 2 as at least, 3 as at most, 4 as above and 5 as below. 6 asks for a multiple
    // and 7 for the opposite. A divisor of 0 counts as dividing the value, so 6 holds and 7 does
    // not. INT_MIN with -1 needs care because that remainder overflows in C++. The unknown
    // operators 9 and -1 fail even for equal values.
    const Case kCases[] = {
        {0, 3, 3, true},   {0, 3, 4, false},       {1, 3, 4, true},         {2, 4, 4, true},
        {2, 3, 4, false},  {3, 4, 4, true},        {3, 5, 4, false},        {4, 5, 4, true},
        {4, 4, 4, false},  {5, 3, 4, true},        {5, 4, 4, false},        {6, 12345, 0, true},
        {6, -9, 3, true},  {6, 10, 3, false},      {7, 7, 0, false},        {7, 10, 3, true},
        {7, -9, 3, false}, {6, INT_MIN, -1, true}, {7, INT_MIN, -1, false}, {9, 0, 0, false},
        {-1, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.op << " " << c.v << " " << c.c);
        EXPECT_EQ(cWorldMapEntry::ConditionHolds(c.op, c.v, c.c), c.holds);
    }
}

TEST(WorldMapEntry, HoldsNeedsSwitchConditionAndTotal) {
    std::vector<int32_t> switches(1000, 0), variables(256, 0);
    cWorldMapEntry e;
    // A new entry has no needs, so it holds with blank tables. The needs are then added one at a
    // time while the earlier ones stay met, so each failure comes from the newest.
    EXPECT_TRUE(e.Holds(switches, variables, 0));
    e.m_nNeedSwitch = 7;
    EXPECT_FALSE(e.Holds(switches, variables, 0));
    switches[7] = 1;
    EXPECT_TRUE(e.Holds(switches, variables, 0));
    e.m_nCondVar = 3;
    e.m_nCondOp = 2;
    e.m_nCondValue = 10;
    EXPECT_FALSE(e.Holds(switches, variables, 0));
    variables[3] = 10;
    EXPECT_TRUE(e.Holds(switches, variables, 0));
    e.m_nNeedTotal = 500;
    // The total is a lower limit that includes its own value: 499 fails and 500 passes.
    EXPECT_FALSE(e.Holds(switches, variables, 499));
    EXPECT_TRUE(e.Holds(switches, variables, 500));
}

TEST(WorldMapStages, HasStageComparesBaseNames) {
    cWorldMap m;
    m.m_vecEvent.resize(2);
    // This kind is not a stage, so the entry's name must not be matched.
    m.m_vecEvent[0].m_vecEntry[0].m_nKind = 1;
    m.m_vecEvent[0].m_vecEntry[0].m_strStage = "road.stg4";
    m.m_vecEvent[1].m_vecEntry.resize(2);
    m.m_vecEvent[1].m_vecEntry[0].m_strStage = "stg4\\w-1.stg4_753";
    m.m_vecEvent[1].m_vecEntry[1].m_strStage = "stg4\\plain.stg4_753";
    // The stored name has "-1" before its extension. The comparison leaves both out but keeps the
    // folder, and it tells upper from lower case.
    EXPECT_TRUE(m.HasStage("stg4\\w."));
    EXPECT_TRUE(m.HasStage("stg4\\plain."));
    EXPECT_FALSE(m.HasStage("road."));  // not a stage entry
    EXPECT_FALSE(m.HasStage("stg4\\W."));
}
