// tests/graphics/lens_circle_test.cpp
#include "graphics/lens_circle.h"

#include <gtest/gtest.h>

#include "tests/graphics/effect_surfaces.h"

namespace {

// The first and last columns of row y of the back buffer that hold colour c (-1, -1
// when none).
std::pair<int, int> Span(int y, uint32_t c) {
    int first = -1, last = -1;
    const auto row = cDrawingSession::Row(0, y, cGraphicsSession::kWidth);
    for (int x = 0; x < static_cast<int>(row.size()); ++x)
        if (row[x] == c) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST(CircleBlit, RowsAreCutToTheCircleAndTheSprite) {
    struct Case {
        int radius, band, halfHeight;
        int top, bottom;  // rows drawn, relative to the centre
        int halfWidth;    // each drawn row runs from the centre - w to the centre + w - 1
    };
    const Case cases[] = {
        {3, 1, 4, -2, 2, 2},           // row -3 has width 0; the centre row is 2 x (radius - 1)
        {3, 2, 4, -3, 2, 2},           // bands take their middle row's width
        {3, 2, 2, -2, 1, 2},           // a band past the sprite's edge moves back inside it
        {1, 1, 4, 1, 0, 0},            // radius 1: rows of width 0, nothing
        {1000000000, 1, 3, -3, 2, 4},  // a huge radius: the whole sprite, at once
        {1000000000, 3, 3, -3, 2, 4},
    };
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 8, 8, std::vector<uint32_t>(64, kRed)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.radius) + " band " + std::to_string(c.band));
            DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
            EXPECT_EQ(DDCircleBlt(&BackBuffer, 10, 10, 4, c.halfHeight, c.radius, c.band, &sheet, 4, 4, 1),
                      1);
            for (int t = -6; t <= 6; ++t) {
                const bool drawn = t >= c.top && t <= c.bottom;
                EXPECT_EQ(Span(10 + t, kColours[kRed]),
                          drawn ? std::make_pair(10 - c.halfWidth, 9 + c.halfWidth) : std::make_pair(-1, -1))
                    << t;
            }
        }
        EXPECT_EQ(DDCircleBlt(&BackBuffer, 10, 10, 4, 4, 0, 1, &sheet, 4, 4, 1), 0);
        EXPECT_EQ(DDCircleBlt(&BackBuffer, 10, 10, 4, 4, 3, 0, &sheet, 4, 4, 1), 0);
    }
}

// Source and destination 16 x 5: source column c holds grey c + 1 on every row.
struct cLensSurfaces {
    cTestSurface src, dst;
    bool Make() {
        std::vector<int> greys;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 16; ++x) greys.push_back(x + 1);
        return MakeGreySurface(&src, 16, 5, greys) && MakeGreySurface(&dst, 16, 5, std::vector<int>(80, 30));
    }
};

TEST(Lens, MagnifiesTheCentreAndKeepsTheRim) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cLensSurfaces s;
        ASSERT_TRUE(s.Make());
        // Radius 3, depth 2: the sphere's radius is 3, row 0 reads offsets -3 -1 0 0 1 2 3.
        EXPECT_EQ(DDBltLens(&s.dst, 8, 2, 3, 2, &s.src, 8, 2, 1, FALSE), 1);
        EXPECT_EQ(RedRow(&s.dst, 2, 16),
                  (std::vector<int>{30, 30, 30, 30, 30, 6, 8, 9, 9, 10, 11, 12, 30, 30, 30, 30}));
        // Radius 2, depth 2: the depth reaches the sphere's radius; refused.
        EXPECT_EQ(DDBltLens(&s.dst, 8, 2, 2, 2, &s.src, 2, 2, 1, FALSE), 0);
        EXPECT_EQ(DDBltLens(&s.dst, 8, 2, 0, 0, &s.src, 2, 2, 1, FALSE), 0);
        EXPECT_EQ(DDBltLens(&s.dst, 8, 2, 3, -1, &s.src, 2, 2, 1, FALSE), 0);
        EXPECT_EQ(RedRow(&s.dst, 2, 16),
                  (std::vector<int>{30, 30, 30, 30, 30, 6, 8, 9, 9, 10, 11, 12, 30, 30, 30, 30}));
        // Depth 0: every point takes the centre pixel, except where z is 0.
        EXPECT_EQ(DDBltLens(&s.dst, 8, 2, 2, 0, &s.src, 3, 2, 1, FALSE), 1);
        EXPECT_EQ(RedRow(&s.dst, 2, 16),
                  (std::vector<int>{30, 30, 30, 30, 30, 6, 2, 4, 4, 4, 6, 12, 30, 30, 30, 30}));
    }
}

TEST(Lens, ClearEmptiesTheSquareAroundTheDiscIn32BitDirect3DOnly) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cLensSurfaces s;
        ASSERT_TRUE(s.Make());
        // The lens reaches past the source's left edge.
        DDBltLens(&s.dst, 3, 2, 2, 1, &s.src, 0, 2, 1, TRUE);
        const bool clears = mode.bD3D && mode.nBpp == 32;
        // Corner of the square (outside the disc), a point reading outside the source.
        EXPECT_EQ(RawPixel(&s.dst, 1, 0), clears ? 0u : GreyPixel(30));
        EXPECT_EQ(RawPixel(&s.dst, 1, 2), clears ? 0u : GreyPixel(30));
        EXPECT_EQ(RawPixel(&s.dst, 3, 2), GreyPixel(1));
    }
}

TEST(Lens, FullScreen16BitBackBufferGetsSixBitGreen) {
    cDrawingSession session({1, 16, 0, "D3D16-full"});
    cLensSurfaces s;
    ASSERT_TRUE(s.Make());
    DDBltLens(&BackBuffer, 3, 3, 1, 0, &s.src, 8, 2, 1, FALSE);
    // Texel grey 9 in five bits each; the R5G6B5 back buffer gets green 18.
    EXPECT_EQ(Channels(RawPixel(&BackBuffer, 3, 3), 0), (std::array<int, 3>{9, 18, 9}));
}

TEST(Lens, TransparentSourcePixelsAreLeftOut) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cLensSurfaces s;
        ASSERT_TRUE(s.Make());
        PutPixel(&s.src, 8, 2, GreyPixel(-1));
        // DirectDraw leaves the transparent colour out even with key mode 0; 16-bit
        // Direct3D only with key mode 1; 32-bit Direct3D always (by alpha).
        DDBltLens(&s.dst, 8, 2, 1, 0, &s.src, 8, 2, 0, FALSE);
        const bool copied = mode.bD3D && mode.nBpp == 16;
        EXPECT_EQ(RawPixel(&s.dst, 8, 2), copied ? GreyPixel(-1) : GreyPixel(30));
        DDBltLens(&s.dst, 4, 3, 1, 0, &s.src, 8, 2, 1, FALSE);
        EXPECT_EQ(RawPixel(&s.dst, 4, 3), GreyPixel(30));
        EXPECT_EQ(RawPixel(&s.dst, 5, 3), GreyPixel(10));
    }
}

}  // namespace
