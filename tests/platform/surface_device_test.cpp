// tests/platform/surface_device_test.cpp
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/display.h"
#include "platform/gdi_bitmap.h"
#include "platform/surface_device.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/platform/cpu_levels.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the DirectDraw surface calls on small surfaces and checks the results pixel by pixel,
// along with the GDI bitmap calls that copy into them. A fixture test calls Start first, since
// there is no device before it, then makes surfaces with Offscreen or FlippingPrimary, fills
// sources and runs the call it checks. m_Surfaces holds the references that TearDown gives back
// before it releases the device. The last two tests read one colour-keyed sheet repeatedly,
// because later reads may use stored opaque runs instead of testing each pixel.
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
        // Surfaces go before the device, because the count checked below reaches zero only once
        // they have given their references back. The list is not emptied here, so a test that
        // calls TearDown itself must clear it.
        for (auto* s : m_Surfaces) s->Release();
        if (m_pDD) {
            EXPECT_EQ(m_pDD->Release(), 0u);  // every surface gave its reference back
        }
        DisplayReset();
    }
    // Without DDSCAPS_SYSTEMMEMORY the surface counts as video memory, so it can be lost and uses
    // up the video budget. The returned pointer is borrowed: m_Surfaces keeps the reference, and
    // callers must not release it. On failure the result is null and nothing is recorded.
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
    // A full-screen primary with one back buffer.
    void FlippingPrimary(IDirectDrawSurface7** primary, IDirectDrawSurface7** back) {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(m_pDD->CreateSurface(&desc, primary, nullptr), DD_OK);
        m_Surfaces.push_back(*primary);
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        ASSERT_EQ((*primary)->GetAttachedSurface(&caps, back), DD_OK);
        // GetAttachedSurface hands out a reference of its own, so the back buffer is recorded for
        // release just like the primary.
        m_Surfaces.push_back(*back);
    }
    // Stores a raw value in the surface's own pixel format, without Lock or a blit. The keyed
    // tests place their pixels this way before the first keyed read, so no stored runs exist yet
    // that the write could make stale.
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
    // The key pixel was skipped, so the zero of the new surface still shows.
    EXPECT_EQ(dst->Pixels().Get(0, 0), 0u);
    EXPECT_EQ(dst->Pixels().Get(1, 0), 0xF81Eu);
    EXPECT_EQ(dst->Pixels().Get(2, 0), 0x07E0u);
    // The key is still set on the source, but this flag makes the copy ignore it, so the key pixel
    // now arrives as well.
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
    // Each target pixel takes the source pixel under its centre. Column 2 maps to 2.5 * 2 / 6 =
    // 0.83, which is source pixel 0, and column 3 to 3.5 * 2 / 6 = 1.17, which is pixel 1.
    const uint32_t stretched[6] = {0x111111, 0x111111, 0x111111, 0x222222, 0x222222, 0x222222};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst->Pixels().Get(x, 0), stretched[x]) << x;
    RECT narrow{0, 1, 1, 2};
    ASSERT_EQ(dst->Blt(&narrow, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dst->Pixels().Get(0, 1), 0x222222u);  // the centre of 2 pixels falls on the second
    DDBLTFX fx;
    fx.dwFillColor = 0xABCDEF;
    // Right and bottom edges are exclusive: this fills columns 4 and 5 of row 1 and must leave
    // column 3 at zero.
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
    // Four columns placed at x = 1 would need column 4 of a surface that ends at column 3. The
    // blit is refused whole instead of being cut to fit.
    EXPECT_EQ(dst->BltFast(1, 0, src, &s, 0), DDERR_INVALIDRECT);
    RECT outside{-1, 0, 2, 2};
    EXPECT_EQ(dst->Blt(&outside, src, nullptr, 0, nullptr), DDERR_INVALIDRECT);
    // A width of zero is enough for refusal, even though the height is one.
    RECT empty{2, 2, 2, 3};
    EXPECT_EQ(dst->BltFast(0, 0, src, &empty, 0), DDERR_INVALIDRECT);
}

TEST_F(cSurfaceDeviceTest, FlipShowsTheBackBufferAndIndexedFramesUseThePalette) {
    Start(8);
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    // A failed ASSERT inside the helper leaves just the helper. This wrapper ends the test too,
    // before the null pointers are used.
    ASSERT_NO_FATAL_FAILURE(FlippingPrimary(&primary, &back));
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
    // The flip exchanges the two pictures, so the back buffer now holds the primary's former zero.
    EXPECT_EQ(back->Pixels().Get(2, 1), 0u);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(DisplayLastFrame(frame, w, h));
    // Index w + 2 is the pixel at (2, 1). Its value 7 goes through the palette, with red in the
    // high byte: entry {1, 2, 3} gives 0x010203.
    EXPECT_EQ(frame[1 * w + 2], 0x010203u);
    // A palette change shows at once.
    entries[7] = PALETTEENTRY{9, 9, 9, 0};
    palette->SetEntries(0, 7, 1, &entries[7]);
    // No flip comes between, so the stored frame must take its colours from the palette as it is
    // now, not as it was at the last flip.
    ASSERT_TRUE(DisplayLastFrame(frame, w, h));
    EXPECT_EQ(frame[1 * w + 2], 0x090909u);
    palette->Release();
    EXPECT_EQ(primary->IsLost(), DD_OK);
}

TEST_F(cSurfaceDeviceTest, LostVideoSurfacesRefuseEveryUseUntilRestored) {
    Start(16);
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    ASSERT_NO_FATAL_FAILURE(FlippingPrimary(&primary, &back));
    IDirectDrawSurface7* video = Offscreen(4, 2);
    IDirectDrawSurface7* system = Offscreen(4, 2, DDSCAPS_SYSTEMMEMORY);
    for (int x = 0; x < 4; ++x) {
        Put(video, x, 0, 0x1234);
        Put(video, x, 1, 0x1234);
        Put(system, x, 1, 0x0F0F);
    }
    const cPixelBuffer systemBefore = system->Pixels();
    // Read keyed again and again, the wholly transparent picture has its (empty) runs.
    IDirectDrawSurface7* copy = Offscreen(4, 2, DDSCAPS_SYSTEMMEMORY);
    DDCOLORKEY key{0x1234, 0x1234};
    ASSERT_EQ(video->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // Every pixel of the source equals the key, so these reads draw nothing. They are repeated so
    // that runs exist when the surface is lost.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(copy->BltFast(0, 0, video, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);

    m_pDD->LoseSurfacesForTests();
    // The loss hits the flipping chain and the plain offscreen surface, but not the one in system
    // memory, whose pixels must stay the same to the byte.
    for (IDirectDrawSurface7* lost : {primary, back, video}) EXPECT_EQ(lost->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(system->IsLost(), DD_OK);
    EXPECT_EQ(std::memcmp(system->Pixels().Bits(), systemBefore.Bits(), systemBefore.Pitch() * 2), 0);
    int kept = 0;
    for (int x = 0; x < 4; ++x) kept += video->Pixels().Get(x, 0) == 0x1234;
    EXPECT_LT(kept, 4);  // the picture went with the memory

    // A blit fails when either side is lost, whether the lost surface is the source or the target.
    EXPECT_EQ(system->BltFast(0, 0, video, nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(video->BltFast(0, 0, system, nullptr, 0), DDERR_SURFACELOST);
    DDBLTFX fx;
    EXPECT_EQ(video->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    DDSURFACEDESC2 locked;
    EXPECT_EQ(video->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    HDC hdc = nullptr;
    EXPECT_EQ(video->GetDC(&hdc), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(system->BltFast(0, 0, system, nullptr, 0), DD_OK);

    // The primary brings its chain back with it.
    EXPECT_EQ(primary->Restore(), DD_OK);
    // The back buffer was not restored by itself; restoring the primary was enough, and so the
    // next flip works.
    EXPECT_EQ(back->IsLost(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(video->Restore(), DD_OK);
    // A keyed read now takes what the memory holds, not the runs of the lost picture.
    ASSERT_EQ(copy->BltFast(0, 0, video, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            if (video->Pixels().Get(x, y) != 0x1234) {
                // Pixels that equal the key are left out, because the copy keeps its old value
                // there and proves nothing. Stale empty runs would draw nothing and so miss the
                // others.
                EXPECT_EQ(copy->Pixels().Get(x, y), video->Pixels().Get(x, y));
            }
    EXPECT_EQ(video->BltFast(0, 0, system, nullptr, 0), DD_OK);
    EXPECT_EQ(video->Pixels().Get(3, 1), 0x0F0Fu);
}

TEST_F(cSurfaceDeviceTest, VideoMemoryBudgetRefusesVideoSurfacesOnly) {
    Start(32);
    // The limit is exactly one 4 x 4 surface at 4 bytes a pixel, 64 bytes. The first surface uses
    // it up, so even a single further pixel does not fit.
    SetVideoMemoryLimit(4 * 4 * 4);
    EXPECT_NE(Offscreen(4, 4), nullptr);
    // The surface is described by hand because Offscreen expects success, and here the refusal is
    // the result wanted.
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
    // Four entries are asked for from index 1 of a palette of three, so two come back, and
    // table[0] holds palette entry 1, the red one.
    EXPECT_EQ(GetDIBColorTable(source, 1, 4, table), 2u);
    EXPECT_EQ(table[0].rgbRed, 0xFF);
    IDirectDrawSurface7* dst = Offscreen(3, 2);
    HDC target = nullptr;
    ASSERT_EQ(dst->GetDC(&target), DD_OK);
    EXPECT_TRUE(BitBlt(target, 0, 0, 3, 1, source, 0, 0, SRCCOPY));
    // The negative width runs leftwards from x = 3, so source pixels 0, 1 and 2 land in columns 2,
    // 1 and 0. Red therefore ends at column 2 and black at column 0.
    EXPECT_TRUE(StretchBlt(target, 3, 1, -3, 1, source, 0, 0, 3, 1, SRCCOPY));  // mirrored into row 1
    dst->ReleaseDC(target);
    EXPECT_EQ(dst->Pixels().Get(0, 0), 0xF800u);
    EXPECT_EQ(dst->Pixels().Get(1, 0), 1u << 11 | 3u << 5 | 1u);
    EXPECT_EQ(dst->Pixels().Get(2, 1), 0xF800u);
    EXPECT_EQ(dst->Pixels().Get(0, 1), 0u);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, source, 0, 0, SRCCOPY));
    // The device context goes first, since GDI wants a bitmap out of any context before it is
    // deleted.
    DeleteDC(source);
    EXPECT_TRUE(DeleteObject(static_cast<HGDIOBJ>(bitmap)));
    EXPECT_FALSE(DeleteObject(static_cast<HGDIOBJ>(bitmap)));  // a stale handle is refused
    // A copy reaching past both pictures is cut, not written outside.
    HDC again = nullptr;
    ASSERT_EQ(dst->GetDC(&again), DD_OK);
    EXPECT_TRUE(BitBlt(again, 1, 1, 5, 5, again, 0, 0, SRCCOPY));
    dst->ReleaseDC(again);
    // From (1, 1) just two columns and one row lie inside the 3 x 2 surface, so (2, 1) receives
    // what (1, 0) held, the narrowed grey.
    EXPECT_EQ(dst->Pixels().Get(2, 1), 1u << 11 | 3u << 5 | 1u);
}

TEST(LoadImage, MissingOrBrokenFilesGiveNoHandle) {
    TempDir dir;
    EXPECT_EQ(LoadImageA(nullptr, dir.File("none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    const std::string broken = dir.File("broken.bmp");
    ByteWriter w;
    // The signature is right, but the file stops inside the 14-byte BMP file header.
    w.U8('B').U8('M').Fill(10);
    ASSERT_TRUE(w.WriteTo(broken));
    EXPECT_EQ(LoadImageA(nullptr, broken.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace

namespace {

// A 40 x 6 sheet around a key: a row all key, one without it, one alternating, runs of
// growing length between keys at both ends, values one step from the key, and a row
// of longer runs.
void FillSheet(IDirectDrawSurface7* sheet, uint32_t key, uint32_t mask) {
    auto& pixels = const_cast<cPixelBuffer&>(sheet->Pixels());
    uint32_t seed = 7;
    for (int y = 0; y < 6; ++y) {
        int nRun = 1, nLeft = 1;
        for (int x = 0; x < 40; ++x) {
            // The seed starts at the same value in each call and steps once per pixel, key or not,
            // so a given depth yields the same sheet every time.
            seed = seed * 1103515245u + 12345u;
            const uint32_t colour = (seed >> 8) & mask;
            bool bKey = false;
            switch (y) {
                case 0:
                    bKey = true;
                    break;
                case 1:
                    bKey = false;
                    break;
                case 2:
                    bKey = x % 2 == 0;
                    break;
                case 3:
                    // nLeft counts down to the next key, and each key makes the next gap one
                    // longer. Keys fall at 0, 1, 3, 6, 10, 15, 21, 28 and 36, giving runs of 1 to
                    // 7 pixels; the key at 39 cuts the last run to two.
                    bKey = x == 0 || x == 39 || --nLeft == 0;
                    if (nLeft == 0) nLeft = ++nRun;
                    break;
                case 4:
                    bKey = (seed >> 3) % 3 == 0;
                    break;
                default:
                    // The keys at 3 and 38 leave runs of 3, 34 and 1 pixels, the middle one being
                    // the longest between two keys on the sheet.
                    bKey = x == 3 || x == 38;
                    break;
            }
            uint32_t v = bKey ? key : colour;
            // A random colour can happen to equal the key, above all at 8 bits. Moving it by one
            // keeps row 1 free of keys and the other rows as planned.
            if (!bKey && v == key) v = (key + 1) & mask;
            if (y == 4 && x % 7 == 1) v = (key - 1) & mask;  // one step from the key: drawn
            pixels.Set(x, 0 + y, v);
        }
    }
}

uint32_t DepthMask(int bpp) {
    // Shifting a 32-bit value by 32 is undefined, so full depth has its own case. For 8 bits the
    // shift gives 0x100 - 1 = 0xFF.
    return bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
}

}  // namespace

// A keyed sheet read again moves its opaque runs: every pixel must be the one the
// pixel-by-pixel copy of its first read gives, for rectangles cutting runs anywhere,
// on every path the processor allows.
TEST_F(cSurfaceDeviceTest, RepeatedKeyedBlitsDrawWhatTheFirstDraws) {
    const RECT rects[] = {{0, 0, 40, 6}, {3, 0, 17, 6}, {0, 2, 1, 5}, {39, 0, 40, 6},
                          {5, 3, 36, 5}, {1, 1, 39, 6}, {2, 4, 3, 5}, {10, 3, 12, 4}};
    for (const cCpuFeatures& level : CpuFeatureLevels())
        for (int bpp : {8, 16, 24, 32}) {
            const cCpuFeaturesScope scope(level);
            SCOPED_TRACE(testing::Message() << bpp << " bits, AVX-512 " << level.bAvx512Bw);
            Start(bpp);
            IDirectDrawSurface7* sheet = Offscreen(40, 6);
            IDirectDrawSurface7* first = Offscreen(48, 10);
            IDirectDrawSurface7* later = Offscreen(48, 10);
            IDirectDrawSurface7* scratch = Offscreen(48, 10);
            // The key is cut to the depth, so it is 0x1F at 8 bits and 0xF81F at the others.
            const uint32_t mask = DepthMask(bpp), key = 0x00F81F & mask;
            FillSheet(sheet, key, mask);
            for (const RECT& r : rects) {
                SCOPED_TRACE(testing::Message()
                             << r.left << "," << r.top << "-" << r.right << "," << r.bottom);
                DDBLTFX fx;
                fx.dwFillColor = 0x5A5A5A & mask;
                ASSERT_EQ(first->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
                ASSERT_EQ(later->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
                // Setting the key again starts the sheet's reads afresh.
                DDCOLORKEY ck{key, key};
                ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
                RECT s = r;
                // The offsets vary with the rectangle, so runs start at different target columns.
                // The widest case, 40 x 6 placed at (3, 1), ends at column 43 and row 7, inside
                // the 48 x 10 target.
                const DWORD x = 3 + r.left % 5, y = 1 + r.top % 3;
                ASSERT_EQ(first->BltFast(x, y, sheet, &s, DDBLTFAST_SRCCOLORKEY), DD_OK);
                // The second read goes to a surface that is not compared. It makes the next one
                // the third read since the key was set, when stored runs can be in use.
                ASSERT_EQ(scratch->BltFast(x, y, sheet, &s, DDBLTFAST_SRCCOLORKEY), DD_OK);
                ASSERT_EQ(later->BltFast(x, y, sheet, &s, DDBLTFAST_SRCCOLORKEY), DD_OK);
                for (int py = 0; py < 10; ++py)
                    for (int px = 0; px < 48; ++px)
                        ASSERT_EQ(later->Pixels().Get(px, py), first->Pixels().Get(px, py))
                            << px << "," << py;
            }
            // Every round needs a new device at its own depth, so this one is closed by hand.
            // Clearing the list and the pointer keeps the next TearDown from releasing them twice.
            TearDown();
            m_Surfaces.clear();
            m_pDD = nullptr;
        }
}

// Whatever changes the sheet after its runs were made shows in the next keyed blit.
TEST_F(cSurfaceDeviceTest, KeyedBlitsSeeEveryChangeOfTheirSource) {
    Start(32);
    IDirectDrawSurface7* sheet = Offscreen(4, 1);
    IDirectDrawSurface7* other = Offscreen(4, 1);
    IDirectDrawSurface7* dst = Offscreen(4, 1);
    struct cChange {
        const char* lpszWhat;
        std::function<void()> change;
        uint32_t expect[4];
    };
    const uint32_t key = 0xFF00FF;
    // The changes build on each other, so their order matters: each expected row describes the
    // sheet as all changes up to that point left it. 0x777777 marks a pixel the keyed blit
    // skipped.
    const cChange changes[] = {
        {"lock and write",
         [&] {
             DDSURFACEDESC2 desc;
             ASSERT_EQ(sheet->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
             // The sheet has one row of 32-bit pixels, so plain indexing reaches each pixel and
             // the pitch is not needed.
             static_cast<uint32_t*>(desc.lpSurface)[0] = 0x000001;
             static_cast<uint32_t*>(desc.lpSurface)[1] = key;
             sheet->Unlock(nullptr);
         },
         {0x000001, 0x777777, 0x333333, 0x777777}},
        {"blit into it",
         [&] {
             RECT r{0, 0, 2, 1};
             ASSERT_EQ(sheet->BltFast(2, 0, other, &r, 0), DD_OK);
         },
         {0x000001, 0x777777, 0x444444, 0x444444}},
        {"colour fill",
         [&] {
             DDBLTFX fx;
             fx.dwFillColor = key;
             RECT r{0, 0, 1, 1};
             ASSERT_EQ(sheet->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
         },
         {0x777777, 0x777777, 0x444444, 0x444444}},
        {"new key",
         [&] {
             // No pixel changes here. The former key colour is now drawn and 0x444444 is skipped,
             // so runs made for the old key would give the reverse.
             DDCOLORKEY ck{0x444444, 0x444444};
             sheet->SetColorKey(DDCKEY_SRCBLT, &ck);
         },
         {key, key, 0x777777, 0x777777}},
    };
    Put(other, 0, 0, 0x444444);
    Put(other, 1, 0, 0x444444);
    Put(sheet, 0, 0, 0x111111);
    Put(sheet, 1, 0, 0x222222);
    Put(sheet, 2, 0, 0x333333);
    Put(sheet, 3, 0, key);
    DDCOLORKEY ck{key, key};
    ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    for (const cChange& c : changes) {
        SCOPED_TRACE(c.lpszWhat);
        // Two keyed reads make the runs; the change must drop them.
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(dst->BltFast(0, 0, sheet, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
        c.change();
        DDBLTFX fx;
        // This colour occurs in neither source surface, so where it remains the blit drew nothing.
        // The fill also wipes what the two earlier reads drew.
        fx.dwFillColor = 0x777777;
        ASSERT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        ASSERT_EQ(dst->BltFast(0, 0, sheet, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->Pixels().Get(x, 0), c.expect[x]) << x;
    }
}
