// tests/graphics/surface_lock_test.cpp
#include <gtest/gtest.h>

#include "graphics/blit.h"
#include "graphics/surface_lock.h"
#include "tests/graphics/graphics_session.h"

namespace {

// Checks which record cSurfaceLock really locks for a render target, a back buffer, a mirrored
// variant or a DirectDraw surface, and that bytes written through the lock turn up in the picture.
// Tests that touch pixels start a cGraphicsSession first and declare their surfaces after it, so
// the surfaces are destroyed before the session ends. WritePixel does the writing, and an inner
// scope ends the lock before the result is blitted or read back.
void WritePixel(const cSurfaceLock& lock, int pitch, int x, int y, uint32_t value) {
    // The pitch counts bytes, so just x is scaled by the pixel size: pixel (5, 2) at 32 bits
    // starts at 2 * pitch + 20.
    BYTE* p = lock.m_lpBits + y * pitch + x * lock.m_nBytePerPixel;
    // Lowest byte first: 0x00123456 at 32 bits is stored as 56 34 12 00, and 0xFF at 16 bits as FF
    // 00.
    for (int i = 0; i < lock.m_nBytePerPixel; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

TEST(SurfaceLock, WriteOnARenderTargetReachesThePictureAtTheUnlock) {
    struct Case {
        int bpp;
        uint32_t pixel, colour;
    };
    // An opaque texel of each texture format and the colour it shows.
    const Case cases[] = {{16, 0x8000 | 31 << 10, 0xFF0000}, {32, 0xFF00FF00u, 0x00FF00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        cGraphicsSession session({1, c.bpp, 1, "D3D-window"});
        cTestSurface target;
        ASSERT_TRUE(DDCreateSurface(&target, 8, 8, FALSE));
        ASSERT_EQ(target.sd.lpDT->bRenderTarget, 1);
        {
            // The block ends the lock before the blit below, because the written bytes need to
            // reach the picture only at the unlock.
            int pitch = 0;
            cSurfaceLock lock(&target, &pitch);
            ASSERT_NE(lock.m_lpBits, nullptr);
            EXPECT_EQ(lock.m_nBytePerPixel, c.bpp / 8);
            EXPECT_GE(pitch, 8 * c.bpp / 8);
            WritePixel(lock, pitch, 3, 2, c.pixel);
        }
        DDBltFast(&BackBuffer, 0, 0, 8, 8, &target, 0, 0, 0);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(3, 2), c.colour);
    }
}

TEST(SurfaceLock, BackBufferIsLockedInPlaceOrAsTheVirtualBackBuffer) {
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    {
        int pitch = 0;
        cSurfaceLock lock(&BackBuffer, &pitch);
        EXPECT_EQ(lock.m_lpSD, &BackBuffer);
        ASSERT_NE(lock.m_lpBits, nullptr);
        WritePixel(lock, pitch, 1, 1, 0x00123456);
    }
    EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 1), 0x123456u);
    // From here the same request for BackBuffer has to resolve to VirBackBuffer, so callers must
    // go by m_lpSD and not by the surface they passed in.
    DDSetVirBackBuffer(TRUE);
    int pitch = 0;
    cSurfaceLock lock(&BackBuffer, &pitch);
    EXPECT_EQ(lock.m_lpSD, &VirBackBuffer);
}

TEST(SurfaceLock, MirroredVariantLocksItsBase) {
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    cTestSurface base, variant;
    ASSERT_TRUE(DDCreateSurface(&base, 8, 8, FALSE));
    // The base is linked before the variant is created, and the lock then hands out the base's
    // record.
    variant.sd.lpBaseSD = &base.sd;
    variant.sd.nMirrorWidth = 4;
    ASSERT_TRUE(DDCreateSurface(&variant, 8, 8, FALSE, FALSE, 0, TRUE));
    int pitch = 0;
    cSurfaceLock lock(&variant, &pitch);
    EXPECT_EQ(lock.m_lpSD, &base.sd);
}

TEST(SurfaceLock, DirectDrawSurfaceIsLockedInPlace) {
    for (int bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        cGraphicsSession session({0, bpp, 0, "DD-full"});
        cTestSurface sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 6, 3, FALSE));
        int pitch = 0;
        {
            cSurfaceLock lock(&sd, &pitch);
            ASSERT_NE(lock.m_lpBits, nullptr);
            EXPECT_EQ(lock.m_lpSD, &sd.sd);
            EXPECT_EQ(lock.m_nBpp, bpp);
            WritePixel(lock, pitch, 5, 2, 0xFF);
        }
        // A second lock must find the byte the first one left. At 16 bits it lies at 2 * pitch +
        // 10, the low byte of the pixel.
        cSurfaceLock again(&sd, &pitch);
        EXPECT_EQ(again.m_lpBits[2 * pitch + 5 * again.m_nBytePerPixel], 0xFF);
    }
}

TEST(SurfaceLock, OnlyTheFullScreenBackBufferHasTheFlipLayout) {
    struct Case {
        int window;
        DDSURFACEDATA* sd;
        BOOL flip;
    };
    const Case cases[] = {
        {0, &BackBuffer, TRUE}, {1, &BackBuffer, FALSE}, {0, &VirBackBuffer, FALSE}, {0, &WorkSD, FALSE}};
    for (const auto& c : cases) {
        g_nWindowMode = c.window;
        EXPECT_EQ(DDIsFlipBackBuffer(c.sd), c.flip) << c.sd->szName << " " << c.window;
    }
    // The window mode is a global and no session restores it here, so the test puts it back
    // itself.
    g_nWindowMode = 0;
}

TEST(SurfaceLock, SixteenBitSoftwareCopyDoublesGreenOnTheFullScreenBackBuffer) {
    cGraphicsSession session({1, 16, 0, "D3D16-full"});
    SetVideoMemoryLimit(0);  // a system-memory source takes the software path
    cTestSurface source;
    ASSERT_TRUE(DDCreateSurface(&source, 2, 1, FALSE, TRUE, DTMEMORYTYPE_SYSTEM));
    {
        int pitch = 0;
        cSurfaceLock lock(&source, &pitch);
        ASSERT_NE(lock.m_lpBits, nullptr);
        WritePixel(lock, pitch, 0, 0, 0x8000 | 31 << 5);  // full green
        WritePixel(lock, pitch, 1, 0, 31);                // bits 15 and 13 clear: keyed out
    }
    DDBltFast(&BackBuffer, 0, 0, 2, 1, &source, 0, 0, 1);
    int pitch = 0;
    cSurfaceLock lock(&BackBuffer, &pitch);
    ASSERT_NE(lock.m_lpBits, nullptr);
    const WORD* row = reinterpret_cast<const WORD*>(lock.m_lpBits);
    // Five-bit green 31 becomes 62 in the six-bit field, so the word is 0x07C0 and not the full
    // 0x07E0.
    EXPECT_EQ(row[0], 62 << 5);  // R5G6B5 green from doubled 5-bit green
    EXPECT_EQ(row[1], 0);
}

}  // namespace
