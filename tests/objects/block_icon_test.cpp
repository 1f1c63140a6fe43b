// tests/objects/block_icon_test.cpp
#include <gtest/gtest.h>

#include "graphics/library_core.h"
#include "objects/block_icon.h"
#include "tests/graphics/drawing_session.h"
#include "tests/objects/session_table.h"

// Each mode gets a session and sheets of its own. The block is drawn at (4, 2), so its 32 columns
// cover x 4 to 35.
TEST(BlockIcon, TheBlockIsDrawnKeyedWithItsMarkOnlyInMarkMode1) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode, 48, 40);
        ASSERT_TRUE(session.Started());
        SessionTable table;
        // Block 1 lies below block 0: red with a transparent left column.
        ASSERT_TRUE(session.LoadSheet(table.Slot(2), 32, 64, Sheet(32, 64, 1, 32, 32, 64, kRed, kKey)));
        // Marks 16 at (32, 32) and 14 at (0, 448): a green and a blue square of 8 dots.
        std::vector<uint32_t> marks = Sheet(64, 480, 40, 40, 48, 48, kGreen, kKey);
        // Mark 14 sits in row 14 of the first column of 32-dot cells, and mark 16 in row 1 of the
        // second. Both squares start 8 dots into their cell, so either mark lands on the same dots
        // of the block.
        for (int y = 456; y < 464; ++y)
            for (int x = 8; x < 16; ++x) marks[y * 64 + x] = kBlue;
        ASSERT_TRUE(session.LoadSheet(table.Slot(43), 64, 480, marks));

        cBlockDef block;
        block.m_nGraphic = 1;
        block.m_nMark = 16;
        block.m_byMarkMode = 2;  // shown in the editor only
        DrawBlockIcon(block, &BackBuffer, 4, 2);
        // x 3 is outside the block and x 4 is its transparent column, so both stay white and red
        // begins at x 5.
        EXPECT_EQ(session.Row(3, 10, 4), session.Colours({kWhite, kWhite, kRed, kRed}));
        EXPECT_EQ(session.Row(35, 33, 2), session.Colours({kRed, kWhite}));

        block.m_byMarkMode = 1;
        DrawBlockIcon(block, &BackBuffer, 4, 2);
        // The mark's square begins at x 4 + 8 = 12 and y 2 + 8 = 10, so the row from x 11 reads
        // one red dot, eight of the mark and one red.
        EXPECT_EQ(session.Row(11, 10, 10), session.Colours({kRed, kGreen, kGreen, kGreen, kGreen, kGreen,
                                                            kGreen, kGreen, kGreen, kRed}));
        block.m_nMark = 14;
        DrawBlockIcon(block, &BackBuffer, 4, 2);
        EXPECT_EQ(session.Row(11, 10, 10),
                  session.Colours({kRed, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kRed}));
    }
}
