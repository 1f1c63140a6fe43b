// tests/platform/quad_spans_test.cpp
#include "platform/quad_spans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/display.h"
#include "platform/quad_device.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace quad_spans_test {

namespace {

constexpr DWORD kFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Stage settings the effects use, besides the plain texel copy.
struct cStage {
    const char* pszName;
    DWORD dwColorOp, dwColorArg2, dwAlphaOp, dwDiffuse, dwFactor;
    BOOL bBlend;
    DWORD dwAlphaArg2 = D3DTA_DIFFUSE;
    bool bNoTexture = false;
};

const cStage kStages[] = {
    {"copy", D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, 0xFFFFFFFF, 0, TRUE},
    {"half", D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_MODULATE, 0x7FFFFFFF, 0, TRUE},
    {"tint", D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_MODULATE, 0xC0FF4020, 0, TRUE},
    {"factor", D3DTOP_BLENDFACTORALPHA, D3DTA_TFACTOR, D3DTOP_SELECTARG1, 0xFFFFFFFF, 0x50FF8000, TRUE},
    {"unblended", D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0x80808080, 0, FALSE},
    // Stage outputs that do not depend on the texel: fills of the factor colour.
    {"fill", D3DTOP_SELECTARG2, D3DTA_TFACTOR, D3DTOP_SELECTARG2, 0xFFFFFFFF, 0xFF3366CC, TRUE,
     D3DTA_TFACTOR},
    {"see-through fill", D3DTOP_SELECTARG2, D3DTA_TFACTOR, D3DTOP_SELECTARG2, 0xFFFFFFFF, 0x603366CC, TRUE,
     D3DTA_TFACTOR},
    {"unblended fill", D3DTOP_SELECTARG2, D3DTA_TFACTOR, D3DTOP_SELECTARG2, 0xFFFFFFFF, 0x603366CC, FALSE,
     D3DTA_TFACTOR},
    {"no texture", D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_MODULATE, 0xA0FF8040, 0, TRUE, D3DTA_DIFFUSE, true},
};

// Every draw twice, by the general path and by the span loops, into the same start
// picture; the two pictures must be equal bit for bit.
class cQuadSpansTest : public testing::Test {
protected:
    void SetUp() override {
        DisplayReset();
        SetQuadDeviceCaps(cQuadDeviceCaps{});
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        CreateDevice(8, D3DFMT_X8R8G8B8);
    }
    // A device (in place of the last) with a size x size back buffer of the format.
    void CreateDevice(UINT size, D3DFORMAT format) {
        if (m_pDevice) m_pDevice->Release();
        m_pDevice = nullptr;
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = size;
        pp.BackBufferHeight = size;
        pp.BackBufferFormat = format;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                       &m_pDevice),
                  D3D_OK);
        m_pDevice->SetFVF(kFVF);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    void TearDown() override {
        SetQuadSpansEnabled(true);
        if (m_pDevice) m_pDevice->Release();
        if (m_pD3D) m_pD3D->Release();
        DisplayReset();
    }

    IDirect3DTexture9* Make(UINT w, UINT h, DWORD usage, D3DFORMAT format, D3DPOOL pool, uint32_t seed) {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(w, h, 1, usage, format, pool, &t, nullptr), D3D_OK);
        // Texels of every alpha class: clear, opaque and between.
        cPixelBuffer& p = t->Level()->Pixels();
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                uint32_t argb = seed >> 3;
                const uint32_t alpha[4] = {0, 255, 128, (seed >> 24) & 0xFF};
                argb = (argb & 0xFFFFFF) | alpha[(seed >> 8) & 3] << 24;
                p.Set(x, y, ArgbToLayout(p.Layout(), argb));
            }
        return t;
    }

    // The quad of a w x h picture turned by angle degrees about its centre at (cx, cy),
    // with texture coordinates over [u0, u1] x [v0, v1].
    static void Turned(cQuadVertex q[4], double angle, float cx, float cy, float w, float h, DWORD diffuse,
                       float u0, float v0, float u1, float v1) {
        const float s = static_cast<float>(std::sin(angle * 0.017453292519943278));
        const float c = static_cast<float>(std::cos(angle * 0.017453292519943278));
        const float corners[4][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
        for (int i = 0; i < 4; ++i) {
            const float dx = corners[i][0] - w / 2, dy = corners[i][1] - h / 2;
            q[i] = {cx - 0.5f + (dx * c - dy * s), cy - 0.5f + (dx * s + dy * c), 0, 1, diffuse,
                    corners[i][0] ? u1 : u0,       corners[i][1] ? v1 : v0};
        }
    }

    void CompareDraws(IDirect3DSurface9* level, D3DFORMAT targetFormat);

    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
};

// Every stage, angle and texture placement drawn on a 64 x 64 target by both paths.
void cQuadSpansTest::CompareDraws(IDirect3DSurface9* level, D3DFORMAT targetFormat) {
    const D3DFORMAT textures[] = {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5};
    const double angles[] = {0, 1, 7, 30, 45, 60, 89, 90, 135, 180, 211, 270, 333, -30};
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, level), D3D_OK);
    const cPixelBuffer start = level->Pixels();
    for (D3DFORMAT textureFormat : textures) {
        IDirect3DTexture9* texture = Make(32, 16, 0, textureFormat, D3DPOOL_MANAGED, 99);
        for (const cStage& stage : kStages) {
            m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, stage.dwColorOp);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, stage.dwColorArg2);
            m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, stage.dwAlphaOp);
            m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, stage.dwAlphaArg2);
            m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, stage.dwFactor);
            m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, stage.bBlend);
            for (double angle : angles) {
                for (bool wrap : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "target " << targetFormat << " texture " << textureFormat << " "
                                 << stage.pszName << " angle " << angle << (wrap ? " wrapped" : ""));
                    // A sprite of the texture's size (one texel a pixel), or a
                    // stretched one reading past the texture's edge.
                    cQuadVertex q[4];
                    if (wrap)
                        Turned(q, angle, 30.25f, 20.5f, 45, 30, stage.dwDiffuse, -0.25f, 0.1f, 1.5f, 1.75f);
                    else
                        Turned(q, angle, 32, 24, 32, 16, stage.dwDiffuse, 0, 0, 1, 1);
                    cPixelBuffer pictures[2];
                    for (int spans = 0; spans < 2; ++spans) {
                        level->Pixels() = start;
                        SetQuadSpansEnabled(spans == 1);
                        m_pDevice->SetTexture(0, stage.bNoTexture ? nullptr : texture);
                        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(cQuadVertex)),
                                  D3D_OK);
                        pictures[spans] = level->Pixels();
                    }
                    int differing = 0;
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x)
                            differing += pictures[0].Get(x, y) != pictures[1].Get(x, y);
                    EXPECT_EQ(differing, 0);
                    // The draw did something.
                    EXPECT_NE(std::memcmp(pictures[1].Bits(), start.Bits(), 64 * start.Pitch()), 0);
                }
            }
        }
        texture->Release();
    }
}

TEST_F(cQuadSpansTest, TurnedQuadsAndShadedRectanglesGiveTheGeneralPathsPixels) {
    for (D3DFORMAT targetFormat : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5}) {
        IDirect3DTexture9* target = Make(64, 64, D3DUSAGE_RENDERTARGET, targetFormat, D3DPOOL_DEFAULT, 7);
        CompareDraws(target->Level(), targetFormat);
        target->Release();
    }
}

// The back buffers of the 16-bit and 32-bit screens, drawn on directly.
TEST_F(cQuadSpansTest, DrawsOnEveryBackBufferLayoutGiveTheGeneralPathsPixels) {
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
        CreateDevice(64, format);
        IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        // A start picture of varied pixels.
        cPixelBuffer& p = back->Pixels();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                p.Set(x, y, ArgbToLayout(p.Layout(), 0x01000193u * (x * 64 + y + 1)));
        CompareDraws(back, format);
        back->Release();
    }
}

}  // namespace

}  // namespace quad_spans_test
