// tests/graphics/blit_test.cpp
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/blit.h"
#include "tests/graphics/drawing_session.h"

namespace {

// A 4 x 2 sheet: the key and three colours, then four colours without the key.
const std::vector<uint32_t> kSheet = {kKey, kRed, kGreen, kBlue, kRed, kGreen, kBlue, kBlack};

TEST(Blit, KeyModeOneLeavesTheTransparentPixelsOutAtEveryDepth) {
    for (const auto& mode : kAllModes) {
        // Direct3D draws video-memory sheets as quads and system-memory sheets pixel by
        // pixel; both must give the same picture.
        for (int memoryType : {DTMEMORYTYPE_VIDEO_RT, DTMEMORYTYPE_SYSTEM}) {
            if (!mode.bD3D && memoryType == DTMEMORYTYPE_SYSTEM) continue;
            SCOPED_TRACE(std::string(mode.pszName) + (memoryType ? " system" : " video"));
            cDrawingSession session(mode);
            ASSERT_TRUE(session.Started());
            cTestSurface sheet;
            ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSheet, TRUE, memoryType));
            // The pixel copy moves 16-bit texels into the full-screen back buffer's layout
            // by doubling their five green bits.
            const bool software = memoryType == DTMEMORYTYPE_SYSTEM;
            const uint32_t green = software && mode.nBpp == 16 && !mode.nWindowMode ? 0x00FB00 : 0x00FF00;
            EXPECT_EQ(DDBltFast(&BackBuffer, 2, 2, 4, 1, &sheet, 0, 0, 1), 1);
            EXPECT_EQ(session.Row(1, 2, 6),
                      (std::vector<uint32_t>{kColours[kWhite], kColours[kWhite], kColours[kRed], green,
                                             kColours[kBlue], kColours[kWhite]}));
            // Key mode 0 copies the transparent pixel too: the quad shows the transparent
            // colour, the pixel copy the transparent texel itself (black).
            DDBltFast(&BackBuffer, 2, 4, 4, 1, &sheet, 0, 0, 0);
            EXPECT_EQ(session.Row(2, 4, 4), (std::vector<uint32_t>{software ? 0u : kColours[kKey],
                                                                   kColours[kRed], green, kColours[kBlue]}));
        }
    }
}

TEST(Blit, SameSizeBlitsAreCutAtTheSurfaceEdges) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSheet));
        const int w = cGraphicsSession::kWidth;
        // Off the left edge: the picture's columns 2 onwards land at x 0.
        DDBltFast(&BackBuffer, -2, 0, 4, 1, &sheet, 0, 1, 0);
        EXPECT_EQ(session.Row(0, 0, 3), session.Colours({kBlue, kBlack, kWhite}));
        // Off the right edge: only what fits.
        DDBltFast(&BackBuffer, w - 1, 1, 4, 1, &sheet, 0, 1, 0);
        EXPECT_EQ(session.Row(w - 2, 1, 2), session.Colours({kWhite, kRed}));
        // Entirely outside: nothing.
        EXPECT_EQ(DDBltFast(&BackBuffer, w, 0, 4, 1, &sheet, 0, 1, 0), 0);
    }
}

struct SourceCutCase {
    const char* lpszWhat;
    int dx, dy, w, h, sx, sy;
    int nRow;  // the destination row compared, from x 0
    std::initializer_list<int> expect;
};

// A source rectangle that starts outside the sheet is cut there: what remains is drawn
// from the destination position, which moves only when it is negative itself.
TEST(Blit, SourceRectanglesStartingOutsideTheSheetAreCutOnly) {
    const SourceCutCase cases[] = {
        {"x -1", 4, 2, 4, 1, -1, 1, 2, {kWhite, kWhite, kWhite, kWhite, kRed, kGreen, kBlue, kWhite}},
        {"x -3", 4, 2, 4, 1, -3, 1, 2, {kWhite, kWhite, kWhite, kWhite, kRed, kWhite, kWhite, kWhite}},
        {"y -1, first row",
         4,
         2,
         3,
         2,
         1,
         -1,
         2,
         {kWhite, kWhite, kWhite, kWhite, kRed, kGreen, kBlue, kWhite}},
        {"y -1, second row untouched",
         4,
         2,
         3,
         2,
         1,
         -1,
         3,
         {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}},
        {"x -1 and y -1",
         4,
         2,
         3,
         3,
         -1,
         -1,
         3,
         {kWhite, kWhite, kWhite, kWhite, kRed, kGreen, kWhite, kWhite}},
        {"x -1 with destination x -1",
         -1,
         2,
         4,
         1,
         -1,
         1,
         2,
         {kGreen, kBlue, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}},
        {"x -4: nothing",
         4,
         2,
         4,
         1,
         -4,
         1,
         2,
         {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}},
    };
    for (const auto& mode : kAllModes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode.pszName) + ", " + c.lpszWhat);
            cDrawingSession session(mode);
            cTestSurface sheet;
            ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSheet));
            DDBltFast(&BackBuffer, c.dx, c.dy, c.w, c.h, &sheet, c.sx, c.sy, 0);
            EXPECT_EQ(session.Row(0, c.nRow, 8), session.Colours(c.expect));
        }
    }
}

TEST(Blit, StretchedBlitOffTheLeftEdgeKeepsItsSourceOffset) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSheet));
        // Twice as wide, two columns off the surface: column 0 of the source is cut,
        // and the rest keeps its place.
        DDBlt(&BackBuffer, -2, 0, 8, 2, &sheet, 0, 1, 4, 1, 0);
        EXPECT_EQ(session.Row(0, 0, 7),
                  session.Colours({kGreen, kGreen, kBlue, kBlue, kBlack, kBlack, kWhite}));
        EXPECT_EQ(session.Row(0, 1, 7),
                  session.Colours({kGreen, kGreen, kBlue, kBlue, kBlack, kBlack, kWhite}));
        // Shrunk to half: every second column, sampled at the pixel centres.
        DDBlt(&BackBuffer, 0, 3, 2, 1, &sheet, 0, 1, 4, 1, 0);
        EXPECT_EQ(session.Row(0, 3, 3), session.Colours({kGreen, kBlack, kWhite}));
    }
}

TEST(Blit, NegativeSourceWidthMirrorsInDirect3DAndDrawsNothingInDirectDraw) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSheet));
        const int drawn = DDBlt(&BackBuffer, 1, 0, 4, 1, &sheet, 4, 1, -4, 1, 0);
        if (mode.bD3D) {
            EXPECT_EQ(drawn, 1);
            EXPECT_EQ(session.Row(1, 0, 4), session.Colours({kBlack, kBlue, kGreen, kRed}));
        } else {
            EXPECT_EQ(drawn, 0);
            EXPECT_EQ(session.Row(1, 0, 4), session.Colours({kWhite, kWhite, kWhite, kWhite}));
        }
    }
}

TEST(Blit, MirroredVariantDrawsItsBaseTileFlipped) {
    for (const auto& mode : kAllModes) {
        if (!mode.bD3D) continue;  // DirectDraw variants hold their own flipped copy
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface base, variant;
        // Two tiles of 2 x 1: (red, green) and (blue, black).
        ASSERT_TRUE(session.LoadSheet(&base, 4, 1, {kRed, kGreen, kBlue, kBlack}));
        variant.sd.lpBaseSD = &base.sd;
        variant.sd.nMirrorWidth = 2;
        ASSERT_TRUE(DDCreateSurface(&variant, 4, 1, TRUE, FALSE, DTMEMORYTYPE_VIDEO_RT, TRUE, FALSE));
        variant.sd.nMirrorWidth = 2;
        variant.sd.lpBaseSD = &base.sd;
        // Tile 1 of the variant, whole and one column of it.
        DDBltFast(&BackBuffer, 0, 0, 2, 1, &variant, 2, 0, 0);
        EXPECT_EQ(session.Row(0, 0, 2), session.Colours({kBlack, kBlue}));
        DDBltFast(&BackBuffer, 0, 1, 1, 1, &variant, 2, 0, 0);
        EXPECT_EQ(session.Row(0, 1, 1), session.Colours({kBlack}));
    }
}

TEST(Blit, DrawStateTintsOneDirect3DBlitOnly) {
    cDrawingSession session({1, 32, 1, "D3D32-window"});
    cTestSurface sheet;
    ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSheet));
    const int state[2] = {static_cast<int>(0xFF0000FFu), D3DTOP_MODULATE};  // keep blue only
    DDBltFastState(&BackBuffer, 0, 0, 4, 1, &sheet, 0, 1, 0, state);
    EXPECT_EQ(session.Row(0, 0, 4), (std::vector<uint32_t>{0, 0, 0x0000FF, 0}));
    EXPECT_EQ(lpDTCon->dwDiffuse, 0xFFFFFFFFu);
    EXPECT_EQ(lpDTCon->dwColorOp, static_cast<DWORD>(D3DTOP_MODULATE));
}

TEST(Blit, BlitsFromOrIntoMissingSurfacesDrawNothing) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        DDSURFACEDATA empty{};
        EXPECT_EQ(DDBltFast(&BackBuffer, 0, 0, 4, 4, &empty, 0, 0, 1), 0);
        EXPECT_EQ(DDBlt(&empty, 0, 0, 4, 4, &BackBuffer, 0, 0, 8, 8, 0), 0);
        EXPECT_EQ(DDBltFast(&BackBuffer, 0, 0, 4, 4, nullptr, 0, 0, 1), 0);
    }
}

}  // namespace

namespace {

uint32_t BlendByAlpha(uint32_t t, uint32_t d) {
    const uint32_t sa = t >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((((t >> shift) & 0xFF) * sa + ((d >> shift) & 0xFF) * (255 - sa) + 127) / 255) << shift;
    return out;
}

TEST(Blit, TexelsBlendByTheirAlphaOverRenderTargets) {
    cDrawingSession session({1, 32, 1, "D3D32-window"}, 64, 8);
    const int w = 37, h = 5;  // not a multiple of four: whole groups and single pixels
    cTestSurface sheet, target;
    ASSERT_TRUE(DDCreateSurface(&sheet, w, h, FALSE));
    ASSERT_TRUE(DDCreateSurface(&target, w, h, FALSE));
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 214013u + 2531011u;
        return seed >> 8 ^ seed << 16;
    };
    std::vector<uint32_t> texels(w * h), pixels(w * h);
    for (int i = 0; i < w * h; ++i) {
        // Runs of opaque and of clear texels among the blended ones.
        const int kind = (i / 5) % 4;
        const uint32_t alpha = kind == 0 ? 255 : kind == 1 ? 0 : next() & 0xFF;
        texels[i] = alpha << 24 | (next() & 0xFFFFFF);
        pixels[i] = next();
    }
    for (auto [sd, values] :
         {std::pair{&sheet.sd, &texels}, std::pair{&target.sd, &pixels}, std::pair{&BackBuffer, &pixels}}) {
        int pitch = 0;
        cSurfaceLock lock(sd, &pitch);
        ASSERT_TRUE(lock.m_lpBits);
        for (int y = 0; y < h; ++y) std::memcpy(lock.m_lpBits + y * pitch, values->data() + y * w, w * 4);
    }
    DDBltFast(&target, 0, 0, w, h, &sheet, 0, 0, 1);
    DDBltFast(&BackBuffer, 0, 0, w, h, &sheet, 0, 0, 1);
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t t = texels[y * w + x], d = pixels[y * w + x];
            // An A8R8G8B8 target blends its alpha too; the back buffer has none.
            const uint32_t rt = t >> 24 == 0 ? d : BlendByAlpha(t, d);
            const uint32_t back = t >> 24 == 0 ? d : BlendByAlpha(t, d | 0xFF000000u) & 0xFFFFFF;
            mismatches += RawPixel(&target, x, y) != rt;
            mismatches += RawPixel(&BackBuffer, x, y) != back;
        }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
