// tests/graphics/sheet_text_test.cpp
#include <gtest/gtest.h>

#include <string>

#include "graphics/batch.h"
#include "graphics/sheet_text.h"
#include "tests/graphics/drawing_session.h"

namespace {

// A sheet of 16 columns of 2 x 2 cells, ten rows, white with a few coloured cells.
struct cSheet {
    cTestSurface sd;
    bool Make() {
        if (!DDCreateSurface(&sd, 32, 20, TRUE)) return false;
        DDFillRect(&sd, 0, 0, 32, 20, kWhite);
        Cell('X', kRed);
        Cell('Y', kGreen);
        Cell('Z', kBlue);
        Cell(0xB1, kBlack);  // half-width katakana: row 1
        Cell(0xC1, kRed);    // row 8
        return true;
    }
    void Cell(int c, int colour) {
        int row = c >> 4;
        if (c >= 0xA6 && c <= 0xBF) row -= 10;
        if (c >= 0xC0 && c <= 0xDD) row -= 4;
        DDFillRect(&sd, (c & 15) * 2, row * 2, 2, 2, colour);
    }
};

TEST(SheetText, BytesAreDrawnFromTheirCellsAndLineBreaksReturnToTheStart) {
    for (const auto& mode : {cGraphicsMode{1, 32, 1, "D3D32"}, cGraphicsMode{1, 16, 0, "D3D16-full"},
                             cGraphicsMode{0, 32, 0, "DD32"}, cGraphicsMode{0, 8, 0, "DD8"}}) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cSheet sheet;
        ASSERT_TRUE(sheet.Make());
        DDDrawSheetText(&BackBuffer, 8, 8, 2, 2, &sheet.sd, "XY\nZ\xB1\xC1");
        EXPECT_EQ(session.Row(8, 8, 4), session.Colours({kRed, kRed, kGreen, kGreen}));
        EXPECT_EQ(session.Row(8, 10, 6), session.Colours({kBlue, kBlue, kBlack, kBlack, kRed, kRed}));
        EXPECT_EQ(g_SpriteBatch.bBatching, 0);
    }
}

TEST(SheetText, FormattedTextIsNotCutAtAFixedLength) {
    cDrawingSession session({0, 32, 1, "DD32-window"}, 640, 8);
    cSheet sheet;
    ASSERT_TRUE(sheet.Make());
    // 300 spaces, then Z at x 600: past any 256-byte buffer.
    DDDrawSheetTextF(&BackBuffer, 0, 0, 2, 2, &sheet.sd, "%s%c", std::string(300, ' ').c_str(), 'Z');
    EXPECT_EQ(session.Row(600, 0, 2), session.Colours({kBlue, kBlue}));
    // A full line goes on at the start of the next.
    DDDrawSheetTextF(&BackBuffer, 0, 4, 2, 2, &sheet.sd, "%s%c", std::string(320, ' ').c_str(), 'Y');
    EXPECT_EQ(session.Row(0, 6, 2), session.Colours({kGreen, kGreen}));
}

}  // namespace
