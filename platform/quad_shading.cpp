// platform/quad_shading.cpp
// Stage 0 and the blend: what a texel, the diffuse colour and the pixel below make.
#include "platform/quad_shading.h"

#include "platform/quad_spans.h"

namespace {

// Multiplies two channels as fractions of 255, rounding to nearest. 255 is the identity, since (v
// * 255 + 127) / 255 gives back v; CopiesTexels relies on that for white or opaque diffuse.
uint32_t Mul(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

// Inputs are single channels of 0 to 255, and each case keeps its result in that range, so callers
// can shift and OR results without masking. Operations not listed yield the first argument.
uint32_t ApplyOp(DWORD op, uint32_t a, uint32_t b, uint32_t factor) {
    switch (op) {
        case D3DTOP_SELECTARG1:
            return a;
        case D3DTOP_SELECTARG2:
            return b;
        case D3DTOP_MODULATE:
            return Mul(a, b);
        case D3DTOP_MODULATE2X:
            return std::min<uint32_t>(2 * Mul(a, b), 255);
        case D3DTOP_ADD:
            return std::min<uint32_t>(a + b, 255);
        case D3DTOP_SUBTRACT:
            return a > b ? a - b : 0;
        // The weights sum to 255, so no clamp is needed: a = 255, b = 0, factor = 64 gives (16320
        // + 127) / 255 = 64.
        case D3DTOP_BLENDFACTORALPHA:
            return (a * factor + b * (255 - factor) + 127) / 255;
        default:
            return a;
    }
}

// Modes without a case weigh as 255, the same as a factor of one.
uint32_t BlendFactor(DWORD mode, uint32_t srcAlpha) {
    switch (mode) {
        case D3DBLEND_ZERO:
            return 0;
        case D3DBLEND_SRCALPHA:
            return srcAlpha;
        case D3DBLEND_INVSRCALPHA:
            return 255 - srcAlpha;
        default:
            return 255;
    }
}

}  // namespace

// Tells whether ShadePixel's stage 0 would hand the texel on unchanged, or with its alpha forced
// opaque, for this diffuse colour. Any doubt ends in kShadeAll, so a change to ShadePixel's rules
// has to be mirrored here.
int IDirect3DDevice9::CopiesTexels(uint32_t diffuse) const {
    const DWORD* stage = m_StageStates[0];
    const bool blendsStandard =
        !m_RenderStates[D3DRS_ALPHABLENDENABLE] || (m_RenderStates[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA &&
                                                    m_RenderStates[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA);
    const bool colour =
        (stage[D3DTSS_COLOROP] == D3DTOP_SELECTARG1 && (stage[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE) ||
        (stage[D3DTSS_COLOROP] == D3DTOP_MODULATE && (diffuse & 0xFFFFFF) == 0xFFFFFF &&
         (stage[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE &&
         (stage[D3DTSS_COLORARG2] & 0xF) == D3DTA_DIFFUSE);
    const bool alpha =
        (stage[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG1 && (stage[D3DTSS_ALPHAARG1] & 0xF) == D3DTA_TEXTURE) ||
        (stage[D3DTSS_ALPHAOP] == D3DTOP_MODULATE && diffuse >> 24 == 255 &&
         (stage[D3DTSS_ALPHAARG1] & 0xF) == D3DTA_TEXTURE &&
         (stage[D3DTSS_ALPHAARG2] & 0xF) == D3DTA_DIFFUSE);
    // ALPHAOP DISABLE passes an opaque diffuse alpha on: every texel shows opaque.
    const bool opaque = stage[D3DTSS_ALPHAOP] == D3DTOP_DISABLE && diffuse >> 24 == 255;
    if (!blendsStandard || !colour) return kShadeAll;
    // The two alpha cases exclude each other because they need different ALPHAOP values.
    return alpha ? kCopyTexels : opaque ? kCopyOpaque : kShadeAll;
}

// The bias in TexelIndexOf keeps a coordinate that rounding left just under a texel edge on the
// next texel. With size 8, t = -0.25 floors to -2, which wraps to 6 or clamps to 0.
int IDirect3DDevice9::TexelIndex(double t, int size, DWORD address) const {
    return TexelIndexOf(t, size, address);
}

// Without a texture the texel is opaque white, so modulating by it leaves the other argument as it
// was.
uint32_t IDirect3DDevice9::SampleTexel(double u, double v) const {
    IDirect3DTexture9* texture = m_pTextures[0];
    if (!texture) return 0xFFFFFFFFu;
    const cPixelBuffer& p = texture->m_pLevel->m_Pixels;
    const int tx = TexelIndex(u, p.Width(), m_SamplerStates[0][D3DSAMP_ADDRESSU]);
    const int ty = TexelIndex(v, p.Height(), m_SamplerStates[0][D3DSAMP_ADDRESSV]);
    return LayoutToArgb(p.Layout(), p.Get(tx, ty));
}

// All three colours are A8R8G8B8; dst matters only while alpha blending is enabled.
uint32_t IDirect3DDevice9::ShadePixel(uint32_t texel, uint32_t diffuse, uint32_t dst) const {
    const uint32_t factor = m_RenderStates[D3DRS_TEXTUREFACTOR];
    auto arg = [&](DWORD sel) {
        switch (sel & 0x0F) {
            case D3DTA_TEXTURE:
                return texel;
            case D3DTA_TFACTOR:
                return factor;
            default:
                return diffuse;  // D3DTA_DIFFUSE, and D3DTA_CURRENT at stage 0
        }
    };
    const DWORD* stage = m_StageStates[0];
    const uint32_t blendAlpha = factor >> 24;
    // A disabled COLOROP passes the whole diffuse colour on, and ALPHAOP is then not consulted
    // either.
    uint32_t out = diffuse;
    if (stage[D3DTSS_COLOROP] != D3DTOP_DISABLE) {
        uint32_t a1 = arg(stage[D3DTSS_COLORARG1]), a2 = arg(stage[D3DTSS_COLORARG2]);
        uint32_t rgb = 0;
        for (int shift = 0; shift < 24; shift += 8)
            rgb |= ApplyOp(stage[D3DTSS_COLOROP], Channel(a1, shift), Channel(a2, shift), blendAlpha)
                   << shift;
        uint32_t alpha = diffuse >> 24;
        if (stage[D3DTSS_ALPHAOP] != D3DTOP_DISABLE)
            alpha = ApplyOp(stage[D3DTSS_ALPHAOP], arg(stage[D3DTSS_ALPHAARG1]) >> 24,
                            arg(stage[D3DTSS_ALPHAARG2]) >> 24, blendAlpha);
        out = alpha << 24 | rgb;
    }
    if (!m_RenderStates[D3DRS_ALPHABLENDENABLE]) return out;
    // The factors follow the alpha that stage 0 produced, not the texel's own.
    const uint32_t sa = out >> 24;
    const uint32_t f = BlendFactor(m_RenderStates[D3DRS_SRCBLEND], sa);
    const uint32_t g = BlendFactor(m_RenderStates[D3DRS_DESTBLEND], sa);
    uint32_t blended = 0;
    // Alpha is blended like the colours. With sa = 128 and the standard factors, 200 over 100
    // gives (25600 + 12700 + 127) / 255 = 150. The clamp serves factor pairs summing above 255,
    // such as 255 and 255.
    for (int shift = 0; shift < 32; shift += 8)
        blended |= std::min<uint32_t>((Channel(out, shift) * f + Channel(dst, shift) * g + 127) / 255, 255)
                   << shift;
    return blended;
}

// Tabulates ShadePixel's arithmetic, so both must change together. TablesFor reuses the result
// under a key of the states read here; a further state read here must join that key, or stale
// tables would be used.
void QuadStageTablesOf(const DWORD* stage, const DWORD* renderStates, uint32_t diffuse, cQuadStageTables& t) {
    const uint32_t factor = renderStates[D3DRS_TEXTUREFACTOR], blendAlpha = factor >> 24;
    // One argument's channel at shift for a texel whose channels are all v.
    auto arg = [&](DWORD sel, uint32_t v, int shift) {
        switch (sel & 0x0F) {
            case D3DTA_TEXTURE:
                return v;
            case D3DTA_TFACTOR:
                return Channel(factor, shift);
            default:
                return Channel(diffuse, shift);
        }
    };
    // v plays two parts: a texel channel when indexing Stage, and stage 0's output alpha when
    // indexing the factor tables.
    for (uint32_t v = 0; v < 256; ++v) {
        // Starting from diffuse covers the disabled operations, whose channels are not overwritten
        // below.
        for (int k = 0; k < 4; ++k) t.Stage[k][v] = static_cast<uint8_t>(Channel(diffuse, 8 * k));
        if (stage[D3DTSS_COLOROP] != D3DTOP_DISABLE) {
            for (int k = 0; k < 3; ++k)
                t.Stage[k][v] = static_cast<uint8_t>(
                    ApplyOp(stage[D3DTSS_COLOROP], arg(stage[D3DTSS_COLORARG1], v, 8 * k),
                            arg(stage[D3DTSS_COLORARG2], v, 8 * k), blendAlpha));
            if (stage[D3DTSS_ALPHAOP] != D3DTOP_DISABLE)
                t.Stage[3][v] =
                    static_cast<uint8_t>(ApplyOp(stage[D3DTSS_ALPHAOP], arg(stage[D3DTSS_ALPHAARG1], v, 24),
                                                 arg(stage[D3DTSS_ALPHAARG2], v, 24), blendAlpha));
        }
        t.SrcFactor[v] = static_cast<uint16_t>(BlendFactor(renderStates[D3DRS_SRCBLEND], v));
        t.DestFactor[v] = static_cast<uint16_t>(BlendFactor(renderStates[D3DRS_DESTBLEND], v));
    }
    t.bBlend = renderStates[D3DRS_ALPHABLENDENABLE] != 0;
}
