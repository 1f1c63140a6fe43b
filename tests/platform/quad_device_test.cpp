// tests/platform/quad_device_test.cpp
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3dx.h"
#include "platform/display.h"
#include "platform/quad_device.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace quad_device_test {

namespace {

// A vertex of this format takes 28 bytes: four floats of screen position, a colour word and two
// floats of texture coordinate. cQuadVertex has to match it, because the device reads the vertices
// by this layout.
constexpr DWORD kFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A device with a tiny lockable back buffer and the blend and stage states the graphics
// library sets.
class cQuadDeviceTest : public testing::Test {
protected:
    // A test may call this again for another format, but must call TearDown first, because the
    // three pointers are overwritten here without a release. An ASSERT that fails in here ends
    // just this method, not the test that called it.
    void Start(D3DFORMAT backFormat, int w = 8, int h = 8) {
        DisplayReset();
        SetQuadDeviceCaps(cQuadDeviceCaps{});
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = w;
        pp.BackBufferHeight = h;
        pp.BackBufferFormat = backFormat;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                       &m_pDevice),
                  D3D_OK);
        ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBack), D3D_OK);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // With the vertex colour as second argument, MODULATE multiplies the texel by it and
        // SELECTARG2 takes it alone; the tests choose between them by setting the operations.
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_pDevice->SetFVF(kFVF);
    }
    void TearDown() override {
        // The tests that loop over formats call this themselves and the framework calls it once
        // more at the end, so the pointers are checked and set to null; a second pass then
        // releases nothing twice. The checks also cover a Start that stopped halfway.
        if (m_pBack) m_pBack->Release();
        if (m_pDevice) m_pDevice->Release();
        if (m_pD3D) m_pD3D->Release();
        m_pBack = nullptr;
        m_pDevice = nullptr;
        m_pD3D = nullptr;
        DisplayReset();
    }

    // A managed texture filled with the given raw texels (row-major).
    IDirect3DTexture9* Texture(D3DFORMAT format, int w, int h, const std::vector<uint32_t>& texels) {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        // The texels are taken as they are in the texture's own layout: entry i goes to column i %
        // w, row i / w. The list may be shorter than the texture, and the pixels past its end are
        // not written.
        for (int i = 0; i < w * h && i < static_cast<int>(texels.size()); ++i)
            t->Level()->Pixels().Set(i % w, i / w, texels[i]);
        return t;
    }

    // The quad the library draws: destination (x, y, w, h) from source (sx, sy, sw, sh).
    void DrawQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                  DWORD diffuse = 0xFFFFFFFF) {
        // Pixel centres lie on whole coordinates, so the edges move by half a pixel to fall
        // between two of them. With x = 3 and w = 2 they are 2.5 and 4.5, which takes in columns 3
        // and 4 and leaves 5 out. The corners go top left, bottom left, top right, bottom right,
        // as a strip of two triangles needs them.
        const cQuadVertex q[4] = {{x - 0.5f, y - 0.5f, 0, 1, diffuse, u0, v0},
                                  {x - 0.5f, y + h - 0.5f, 0, 1, diffuse, u0, v1},
                                  {x + w - 0.5f, y - 0.5f, 0, 1, diffuse, u1, v0},
                                  {x + w - 0.5f, y + h - 0.5f, 0, 1, diffuse, u1, v1}};
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(cQuadVertex)), D3D_OK);
    }

    // A 4 x 4 render-target texture and its level (both to be released).
    IDirect3DTexture9* RenderTarget(D3DFORMAT format, IDirect3DSurface9** level) {
        IDirect3DTexture9* t = nullptr;
        // On failure `level` is not touched, so callers start it at null and check the texture
        // before they use the level.
        if (m_pDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &t, nullptr) !=
            D3D_OK)
            return nullptr;
        t->GetSurfaceLevel(0, level);
        return t;
    }

    uint32_t Back(int x, int y) { return m_pBack->Pixels().Get(x, y); }

    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DSurface9* m_pBack = nullptr;
};

TEST_F(cQuadDeviceTest, OneToOneQuadCopiesTexelsExactly) {
    struct Case {
        D3DFORMAT texture, back;
        // `texels` are in the texture's layout, `shown` in the back buffer's. A 5-bit 16 widens to
        // 16 << 3 | 16 >> 2 = 132 = 0x84, which an 8-bit channel shows as it is and a 6-bit one
        // cuts to 132 >> 2 = 33. A 5-bit 1 becomes 8, and 2 in six bits.
        std::vector<uint32_t> texels, shown;
    };
    // Opaque texels of every channel value pattern; the back buffer gets them unchanged
    // where its layout matches, converted by bit replication and truncation where not.
    const std::vector<Case> cases = {
        {D3DFMT_A8R8G8B8,
         D3DFMT_X8R8G8B8,
         {0xFF123456, 0xFFFEDCBA, 0xFF000001, 0xFF808080},
         {0x123456, 0xFEDCBA, 0x000001, 0x808080}},
        {D3DFMT_A1R5G5B5,
         D3DFMT_A1R5G5B5,
         {0x8000 | 1 << 10 | 2 << 5 | 3, 0xFFFF, 0x8000, 0x8000 | 16 << 5},
         {0x8000 | 1 << 10 | 2 << 5 | 3, 0xFFFF, 0x8000, 0x8000 | 16 << 5}},
        {D3DFMT_A1R5G5B5,
         D3DFMT_R5G6B5,
         {0x8000 | 31 << 10, 0x8000 | 31 << 5, 0x8000 | 16 << 5, 0x8000 | 1 << 5},
         {31u << 11, 63u << 5, 33u << 5, 2u << 5}},
        {D3DFMT_A1R5G5B5,
         D3DFMT_X8R8G8B8,
         {0x8000 | 1 << 10, 0xFFFF, 0x8000 | 16, 0x8000},
         {0x080000, 0xFFFFFF, 0x000084, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << " back " << c.back);
        Start(c.back);
        // The two zeros fill up the first row of four, so the last two entries land at (0, 1) and
        // (1, 1). Half the texture's width and height is two texels, so the quad shows just the
        // four texels of the case.
        IDirect3DTexture9* t =
            Texture(c.texture, 4, 4, {c.texels[0], c.texels[1], 0, 0, c.texels[2], c.texels[3]});
        m_pDevice->SetTexture(0, t);
        // Texels (0,0)-(1,1) of a 4 x 4 texture to (3, 5).
        DrawQuad(3, 5, 2, 2, 0, 0, 0.5f, 0.5f);
        EXPECT_EQ(Back(3, 5), c.shown[0]);
        EXPECT_EQ(Back(4, 5), c.shown[1]);
        EXPECT_EQ(Back(3, 6), c.shown[2]);
        EXPECT_EQ(Back(4, 6), c.shown[3]);
        EXPECT_EQ(Back(5, 5), 0u);
        EXPECT_EQ(Back(2, 5), 0u);
        EXPECT_EQ(Back(3, 7), 0u);
        t->Release();
        TearDown();
    }
}

TEST_F(cQuadDeviceTest, QuadsSharingEdgesDrawEachPixelOnce) {
    Start(D3DFMT_X8R8G8B8, 8, 8);
    // No texture is bound, which samples as opaque white, so the 0x80 of the vertex colour reaches
    // the blend only through this MODULATE.
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Half-transparent white: a pixel drawn twice would come out brighter.
    for (int x = 0; x < 8; x += 3) DrawQuad(float(x), 0, 3, 7, 0, 0, 1, 1, 0x80FFFFFF);
    // The quads start at 0, 3 and 6, the last one cut at the right edge. One draw gives (255 * 128
    // + 127) / 255 = 128 = 0x80; a second one over it would add 128 * 127 to the sum and give 192.
    // Row 7 lies below the quads and stays black.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Back(x, y), 0x808080u) << x << "," << y;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Back(x, 7), 0u);
}

TEST_F(cQuadDeviceTest, MirroredAndStretchedQuadsTakeTheNearestTexel) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DTexture9* t = Texture(D3DFMT_A8R8G8B8, 4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    m_pDevice->SetTexture(0, t);
    DrawQuad(0, 0, 4, 1, 1.0f, 0, 0, 1);     // u from 4 down to 0: mirrored
    DrawQuad(0, 1, 8, 1, 0, 0, 1.0f, 1);     // doubled
    DrawQuad(0, 2, 2, 1, 0, 0, 1.0f, 1);     // halved: centres fall between texels
    DrawQuad(0, 3, 4, 1, 0.5f, 0, 1.5f, 1);  // wrapped past the right edge
    // Pixel x samples at x + 0.5 steps along the span, and the whole part picks the texel.
    // Mirrored, pixel 0 reads 4 - 0.5 = 3.5, texel 3 with value 4. Wrapped, the positions are 2.5,
    // 3.5, 4.5 and 5.5, of which the last two come round to 0.5 and 1.5.
    const uint32_t mirrored[4] = {4, 3, 2, 1}, doubled[8] = {1, 1, 2, 2, 3, 3, 4, 4},
                   wrapped[4] = {3, 4, 1, 2};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Back(x, 0), mirrored[x]) << x;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Back(x, 1), doubled[x]) << x;
    // Each pixel spans two texels here: the centres fall on 1.0 and 3.0, exactly on a border, and
    // the tie goes to the texel on the right, values 2 and 4.
    EXPECT_EQ(Back(0, 2), 2u);
    EXPECT_EQ(Back(1, 2), 4u);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Back(x, 3), wrapped[x]) << x;
    t->Release();
}

TEST_F(cQuadDeviceTest, RotatedTrianglesCoverThePixelCentresInside) {
    Start(D3DFMT_X8R8G8B8, 8, 8);
    // A square turned by 45 degrees around (4, 4): a diamond of "radius" 3.
    const cQuadVertex q[4] = {{4, 1, 0, 1, 0xFFFFFFFF, 0, 0},
                              {1, 4, 0, 1, 0xFFFFFFFF, 0, 0},
                              {7, 4, 0, 1, 0xFFFFFFFF, 0, 0},
                              {4, 7, 0, 1, 0xFFFFFFFF, 0, 0}};
    // The vertices are not moved by half a pixel, so the diamond's corners lie on pixel centres.
    // The two triangles share the edge along y = 4, which runs through centres as well; a gap
    // between them there would lose five of the 13 inner pixels.
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(cQuadVertex)), D3D_OK);
    int covered = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) covered += Back(x, y) == 0xFFFFFF;
    // |x - 4| + |y - 4| < 3 holds 13 centres; the 12 on the border go by the top-left rule.
    EXPECT_GE(covered, 13);
    EXPECT_LE(covered, 25);
    EXPECT_EQ(Back(4, 4), 0xFFFFFFu);
    EXPECT_EQ(Back(0, 0), 0u);
    EXPECT_EQ(Back(7, 7), 0u);
}

TEST_F(cQuadDeviceTest, BlendingMixesColourAndDestinationAlpha) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DSurface9* level = nullptr;
    IDirect3DTexture9* target = RenderTarget(D3DFMT_A8R8G8B8, &level);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, level), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);  // transparent black
    m_pDevice->SetTexture(0, nullptr);                                   // no texture samples opaque white
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    DrawQuad(0, 0, 1, 1, 0, 0, 0, 0, 0x80FF0000);
    DrawQuad(1, 0, 1, 1, 0, 0, 0, 0, 0xFF00FF00);
    // a = (128 * 128 + 0 * 127 + 127) / 255 = 64; red = (255 * 128 + 127) / 255 = 128.
    EXPECT_EQ(level->Pixels().Get(0, 0), 0x40800000u);
    EXPECT_EQ(level->Pixels().Get(1, 0), 0xFF00FF00u);
    level->Release();
    target->Release();
}

TEST_F(cQuadDeviceTest, OneBitAlphaIsSetFrom128Upward) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DSurface9* level = nullptr;
    IDirect3DTexture9* target = RenderTarget(D3DFMT_A1R5G5B5, &level);
    ASSERT_NE(target, nullptr);
    m_pDevice->SetRenderTarget(0, level);
    // With blending off the source pixel is written as it is, so the alpha that gets cut to one
    // bit is the vertex's own 127 or 128 and not a mix with the target.
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    DrawQuad(0, 0, 1, 1, 0, 0, 0, 0, 0x7FFFFFFF);
    DrawQuad(1, 0, 1, 1, 0, 0, 0, 0, 0x80FFFFFF);
    EXPECT_EQ(level->Pixels().Get(0, 0), 0x7FFFu);
    EXPECT_EQ(level->Pixels().Get(1, 0), 0xFFFFu);
    level->Release();
    target->Release();
}

TEST_F(cQuadDeviceTest, RenderTargetsAreReadBackAndUploadedThroughTheirTwins) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DSurface9* level = nullptr;
    IDirect3DTexture9* target = RenderTarget(D3DFMT_A8R8G8B8, &level);
    ASSERT_NE(target, nullptr);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // as on Direct3D 9
    IDirect3DSurface9* twin = nullptr;
    // The twin lies in system memory, where it can be locked, and has the size and format of the
    // target: GetRenderTargetData needs both to match, as the 2 x 4 surface below shows.
    ASSERT_EQ(
        m_pDevice->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &twin, nullptr),
        D3D_OK);
    m_pDevice->SetRenderTarget(0, level);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
    ASSERT_EQ(m_pDevice->GetRenderTargetData(level, twin), D3D_OK);
    ASSERT_EQ(twin->LockRect(&locked, nullptr, 0), D3D_OK);
    uint32_t* row = static_cast<uint32_t*>(locked.pBits);
    EXPECT_EQ(row[3], 0xFF112233u);
    row[3] = 0xFF445566u;
    twin->UnlockRect();
    // The twin is a copy, not a window onto the target, so the edit shows after UpdateSurface and
    // not before.
    EXPECT_EQ(level->Pixels().Get(3, 0), 0xFF112233u);  // not yet
    ASSERT_EQ(m_pDevice->UpdateSurface(twin, nullptr, level, nullptr), D3D_OK);
    EXPECT_EQ(level->Pixels().Get(3, 0), 0xFF445566u);
    // Formats or sizes that differ are refused.
    IDirect3DSurface9* other = nullptr;
    ASSERT_EQ(
        m_pDevice->CreateOffscreenPlainSurface(2, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &other, nullptr),
        D3D_OK);
    EXPECT_EQ(m_pDevice->GetRenderTargetData(level, other), D3DERR_INVALIDCALL);
    other->Release();
    twin->Release();
    level->Release();
    target->Release();
}

TEST_F(cQuadDeviceTest, DrawsOutsideTheBuffersAreRefused) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DVertexBuffer9* vb = nullptr;
    // 112 bytes are four vertices of 28. A strip of two triangles reads four, so it fits from
    // vertex 0; from vertex 1 it would need a fifth and is refused.
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, kFVF, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    m_pDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(
        m_pDevice->CreateIndexBuffer(8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
        D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 8, &data, 0), D3D_OK);
    // Index 9 lies past the four vertices. One triangle reads the first three indices and is
    // drawn, two triangles read the 9 too and are refused, so the check goes by the indices a draw
    // really uses.
    const uint16_t indices[4] = {0, 1, 2, 9};
    std::memcpy(data, indices, 8);
    ib->Unlock();
    m_pDevice->SetIndices(ib);
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 1), D3D_OK);
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(100, 20, &data, 0), D3DERR_INVALIDCALL);
    m_pDevice->SetFVF(0x102);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    ib->Release();
    vb->Release();
}

TEST_F(cQuadDeviceTest, TexturesFollowTheCapabilitiesAndTheVideoMemory) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(m_pDevice->CreateTexture(37, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
              D3DERR_INVALIDCALL);
    // The device itself refuses the width 37, which is no power of two; D3DXCreateTexture first
    // adapts the size, 37 up to 64 and 0 up to 1.
    ASSERT_EQ(D3DXCreateTexture(m_pDevice, 37, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 1u);
    t->Release();
    // The limit is 16384 bytes, just what the 64 x 64 render target takes at four bytes a pixel.
    // After it even a 2 x 2 managed texture finds no room, while one in system memory does not
    // count against the limit.
    SetVideoMemoryLimit(64 * 64 * 4);
    ASSERT_EQ(
        D3DXCreateTexture(m_pDevice, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t),
        D3D_OK);
    IDirect3DTexture9* more = nullptr;
    EXPECT_EQ(D3DXCreateTexture(m_pDevice, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &more),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(
        D3DXCreateTexture(m_pDevice, 2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &more),
        D3D_OK);
    more->Release();
    t->Release();  // gives its memory back
    EXPECT_EQ(D3DXCreateTexture(m_pDevice, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &more), D3D_OK);
    more->Release();
}

TEST_F(cQuadDeviceTest, FileTextureKeysItsColourAndKeepsTheBitmapUnscaled) {
    Start(D3DFMT_X8R8G8B8);
    TempDir dir;
    const std::string file = dir.File("key.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(3, 1, {0xFF00FF, 0x00FF00, 0xF8F8F8})));
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5}) {
        SCOPED_TRACE(format);
        IDirect3DTexture9* t = nullptr;
        D3DXIMAGE_INFO info;
        // A 4 x 4 texture is asked for from a 3 x 1 bitmap with no filter, so the bitmap goes
        // unscaled into the top left corner and the rest is left transparent black. The key is the
        // opaque form of the first pixel's colour.
        ASSERT_EQ(D3DXCreateTextureFromFileEx(m_pDevice, file.c_str(), 4, 4, 1, 0, format, D3DPOOL_MANAGED,
                                              D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFFFF00FF, &info, nullptr, &t),
                  D3D_OK);
        // The info describes the file, so it says 3 where the texture is 4 wide.
        EXPECT_EQ(info.Width, 3u);
        const cPixelBuffer& p = t->Level()->Pixels();
        EXPECT_EQ(p.Width(), 4);
        EXPECT_EQ(p.Get(0, 0), 0u);  // the key: transparent black
        // Read back as ARGB, so one expected value serves both layouts: a 5-bit 31 widens to 255
        // and the set alpha bit to 0xFF.
        EXPECT_EQ(LayoutToArgb(p.Layout(), p.Get(1, 0)), 0xFF00FF00u);
        EXPECT_EQ(p.Get(3, 0), 0u);  // beyond the bitmap
        EXPECT_EQ(p.Get(0, 1), 0u);
        t->Release();
    }
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(
        D3DXCreateTextureFromFileEx(m_pDevice, dir.File("none.bmp").c_str(), 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                    D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
        D3DXERR_INVALIDDATA);
    EXPECT_EQ(t, nullptr);
}

TEST_F(cQuadDeviceTest, SpriteDrawsGroupedByTextureAndRestoresStates) {
    Start(D3DFMT_X8R8G8B8);
    IDirect3DTexture9* a = Texture(D3DFMT_A8R8G8B8, 2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    IDirect3DTexture9* b = Texture(D3DFMT_A8R8G8B8, 2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(m_pDevice, &sprite), D3D_OK);
    // Begin changes the blend for its own drawing. A value other than the fixture's SRCALPHA is
    // set first, so the check at the end can tell a restored state from one the sprite left
    // behind.
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
    const D3DXVECTOR3 at{1, 1, 0};
    // In call order the last blue `a` would lie on top. Sorted by texture the order becomes a, a,
    // b, so red `b` covers the 2 x 2 pixels from (1, 1), and (3, 3) stays black.
    sprite->Draw(a, nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite->Draw(b, nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite->Draw(a, nullptr, nullptr, &at, 0xFFFFFFFF);  // drawn with the first a, before b
    ASSERT_EQ(sprite->End(), D3D_OK);
    EXPECT_EQ(Back(1, 1), 0xFF0000u);
    EXPECT_EQ(Back(2, 2), 0xFF0000u);
    EXPECT_EQ(Back(3, 3), 0u);
    DWORD src = 0;
    m_pDevice->GetRenderState(D3DRS_SRCBLEND, &src);
    EXPECT_EQ(src, D3DBLEND_ONE);
    sprite->Release();
    a->Release();
    b->Release();
}

TEST_F(cQuadDeviceTest, PresentHandsTheFrameOver) {
    Start(D3DFMT_R5G6B5, 4, 2);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    // Frame pixels come as 0xRRGGBB although the back buffer has 16 bits: the 5-bit red of 31 is
    // widened to 0xFF. The frame holds 4 * 2 = 8 pixels row by row, so entry 7 is the last, at (3,
    // 1).
    ASSERT_TRUE(DisplayLastFrame(frame, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(frame[7], 0xFF0000u);
}

TEST_F(cQuadDeviceTest, LostDeviceDrawsNothingAndResetsOnlyWithoutDefaultPoolObjects) {
    Start(D3DFMT_X8R8G8B8, 4, 2);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    IDirect3DSurface9* level = nullptr;
    IDirect3DTexture9* target = RenderTarget(D3DFMT_A8R8G8B8, &level);
    ASSERT_NE(target, nullptr);
    IDirect3DTexture9* bound = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       &bound, nullptr),
              D3D_OK);
    m_pDevice->SetTexture(0, bound);

    m_pDevice->LoseForTests();
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Drawing on a lost device still returns D3D_OK; the red from before the loss shows that
    // neither the blue clear nor the quad did anything. Present is the call that reports the loss,
    // and no frame is counted for it.
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    DrawQuad(0, 0, 4, 2, 0, 0, 1, 1);
    EXPECT_EQ(Back(1, 1), 0xFF0000u);
    const uint32_t frames = DisplayFrameCount();
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(DisplayFrameCount(), frames);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 4;
    pp.BackBufferHeight = 2;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Recovery has two steps: while the device is lost even a correct Reset is refused, and once
    // TestCooperativeLevel says D3DERR_DEVICENOTRESET it can succeed, provided that the caller
    // holds no default-pool object any more.
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_DEVICELOST);

    m_pDevice->AllowResetForTests();
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // A render target still held, then the back buffer still held, keep the reset off.
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_INVALIDCALL);
    level->Release();
    target->Release();
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_INVALIDCALL);
    m_pBack->Release();
    m_pBack = nullptr;
    // The texture only the device still binds does not count.
    bound->Release();
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);
    DWORD src = 0;
    m_pDevice->GetRenderState(D3DRS_SRCBLEND, &src);
    EXPECT_EQ(src, D3DBLEND_ONE);  // states start again from their initial values
    // The test gave up its back buffer for the reset, so it has to be fetched again before Back
    // can read it; TearDown releases this reference.
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBack), D3D_OK);
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Back(1, 1), 0x0000FFu);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace

namespace {

struct FastPathCase {
    D3DFORMAT texture, back;
};

}  // namespace

// Upright quads go the device's row paths (runs of 1-bit and 8-bit alpha texels among
// them); the same quad as two listed triangles goes pixel by pixel through the stage
// and the blend. Both must leave every pixel alike: clear, opaque and half-clear texels
// at run edges, quads cut by the buffer's edges, mirrored and stretched, blending on
// and off and the texels forced opaque.
TEST_F(cQuadDeviceTest, UprightQuadsDrawWhatTheirTrianglesDraw) {
    const FastPathCase cases[] = {
        {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5}, {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5},
        {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5},   {D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8},
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
        {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5},
    };
    struct Quad {
        float x, y, w, h, u0, v0, u1, v1;
    };
    const Quad quads[] = {
        {2, 1, 19, 5, 0, 0, 19.0f / 32, 5.0f / 8},                  // one to one, odd width
        {-3, 2, 24, 4, 4.0f / 32, 1.0f / 8, 28.0f / 32, 5.0f / 8},  // cut on the left
        {17, -2, 16, 6, 0, 0, 0.5f, 0.75f},                         // cut on the right and top
        {1, 1, 20, 6, 20.0f / 32, 0, 0, 6.0f / 8},                  // mirrored
        {0, 0, 32, 8, 0, 0, 0.5f, 0.5f},                            // stretched twice
    };
    enum eState { kBlend, kNoBlend, kForcedOpaque };
    for (const auto& c : cases) {
        Start(c.back, 24, 8);
        const int texBits = c.texture == D3DFMT_A1R5G5B5 ? 16 : 32;
        std::vector<uint32_t> texels(32 * 8);
        // A fixed seed gives the same texels on each run, so a failure can be repeated. The colour
        // is taken from bit 7 up, since the lowest bits of such a generator repeat after a few
        // steps.
        uint32_t seed = 3;
        for (size_t i = 0; i < texels.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t colour = seed >> 7;
            // Runs of clear and opaque texels of every length, some half-clear between.
            const uint32_t kind = (i / (1 + i % 5)) % 3;
            // Kind 0 is clear and kind 1 opaque. Kind 2 is opaque too in 16 bits, which have no
            // half-clear; in 32 bits it takes an even alpha from 0 to 254, so it does not become
            // 255. For i = 7 the kind is 7 / 3 = 2.
            if (texBits == 16)
                texels[i] = (colour & 0x7FFF) | (kind == 0 ? 0 : 0x8000);
            else
                texels[i] = (colour & 0xFFFFFF) | (kind == 0   ? 0
                                                   : kind == 1 ? 0xFF000000u
                                                               : (seed & 0xFE) << 24);
        }
        IDirect3DTexture9* t = Texture(c.texture, 32, 8, texels);
        m_pDevice->SetTexture(0, t);
        cPixelBuffer& back = const_cast<cPixelBuffer&>(m_pBack->Pixels());
        // The unused bits of X layouts start clear: the triangles rewrite them, the row
        // paths leave the pixels under clear texels as they are.
        const uint32_t backMask = c.back == D3DFMT_A8R8G8B8   ? 0xFFFFFFFFu
                                  : c.back == D3DFMT_X8R8G8B8 ? 0xFFFFFFu
                                  : c.back == D3DFMT_X1R5G5B5 ? 0x7FFFu
                                                              : 0xFFFFu;
        for (const Quad& q : quads) {
            for (eState state : {kBlend, kNoBlend, kForcedOpaque}) {
                SCOPED_TRACE(testing::Message() << "texture " << c.texture << " back " << c.back
                                                << " quad at " << q.x << "," << q.y << " state " << state);
                // In the third state blending stays on but the alpha operation is off, so the
                // alpha comes from the vertex's 0xFF instead of the texel, and clear texels are
                // drawn too.
                m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, state != kNoBlend);
                m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                                state == kForcedOpaque ? D3DTOP_DISABLE : D3DTOP_MODULATE);
                const cQuadVertex v[4] = {{q.x - 0.5f, q.y - 0.5f, 0, 1, 0xFFFFFFFF, q.u0, q.v0},
                                          {q.x - 0.5f, q.y + q.h - 0.5f, 0, 1, 0xFFFFFFFF, q.u0, q.v1},
                                          {q.x + q.w - 0.5f, q.y - 0.5f, 0, 1, 0xFFFFFFFF, q.u1, q.v0},
                                          {q.x + q.w - 0.5f, q.y + q.h - 0.5f, 0, 1, 0xFFFFFFFF, q.u1, q.v1}};
                // The same two triangles, split along the same diagonal from v[1] to v[2], but as
                // a list, which keeps the draw off the row paths.
                const cQuadVertex list[6] = {v[0], v[1], v[2], v[1], v[2], v[3]};
                std::vector<uint32_t> results[2];
                for (int pass = 0; pass < 2; ++pass) {
                    // The generator starts again in both passes, so strip and list blend over the
                    // same pixels; without this the second pass would mix with what the first one
                    // drew.
                    uint32_t fill = 77;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 24; ++x) {
                            fill = fill * 1103515245u + 12345u;
                            back.Set(x, y, (fill >> 5) & backMask);
                        }
                    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(pass == 0 ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST,
                                                         2, pass == 0 ? v : list, sizeof(cQuadVertex)),
                              D3D_OK);
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 24; ++x) results[pass].push_back(back.Get(x, y));
                }
                for (size_t i = 0; i < results[0].size(); ++i)
                    ASSERT_EQ(results[0][i], results[1][i]) << "pixel " << i % 24 << "," << i / 24;
            }
        }
        t->Release();
        TearDown();
    }
}

// A texture's runs of opaque and half-clear texels are made at its second draw and
// dropped whenever it changes: every draw, with or without them, shows what the
// quad's triangles show, at the edge alphas, cut on each side, mirrored, onto either
// 32-bit target; under a clear texel even an X8R8G8B8 pixel's unused byte stays.
TEST_F(cQuadDeviceTest, BlendedTexelRunsDrawWhatTheirTrianglesDraw) {
    constexpr int kW = 32, kH = 8, kBackW = 32, kBackH = 8;
    const uint32_t alphas[] = {0, 1, 127, 128, 254, 255};
    // Row y holds runs of every length from 1 to 9 in turn, each of one alpha.
    auto texelsOf = [&](uint32_t salt) {
        std::vector<uint32_t> texels(kW * kH);
        uint32_t seed = salt;
        for (int y = 0; y < kH; ++y) {
            // Row y opens with a run of 1 + y texels. Row 0 has one clear texel, then two of alpha
            // 1, three of 127, four of 128 and so on; its eighth run is cut at column 32 after
            // four of its eight texels.
            int x = 0, length = 1 + y, kind = y;
            while (x < kW) {
                for (int i = 0; i < length && x < kW; ++i, ++x) {
                    seed = seed * 1103515245u + 12345u;
                    texels[y * kW + x] = alphas[kind % 6] << 24 | (seed >> 8 & 0xFFFFFF);
                }
                length = length % 9 + 1;
                // Odd rows step by two and so stay on the odd entries 1, 128 and 255, where
                // half-clear and opaque runs meet with no clear one between them.
                kind += 1 + y % 2;
            }
        }
        return texels;
    };
    struct Quad {
        float x, y, w, h, u0, v0, u1, v1;
    };
    const Quad quads[] = {
        {1, 1, 22, 6, 3.0f / kW, 0, 25.0f / kW, 6.0f / kH},  // one to one
        {-5, 0, 26, 8, 0, 0, 26.0f / kW, 1},                 // cut on the left, inside runs
        {17, -2, 20, 8, 11.0f / kW, 0, 31.0f / kW, 1},       // cut on the right and top
        {2, 2, 20, 5, 20.0f / kW, 1.0f / kH, 0, 6.0f / kH},  // mirrored
        {4, 0, 24, 8, 5.0f / kW, 0, 29.0f / kW, 4.0f / kH},  // rows repeated
    };
    struct Target {
        D3DFORMAT format;
        bool bTexture;  // a render-target texture, else the back buffer
    };
    for (const Target& target : {Target{D3DFMT_X8R8G8B8, false}, Target{D3DFMT_A8R8G8B8, true}}) {
        Start(D3DFMT_X8R8G8B8, kBackW, kBackH);
        IDirect3DTexture9* drawn = nullptr;
        // For the back buffer this is the fixture's own pointer, borrowed; for the texture it
        // becomes a reference taken here. That is why the end releases it only if `drawn` is set.
        IDirect3DSurface9* surface = m_pBack;
        if (target.bTexture) {
            ASSERT_EQ(m_pDevice->CreateTexture(kBackW, kBackH, 1, D3DUSAGE_RENDERTARGET, target.format,
                                               D3DPOOL_DEFAULT, &drawn, nullptr),
                      D3D_OK);
            drawn->GetSurfaceLevel(0, &surface);
            m_pDevice->SetRenderTarget(0, surface);
        }
        IDirect3DTexture9* t = Texture(D3DFMT_A8R8G8B8, kW, kH, texelsOf(1));
        m_pDevice->SetTexture(0, t);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        // The pixels before each draw: any value, the unused byte too.
        auto fill = [&] {
            // Restarted in each call, so all draws of a quad begin on the same pixels and can be
            // compared. The value is not masked: the unused byte of an X8R8G8B8 pixel gets noise,
            // which the last check depends on.
            uint32_t seed = 99;
            for (int y = 0; y < kBackH; ++y)
                for (int x = 0; x < kBackW; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    surface->Pixels().Set(x, y, seed ^ seed >> 13);
                }
        };
        auto draw = [&](const Quad& q, D3DPRIMITIVETYPE type) {
            fill();
            const cQuadVertex v[4] = {{q.x - 0.5f, q.y - 0.5f, 0, 1, 0xFFFFFFFF, q.u0, q.v0},
                                      {q.x - 0.5f, q.y + q.h - 0.5f, 0, 1, 0xFFFFFFFF, q.u0, q.v1},
                                      {q.x + q.w - 0.5f, q.y - 0.5f, 0, 1, 0xFFFFFFFF, q.u1, q.v0},
                                      {q.x + q.w - 0.5f, q.y + q.h - 0.5f, 0, 1, 0xFFFFFFFF, q.u1, q.v1}};
            const cQuadVertex list[6] = {v[0], v[1], v[2], v[1], v[2], v[3]};
            EXPECT_EQ(m_pDevice->DrawPrimitiveUP(type, 2, type == D3DPT_TRIANGLESTRIP ? v : list,
                                                 sizeof(cQuadVertex)),
                      D3D_OK);
            std::vector<uint32_t> shown;
            for (int y = 0; y < kBackH; ++y)
                for (int x = 0; x < kBackW; ++x) shown.push_back(surface->Pixels().Get(x, y));
            return shown;
        };
        // The triangles write every pixel they cover whole; the quad leaves the unused
        // byte of a pixel under a clear texel as it was.
        const uint32_t mask = target.format == D3DFMT_X8R8G8B8 ? 0xFFFFFFu : 0xFFFFFFFFu;
        // The salt just labels the round: the first round draws texelsOf(1), and the lock at its
        // end puts in texelsOf(7), which the second round and the check after the loop use.
        for (uint32_t salt : {1u, 2u}) {
            for (const Quad& q : quads) {
                SCOPED_TRACE(testing::Message() << "target " << target.format << " texels " << salt
                                                << " quad at " << q.x << "," << q.y);
                // The triangles give the reference. The strip is drawn twice because a texture may
                // gain its runs between the two, and both draws must match in every bit; against
                // the triangles the mask leaves out the unused byte.
                const std::vector<uint32_t> triangles = draw(q, D3DPT_TRIANGLELIST);
                const std::vector<uint32_t> first = draw(q, D3DPT_TRIANGLESTRIP);
                const std::vector<uint32_t> second = draw(q, D3DPT_TRIANGLESTRIP);
                ASSERT_EQ(first, second);
                for (size_t i = 0; i < triangles.size(); ++i)
                    ASSERT_EQ(first[i] & mask, triangles[i] & mask)
                        << "pixel " << i % kBackW << "," << i / kBackW;
            }
            // New texels through a lock: the next draws show them, not the old runs.
            D3DLOCKED_RECT locked;
            ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
            const std::vector<uint32_t> next = texelsOf(7);
            for (int y = 0; y < kH; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &next[y * kW], kW * 4);
            t->UnlockRect(0);
        }
        // A clear texel leaves the whole pixel, an opaque or half-clear one clears the
        // unused byte of an X8R8G8B8 pixel.
        if (!target.bTexture) {
            // `draw` fills the target with these same values again, so `filled` is what each pixel
            // held just before the quad.
            fill();
            std::vector<uint32_t> filled;
            for (int y = 0; y < kBackH; ++y)
                for (int x = 0; x < kBackW; ++x) filled.push_back(surface->Pixels().Get(x, y));
            const std::vector<uint32_t> shown = draw(quads[0], D3DPT_TRIANGLESTRIP);
            const std::vector<uint32_t> texels = texelsOf(7);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 22; ++x) {
                    // The first quad sits at (1, 1) and starts at texel (3, 0), so pixel (1 + x, 1
                    // + y) shows texel (3 + x, y). For x = y = 0 that is entry 33 of the target
                    // and entry 3 of the texels.
                    const size_t at = (1 + y) * kBackW + 1 + x;
                    if (texels[y * kW + 3 + x] >> 24 == 0)
                        EXPECT_EQ(shown[at], filled[at]);
                    else
                        EXPECT_EQ(shown[at] >> 24, 0u);
                }
        }
        t->Release();
        if (drawn) {
            surface->Release();
            drawn->Release();
        }
        TearDown();
    }
}

}  // namespace quad_device_test
