// tests/platform/surface_device_test.cpp
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/gdi_bitmap.h"
#include "platform/surface_device.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class cSurfaceDeviceTest : public testing::Test {
protected:
    void Start(int bpp) {
        DisplayReset();
        SetDisplayClientSize(8, 4);
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&m_pDD), nullptr, nullptr), DD_OK);
        ASSERT_EQ(m_pDD->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(m_pDD->SetDisplayMode(8, 4, bpp, 0, 0), DD_OK);
    }
    void TearDown() override {
        for (auto* s : m_Surfaces) s->Release();
        if (m_pDD) {
            EXPECT_EQ(m_pDD->Release(), 0u);  // every surface gave its reference back
        }
        DisplayReset();
    }
    IDirectDrawSurface7* Offscreen(int w, int h, DWORD caps = 0) {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = w;
        desc.dwHeight = h;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | caps;
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(m_pDD->CreateSurface(&desc, &s, nullptr), DD_OK);
        if (s) m_Surfaces.push_back(s);
        return s;
    }
    static void Put(IDirectDrawSurface7* s, int x, int y, uint32_t v) {
        const_cast<cPixelBuffer&>(s->Pixels()).Set(x, y, v);
    }

    IDirectDraw7* m_pDD = nullptr;
    std::vector<IDirectDrawSurface7*> m_Surfaces;
};

TEST_F(cSurfaceDeviceTest, ColourKeyLeavesOutExactlyTheKeyValue) {
    Start(16);
    IDirectDrawSurface7* src = Offscreen(3, 1);
    IDirectDrawSurface7* dst = Offscreen(3, 1);
    Put(src, 0, 0, 0xF81F);
    Put(src, 1, 0, 0xF81E);  // one step from the key: drawn
    Put(src, 2, 0, 0x07E0);
    DDCOLORKEY key{0xF81F, 0xF81F};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(dst->Pixels().Get(0, 0), 0u);
    EXPECT_EQ(dst->Pixels().Get(1, 0), 0xF81Eu);
    EXPECT_EQ(dst->Pixels().Get(2, 0), 0x07E0u);
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(dst->Pixels().Get(0, 0), 0xF81Fu);
}

TEST_F(cSurfaceDeviceTest, BltStretchesByTheNearestPixelAndFills) {
    Start(32);
    IDirectDrawSurface7* src = Offscreen(2, 1);
    IDirectDrawSurface7* dst = Offscreen(6, 2);
    Put(src, 0, 0, 0x111111);
    Put(src, 1, 0, 0x222222);
    RECT d{0, 0, 6, 1};
    ASSERT_EQ(dst->Blt(&d, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const uint32_t stretched[6] = {0x111111, 0x111111, 0x111111, 0x222222, 0x222222, 0x222222};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst->Pixels().Get(x, 0), stretched[x]) << x;
    RECT narrow{0, 1, 1, 2};
    ASSERT_EQ(dst->Blt(&narrow, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dst->Pixels().Get(0, 1), 0x222222u);  // the centre of 2 pixels falls on the second
    DDBLTFX fx;
    fx.dwFillColor = 0xABCDEF;
    RECT fill{4, 1, 6, 2};
    ASSERT_EQ(dst->Blt(&fill, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(dst->Pixels().Get(5, 1), 0xABCDEFu);
    EXPECT_EQ(dst->Pixels().Get(3, 1), 0u);
}

TEST_F(cSurfaceDeviceTest, RectanglesOutsideTheSurfaceAreRefused) {
    Start(32);
    IDirectDrawSurface7* src = Offscreen(4, 4);
    IDirectDrawSurface7* dst = Offscreen(4, 4);
    RECT s{0, 0, 4, 4};
    EXPECT_EQ(dst->BltFast(1, 0, src, &s, 0), DDERR_INVALIDRECT);
    RECT outside{-1, 0, 2, 2};
    EXPECT_EQ(dst->Blt(&outside, src, nullptr, 0, nullptr), DDERR_INVALIDRECT);
    RECT empty{2, 2, 2, 3};
    EXPECT_EQ(dst->BltFast(0, 0, src, &empty, 0), DDERR_INVALIDRECT);
}

TEST_F(cSurfaceDeviceTest, FlipShowsTheBackBufferAndIndexedFramesUseThePalette) {
    Start(8);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface7* primary = nullptr;
    ASSERT_EQ(m_pDD->CreateSurface(&desc, &primary, nullptr), DD_OK);
    m_Surfaces.push_back(primary);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    m_Surfaces.push_back(back);
    PALETTEENTRY entries[256] = {};
    entries[7] = PALETTEENTRY{1, 2, 3, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(m_pDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    primary->SetPalette(palette);
    Put(back, 2, 1, 7);
    const uint32_t before = DisplayFrameCount();
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(DisplayFrameCount(), before + 1);
    EXPECT_EQ(primary->Pixels().Get(2, 1), 7u);
    EXPECT_EQ(back->Pixels().Get(2, 1), 0u);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(DisplayLastFrame(frame, w, h));
    EXPECT_EQ(frame[1 * w + 2], 0x010203u);
    // A palette change shows at once.
    entries[7] = PALETTEENTRY{9, 9, 9, 0};
    palette->SetEntries(0, 7, 1, &entries[7]);
    ASSERT_TRUE(DisplayLastFrame(frame, w, h));
    EXPECT_EQ(frame[1 * w + 2], 0x090909u);
    palette->Release();
    EXPECT_EQ(primary->IsLost(), DD_OK);
}

TEST_F(cSurfaceDeviceTest, VideoMemoryBudgetRefusesVideoSurfacesOnly) {
    Start(32);
    SetVideoMemoryLimit(4 * 4 * 4);
    EXPECT_NE(Offscreen(4, 4), nullptr);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(m_pDD->CreateSurface(&desc, &s, nullptr), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_NE(Offscreen(4, 4, DDSCAPS_SYSTEMMEMORY), nullptr);
}

TEST_F(cSurfaceDeviceTest, BitmapCopiesConvertAsGdiDoesAndMirror) {
    Start(16);
    TempDir dir;
    const std::string file = dir.File("pal.bmp");
    cBmpSpec bmpDesc;
    bmpDesc.nWidth = 3;
    bmpDesc.nHeight = 1;
    bmpDesc.nBitCount = 8;
    bmpDesc.Palette = {0x000000, 0xFF0000, 0x0C0C0C};  // 0x0C narrows to 1 in 5 bits, 3 in 6
    bmpDesc.Pixels = {1, 2, 0};
    ASSERT_TRUE(WriteBmp(file, bmpDesc));
    HANDLE bitmap =
        LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm;
    ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    HDC source = CreateCompatibleDC(nullptr);
    SelectObject(source, static_cast<HGDIOBJ>(bitmap));
    RGBQUAD table[4];
    EXPECT_EQ(GetDIBColorTable(source, 1, 4, table), 2u);
    EXPECT_EQ(table[0].rgbRed, 0xFF);
    IDirectDrawSurface7* dst = Offscreen(3, 2);
    HDC target = nullptr;
    ASSERT_EQ(dst->GetDC(&target), DD_OK);
    EXPECT_TRUE(BitBlt(target, 0, 0, 3, 1, source, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(target, 3, 1, -3, 1, source, 0, 0, 3, 1, SRCCOPY));  // mirrored into row 1
    dst->ReleaseDC(target);
    EXPECT_EQ(dst->Pixels().Get(0, 0), 0xF800u);
    EXPECT_EQ(dst->Pixels().Get(1, 0), 1u << 11 | 3u << 5 | 1u);
    EXPECT_EQ(dst->Pixels().Get(2, 1), 0xF800u);
    EXPECT_EQ(dst->Pixels().Get(0, 1), 0u);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, source, 0, 0, SRCCOPY));
    DeleteDC(source);
    EXPECT_TRUE(DeleteObject(static_cast<HGDIOBJ>(bitmap)));
    EXPECT_FALSE(DeleteObject(static_cast<HGDIOBJ>(bitmap)));  // a stale handle is refused
    // A copy reaching past both pictures is cut, not written outside.
    HDC again = nullptr;
    ASSERT_EQ(dst->GetDC(&again), DD_OK);
    EXPECT_TRUE(BitBlt(again, 1, 1, 5, 5, again, 0, 0, SRCCOPY));
    dst->ReleaseDC(again);
    EXPECT_EQ(dst->Pixels().Get(2, 1), 1u << 11 | 3u << 5 | 1u);
}

TEST(LoadImage, MissingOrBrokenFilesGiveNoHandle) {
    TempDir dir;
    EXPECT_EQ(LoadImageA(nullptr, dir.File("none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    const std::string broken = dir.File("broken.bmp");
    ByteWriter w;
    w.U8('B').U8('M').Fill(10);
    ASSERT_TRUE(w.WriteTo(broken));
    EXPECT_EQ(LoadImageA(nullptr, broken.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
