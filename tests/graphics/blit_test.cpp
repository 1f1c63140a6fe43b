// tests/graphics/blit_test.cpp
#include <gtest/gtest.h>

#include "graphics/blit.h"
#include "tests/graphics/graphics_session.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// A 12 x 1 strip of distinct colours, column c coloured 0x0000(c + 1) * 16.
std::vector<uint32_t> Strip() {
    std::vector<uint32_t> colours;
    for (int c = 0; c < 12; ++c) colours.push_back(static_cast<uint32_t>((c + 1) * 16) << 8);
    return colours;
}

// The strip as a surface of the running back end.
bool LoadStrip(const TempDir& dir, DDSURFACEDATA* strip) {
    const std::string file = dir.File("strip.bmp");
    return WriteBmp(file, Bmp24(12, 1, Strip())) &&
           DDCreateSurfaceFromFile(strip, file.c_str(), FALSE, 32, FALSE, 0, FALSE, nullptr, 0, 0, FALSE) ==
               0;
}

TEST(Blit, NegativeDestinationXDrawsTheColumnsThatRemain) {
    TempDir dir;
    for (int bD3D : {0, 1}) {
        SCOPED_TRACE(bD3D);
        cGraphicsSession session({bD3D, 32, 1, "blit"});
        cTestSurface strip;
        ASSERT_TRUE(LoadStrip(dir, &strip));
        EXPECT_EQ(DDBltFast(&BackBuffer, -10, 0, 12, 1, &strip, 0, 0, 0), 1);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 0), Strip()[10]);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 0), Strip()[11]);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(2, 0), 0u);
        EXPECT_EQ(DDBltFast(&BackBuffer, -12, 0, 12, 1, &strip, 0, 0, 0), 0);  // nothing left
    }
}

TEST(Blit, NegativeSourceWidthMirrorsUnderDirect3DOnly) {
    TempDir dir;
    for (int bD3D : {1, 0}) {
        SCOPED_TRACE(bD3D);
        cGraphicsSession session({bD3D, 32, 1, "blit"});
        cTestSurface strip;
        ASSERT_TRUE(LoadStrip(dir, &strip));
        // Source columns 0..3 read from the right end: sx 4, sw -4.
        const int drawn = DDBlt(&BackBuffer, 0, 0, 4, 1, &strip, 4, 0, -4, 1, 0);
        EXPECT_EQ(drawn, bD3D);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(cGraphicsSession::BackBufferPixel(x, 0), bD3D ? Strip()[3 - x] : 0u) << x;
    }
}

TEST(Blit, StretchTakesTheNearestSourcePixel) {
    TempDir dir;
    for (int bD3D : {1, 0}) {
        SCOPED_TRACE(bD3D);
        cGraphicsSession session({bD3D, 32, 1, "blit"});
        cTestSurface strip;
        ASSERT_TRUE(LoadStrip(dir, &strip));
        ASSERT_EQ(DDBlt(&BackBuffer, 0, 0, 6, 1, &strip, 0, 0, 3, 1, 0), 1);
        const int source[6] = {0, 0, 1, 1, 2, 2};
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(cGraphicsSession::BackBufferPixel(x, 0), Strip()[source[x]]) << x;
    }
}

}  // namespace
