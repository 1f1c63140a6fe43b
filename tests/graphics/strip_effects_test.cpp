// tests/graphics/strip_effects_test.cpp
#include "graphics/strip_effects.h"

#include <gtest/gtest.h>

#include "graphics/batch.h"
#include "tests/graphics/drawing_session.h"

namespace {

// The first row from the top of column x holding colour c, or -1.
int RowOf(int x, uint32_t c) {
    for (int y = 0; y < cGraphicsSession::kHeight; ++y)
        if ((cGraphicsSession::BackBufferPixel(x, y) & 0xFFFFFF) == c) return y;
    return -1;
}

TEST(StripEffects, WaveMovesEachStripAlongTheSine) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        ASSERT_TRUE(
            session.LoadSheet(&sheet, 32, 1, std::vector<uint32_t>(32, kRed), TRUE, path.nMemoryType));
        // Two periods over 32 columns in strips of 4: 90, 180, 270, 360 degrees...
        DDBltWave(&BackBuffer, 0, 10, 32, 1, 2, 3.0, 0, 4, &sheet, 0, 0, 1, TRUE);
        const int offsets[8] = {3, 0, -3, 0, 3, 0, -3, 0};
        for (int x = 0; x < 32; ++x) EXPECT_EQ(RowOf(x, kColours[kRed]), 10 + offsets[x / 4]) << x;
        // Rows move sideways the same way; a strip longer than the sprite is one strip.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        DDBltWave(&BackBuffer, 4, 2, 1, 1, 1, 2.0, 0, 8, &sheet, 0, 0, 1, FALSE);
        // One step of 8 x 360 degrees: sin is a hair off zero, truncated to 0.
        EXPECT_EQ(session.Row(3, 2, 3), session.Colours({kWhite, kRed, kWhite}));
        DDBltWave(&BackBuffer, 4, 4, 2, 2, 1, 2.0, 90, 1, &sheet, 0, 0, 1, FALSE);
        // Rows of one dot, 180 then 360 degrees on from 90: -2 then 2 dots sideways.
        EXPECT_EQ(session.Row(1, 4, 8),
                  session.Colours({kWhite, kRed, kRed, kWhite, kWhite, kWhite, kWhite, kWhite}));
        // A strip size of 0 draws nothing.
        DDBltWave(&BackBuffer, 0, 20, 32, 1, 2, 3.0, 0, 0, &sheet, 0, 0, 1, TRUE);
        EXPECT_EQ(RowOf(0, kColours[kRed]), -1);
    }
}

TEST(StripEffects, SplitPushesOddAndEvenStripsApartAndDropsTheRest) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        ASSERT_TRUE(
            session.LoadSheet(&sheet, 10, 1, std::vector<uint32_t>(10, kBlue), TRUE, path.nMemoryType));
        // Width 10 in strips of 3: columns 0-2 and 6-8 move down, 3-5 up, 9 is dropped.
        EXPECT_EQ(DDBltSplit(&BackBuffer, 2, 5, 10, 1, 3, 1, &sheet, 0, 0, 1, TRUE), 1);
        for (int c = 0; c < 10; ++c) {
            const int expected = c == 9 ? -1 : (c / 3) % 2 ? 4 : 6;
            EXPECT_EQ(RowOf(2 + c, kColours[kBlue]), expected) << c;
        }
        // Strip size 0 is one plain blit.
        EXPECT_EQ(DDBltSplit(&BackBuffer, 0, 12, 10, 1, 0, 5, &sheet, 0, 0, 1, FALSE), 1);
        EXPECT_EQ(session.Row(0, 12, 11), session.Colours({kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue,
                                                           kBlue, kBlue, kBlue, kWhite}));
    }
}

TEST(StripEffects, FlipNarrowsAndWidensTheCardAndShowsTheBackHalfTheTime) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        // Front face red, back face blue, one pixel each, stretched over the card.
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 1, {kRed, kBlue}, TRUE, path.nMemoryType));
        const int insets[8] = {0, 1, 2, 3, 3, 2, 1, 0};
        for (int frame = 0; frame < 16; ++frame) {
            SCOPED_TRACE(frame);
            DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
            DDBltFlip(&BackBuffer, 4, 2, 8, 3, &sheet, 0, 0, &sheet, 1, 0, 1, 1, 1, frame, 0);
            const bool back = frame >= 4 && frame <= 11;
            const int v = insets[frame % 8];
            const auto row = session.Row(4, 3, 8);
            for (int i = 0; i < 8; ++i) {
                const bool inside = i >= v && i < 8 - v;
                EXPECT_EQ(row[i], inside ? kColours[back ? kBlue : kRed] : kColours[kWhite]) << i;
            }
        }
        // About the horizontal axis the height narrows.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        DDBltFlip(&BackBuffer, 20, 0, 1, 8, &sheet, 0, 0, &sheet, 1, 0, 1, 1, 1, 2, 1);
        EXPECT_EQ(RowOf(20, kColours[kRed]), 2);
        // Other axes draw nothing and answer axis - 1; a card under 2 dots shows its front.
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
        EXPECT_EQ(DDBltFlip(&BackBuffer, 0, 0, 8, 8, &sheet, 0, 0, &sheet, 1, 0, 1, 1, 1, 0, 2), 1);
        EXPECT_EQ(RowOf(0, kColours[kRed]), -1);
        DDBltFlip(&BackBuffer, 0, 0, 1, 1, &sheet, 0, 0, &sheet, 1, 0, 1, 1, 1, 5, 0);
        EXPECT_EQ(RowOf(0, kColours[kRed]), 0);
    }
}

TEST(StripEffects, BurstMovesTheQuartersOutward) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        // 3 x 3: the odd last row and column are never drawn.
        ASSERT_TRUE(session.LoadSheet(&sheet, 3, 3,
                                      {kRed, kBlue, kBlack, kBlue, kRed, kBlack, kBlack, kBlack, kBlack},
                                      TRUE, path.nMemoryType));
        DDBltBurst(&BackBuffer, 4, 4, 3, 3, &sheet, 0, 0, 0, 1);
        EXPECT_EQ(session.Row(4, 4, 3), session.Colours({kRed, kBlue, kWhite}));
        EXPECT_EQ(session.Row(4, 5, 3), session.Colours({kBlue, kRed, kWhite}));
        EXPECT_EQ(session.Row(4, 6, 3), session.Colours({kWhite, kWhite, kWhite}));
        DDBltBurst(&BackBuffer, 10, 10, 3, 3, &sheet, 0, 0, 1, 1);
        EXPECT_EQ(session.Row(9, 9, 4), session.Colours({kRed, kWhite, kWhite, kBlue}));
        EXPECT_EQ(session.Row(9, 12, 4), session.Colours({kBlue, kWhite, kWhite, kRed}));
    }
}

TEST(StripEffects, NumbersAreRightAlignedOrCentredWithoutLeadingZeros) {
    struct Case {
        int value, minDigits;
        BOOL centre;
        const char* cells;  // one letter a cell from x: digit 0-9, '.' for nothing
    };
    const Case cases[] = {
        {7, 3, FALSE, "..7..."}, {7, 3, TRUE, ".7...."},  {120, 2, FALSE, "120..."},
        {0, 1, FALSE, "0....."}, {45, 4, TRUE, ".45..."}, {-3, 3, FALSE, "......"},
    };
    // Digit d is a 1 x 1 cell of colour: red for 0 to 4 and 7, blue for the rest,
    // black for 7 so that it stands out.
    const std::vector<uint32_t> digits = {kRed, kBlue, kRed, kBlue, kRed, kBlue, kRed, kBlack, kRed, kBlue};
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        // Cells 2 wide: each digit's left column has its colour, the right one is keyed.
        std::vector<uint32_t> pixels;
        for (uint32_t d : digits) pixels.insert(pixels.end(), {d, kKey});
        ASSERT_TRUE(session.LoadSheet(&sheet, 20, 1, pixels));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
            DDDrawNumber(&BackBuffer, 2, 3, 2, 1, &sheet, 0, 0, 1, c.value, c.minDigits, c.centre, 0);
            const auto row = session.Row(2, 3, 12);
            for (int k = 0; k < 6; ++k) {
                const char cell = c.cells[k];
                const uint32_t want = cell == '.' ? kColours[kWhite] : kColours[digits[cell - '0']];
                EXPECT_EQ(row[2 * k], want) << k;
                EXPECT_EQ(row[2 * k + 1], kColours[kWhite]) << k;
            }
        }
    }
}

TEST(StripEffects, FramedPictureHasItsOutlineAroundIt) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 2, {kRed, kRed, kRed, kRed}));
        DDBltFramed(&BackBuffer, 3, 3, 2, 2, &sheet, 1, kBlue);
        EXPECT_EQ(session.Row(1, 2, 6), session.Colours({kWhite, kBlue, kBlue, kBlue, kBlue, kWhite}));
        EXPECT_EQ(session.Row(1, 3, 6), session.Colours({kWhite, kBlue, kRed, kRed, kBlue, kWhite}));
        EXPECT_EQ(session.Row(1, 5, 6), session.Colours({kWhite, kBlue, kBlue, kBlue, kBlue, kWhite}));
        // The outline of a rectangle frame lies inside it; a missing picture leaves the
        // outline alone.
        EXPECT_EQ(DDDrawRectFrame(&BackBuffer, 10, 10, 4, 3, 1, kBlack), 1);
        EXPECT_EQ(session.Row(10, 11, 4), session.Colours({kBlack, kWhite, kWhite, kBlack}));
        EXPECT_EQ(session.Row(10, 12, 4), session.Colours({kBlack, kBlack, kBlack, kBlack}));
        DDBltFramed(&BackBuffer, 20, 10, 2, 1, nullptr, 1, kBlack);
        EXPECT_EQ(session.Row(19, 10, 4), session.Colours({kBlack, kWhite, kWhite, kBlack}));
    }
}

}  // namespace
