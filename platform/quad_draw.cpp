// platform/quad_draw.cpp
// Drawing the vertices: primitives fetched from the stream, upright rectangles a row at
// a time, other triangles pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/alpha_runs.h"
#include "platform/pixel_access.h"
#include "platform/quad_device.h"
#include "platform/quad_shading.h"
#include "platform/quad_spans.h"
#include "platform/texel_runs.h"

namespace {

// An upright rectangle of the target with the texel column and row of each of its
// columns and rows.
struct cTexelRect {
    cPixelBuffer& target;
    const cPixelBuffer& texels;
    const int* columns;
    const int* rows;
    int x0, x1, y0, y1;
    bool opaque, blends;
    // The texture's runs of opaque and blended texels, or nullptr.
    const cAlphaRuns* alphaRuns;
    bool contiguous;  // the columns' texels lie side by side
};

template <eFastLayout T, eFastLayout D>
void CopyTexelRowsOf(const cTexelRect& r) {
    cPixelBuffer& target = r.target;
    const cPixelBuffer& texels = r.texels;
    const int *columns = r.columns, *rows = r.rows;
    const int x0 = r.x0, x1 = r.x1, y0 = r.y0, y1 = r.y1;
    const bool opaque = r.opaque, blends = r.blends;
    const uint32_t force = opaque ? 0xFF000000u : 0;
    // 32-bit texels side by side (no stretching, no wrap) blend as whole runs.
    const bool runs = T == eFastLayout::A8R8G8B8 &&
                      (D == eFastLayout::A8R8G8B8 || D == eFastLayout::X8R8G8B8) && blends && r.contiguous;
    // So do 1-bit alpha texels side by side onto 16-bit pixels.
    constexpr bool bRuns16 =
        T == eFastLayout::A1R5G5B5 &&
        (D == eFastLayout::A1R5G5B5 || D == eFastLayout::X1R5G5B5 || D == eFastLayout::R5G6B5);
    const bool runs16 = bRuns16 && r.contiguous;
    if (runs && r.alphaRuns && !opaque) {
        // Texels that pass through, opaque and clear ones around the others, go as the
        // texture's runs: opaque ones copied, clear ones never read.
        r.alphaRuns->DrawRows(target.Row(y0) + static_cast<size_t>(x0) * 4, target.Pitch(), texels, rows,
                              y1 - y0, columns[0], x1 - x0, D == eFastLayout::X8R8G8B8);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* dstRow = target.Row(y);
        const uint8_t* texelRow = texels.Row(rows[y - y0]);
        if (runs16) {
            constexpr eRun16Target kTarget = D == eFastLayout::A1R5G5B5   ? eRun16Target::A1R5G5B5
                                             : D == eFastLayout::X1R5G5B5 ? eRun16Target::X1R5G5B5
                                                                          : eRun16Target::R5G6B5;
            CopyA1R5G5B5Run(dstRow + static_cast<size_t>(x0) * 2,
                            texelRow + static_cast<size_t>(columns[0]) * 2, x1 - x0, kTarget, opaque, blends);
            continue;
        }
        if (!blends) {
            for (int x = x0; x < x1; ++x)
                WriteArgb<D>(dstRow, x, ReadArgb<T>(texelRow, columns[x - x0]) | force);
            continue;
        }
        if (runs) {
            BlendTexelRun(reinterpret_cast<uint32_t*>(dstRow) + x0,
                          reinterpret_cast<const uint32_t*>(texelRow) + columns[0], x1 - x0, force,
                          D == eFastLayout::X8R8G8B8);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const uint32_t t = ReadArgb<T>(texelRow, columns[x - x0]) | force;
            const uint32_t sa = t >> 24;
            // Most texels are opaque or clear: those skip the blend.
            if (sa == 255) {
                WriteArgb<D>(dstRow, x, t);
                continue;
            }
            if (sa == 0) continue;
            WriteArgb<D>(dstRow, x, BlendTexelOver(t, ReadArgb<D>(dstRow, x)));
        }
    }
}

template <eFastLayout T>
bool CopyTexelRowsTo(const cTexelRect& r) {
    switch (FastLayoutOf(r.target.Layout())) {
        case eFastLayout::A8R8G8B8:
            CopyTexelRowsOf<T, eFastLayout::A8R8G8B8>(r);
            return true;
        case eFastLayout::X8R8G8B8:
            CopyTexelRowsOf<T, eFastLayout::X8R8G8B8>(r);
            return true;
        case eFastLayout::A1R5G5B5:
            CopyTexelRowsOf<T, eFastLayout::A1R5G5B5>(r);
            return true;
        case eFastLayout::X1R5G5B5:
            CopyTexelRowsOf<T, eFastLayout::X1R5G5B5>(r);
            return true;
        case eFastLayout::R5G6B5:
            CopyTexelRowsOf<T, eFastLayout::R5G6B5>(r);
            return true;
        default:
            return false;
    }
}

// False when a layout has no fast path (the caller then shades pixel by pixel).
bool CopyTexelRows(const cTexelRect& r) {
    switch (FastLayoutOf(r.texels.Layout())) {
        case eFastLayout::A8R8G8B8:
            return CopyTexelRowsTo<eFastLayout::A8R8G8B8>(r);
        case eFastLayout::A1R5G5B5:
            return CopyTexelRowsTo<eFastLayout::A1R5G5B5>(r);
        default:
            return false;
    }
}

// The texel of each pixel along one side of an upright rectangle, from the side's
// ends p0, p1 (positions) and t0, t1 (texture coordinates): pixel i of first..last
// takes t0 + (i - p0) * (t1 - t0) / (p1 - p0). Where p0 lies on a whole or half pixel
// (every quad the library draws), i - p0 is first - p0 plus a whole number, exactly,
// so rectangles that differ only by a shift share their indices: the last are kept.
struct cTexelSpan {
    double dT0 = 0, dT1 = 0, dSpan = 0, dOffset = 0;
    int nCount = -1, nSize = 0;
    DWORD dwAddress = 0;
    std::vector<int> Indices;
    bool bContiguous = false;  // each index is the one before plus 1

    const std::vector<int>& Of(float p0, float p1, float t0, float t1, int first, int last, int size,
                               DWORD address) {
        const double span = double(p1) - p0, offset = first - double(p0);
        const bool shiftable = std::fabs(p0) < 16777216.0f && p0 * 2 == std::floor(p0 * 2);
        if (shiftable && nCount == last - first && dT0 == t0 && dT1 == t1 && dSpan == span &&
            dOffset == offset && nSize == size && dwAddress == address)
            return Indices;
        Indices.resize(last - first);
        for (int i = first; i < last; ++i)
            Indices[i - first] =
                TexelIndexOf(t0 + (i - double(p0)) * (double(t1) - t0) / span, size, address);
        bContiguous = true;
        for (size_t i = 1; i < Indices.size() && bContiguous; ++i)
            bContiguous = Indices[i] == Indices[i - 1] + 1;
        nCount = shiftable ? last - first : -1;
        dT0 = t0, dT1 = t1, dSpan = span, dOffset = offset, nSize = size, dwAddress = address;
        return Indices;
    }
};

UINT VerticesFor(D3DPRIMITIVETYPE type, UINT count) {
    if (type == D3DPT_TRIANGLESTRIP) return count + 2;
    if (type == D3DPT_TRIANGLELIST) return count * 3;
    return 0;
}

bool FetchVertex(const std::vector<uint8_t>& bytes, uint64_t at, cQuadVertex& v) {
    if (at + sizeof(cQuadVertex) > bytes.size()) return false;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return true;
}

}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    UINT n = VerticesFor(type, primitiveCount);
    if (!n || !m_pStream || m_nStreamStride < sizeof(cQuadVertex)) return D3DERR_INVALIDCALL;
    std::vector<cQuadVertex>& vertices = m_Vertices;  // kept from draw to draw: no allocation
    vertices.resize(n);
    for (UINT i = 0; i < n; ++i) {
        uint64_t at = m_nStreamOffset + uint64_t{startVertex + i} * m_nStreamStride;
        if (!FetchVertex(m_pStream->m_Bytes, at, vertices[i])) return D3DERR_INVALIDCALL;
    }
    return DrawSequence(type, primitiveCount, vertices);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT, UINT,
                                               UINT startIndex, UINT primitiveCount) {
    UINT n = VerticesFor(type, primitiveCount);
    if (!n || !m_pStream || !m_pIndices || m_nStreamStride < sizeof(cQuadVertex)) return D3DERR_INVALIDCALL;
    std::vector<cQuadVertex>& vertices = m_Vertices;  // kept from draw to draw: no allocation
    vertices.resize(n);
    const auto& indices = m_pIndices->m_Bytes;
    for (UINT i = 0; i < n; ++i) {
        uint64_t ia = (uint64_t{startIndex} + i) * 2;
        if (ia + 2 > indices.size()) return D3DERR_INVALIDCALL;
        int64_t vertex = int64_t{baseVertex} + (indices[ia] | indices[ia + 1] << 8);
        if (vertex < 0) return D3DERR_INVALIDCALL;
        uint64_t at = m_nStreamOffset + static_cast<uint64_t>(vertex) * m_nStreamStride;
        if (!FetchVertex(m_pStream->m_Bytes, at, vertices[i])) return D3DERR_INVALIDCALL;
    }
    return DrawSequence(type, primitiveCount, vertices);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data,
                                          UINT stride) {
    UINT n = VerticesFor(type, primitiveCount);
    if (!n || !data || stride < sizeof(cQuadVertex)) return D3DERR_INVALIDCALL;
    std::vector<cQuadVertex>& vertices = m_Vertices;  // kept from draw to draw: no allocation
    vertices.resize(n);
    for (UINT i = 0; i < n; ++i)
        std::memcpy(&vertices[i], static_cast<const uint8_t*>(data) + size_t{i} * stride,
                    sizeof(cQuadVertex));
    return DrawSequence(type, primitiveCount, vertices);
}

HRESULT IDirect3DDevice9::DrawSequence(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                       const std::vector<cQuadVertex>& v) {
    if (m_dwFVF != (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) || !m_pRenderTarget)
        return D3DERR_INVALIDCALL;
    if (Lost()) return D3D_OK;
    m_pRenderTarget->DropAlphaRuns();
    if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2 && DrawRectangle(v[0], v[1], v[2], v[3]))
        return D3D_OK;
    for (UINT i = 0; i < primitiveCount; ++i) {
        if (type == D3DPT_TRIANGLESTRIP)
            DrawTriangle(v[i], v[i + 1], v[i + 2]);
        else
            DrawTriangle(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    }
    return D3D_OK;
}

// A strip of four vertices that is an upright rectangle with one colour and texture
// coordinates running along its sides covers the same pixels as its two triangles and
// samples the same texels; drawn here a row at a time with the texels of each column
// and row found once.
bool IDirect3DDevice9::DrawRectangle(const cQuadVertex& a, const cQuadVertex& b, const cQuadVertex& c,
                                     const cQuadVertex& d) {
    if (a.x != b.x || c.x != d.x || a.y != c.y || b.y != d.y || a.u != b.u || c.u != d.u || a.v != c.v ||
        b.v != d.v || a.diffuse != b.diffuse || a.diffuse != c.diffuse || a.diffuse != d.diffuse)
        return false;
    if (!(a.x != c.x) || !(a.y != b.y)) return true;  // empty (or NaN): nothing to draw
    cPixelBuffer& target = m_pRenderTarget->m_Pixels;
    const double xa = std::min(a.x, c.x), xb = std::max(a.x, c.x);
    const double ya = std::min(a.y, b.y), yb = std::max(a.y, b.y);
    // Centres on the left or top edge belong to the rectangle, those on the right or
    // bottom edge do not.
    const int x0 = static_cast<int>(std::max(std::ceil(xa), 0.0));
    const int x1 = static_cast<int>(std::min(std::ceil(xb), double(target.Width())));
    const int y0 = static_cast<int>(std::max(std::ceil(ya), 0.0));
    const int y1 = static_cast<int>(std::min(std::ceil(yb), double(target.Height())));
    if (x0 >= x1 || y0 >= y1) return true;
    IDirect3DTexture9* texture = m_pTextures[0];
    const cPixelBuffer* texels = texture ? &texture->m_pLevel->m_Pixels : nullptr;
    static thread_local cTexelSpan s_Columns, s_Rows;
    static const std::vector<int> s_None;
    const std::vector<int>& columns = texels ? s_Columns.Of(a.x, c.x, a.u, c.u, x0, x1, texels->Width(),
                                                            m_SamplerStates[0][D3DSAMP_ADDRESSU])
                                             : s_None;
    const std::vector<int>& rows =
        texels ? s_Rows.Of(a.y, b.y, a.v, b.v, y0, y1, texels->Height(), m_SamplerStates[0][D3DSAMP_ADDRESSV])
               : s_None;
    const cPixelLayout& layout = target.Layout();
    const int copies = CopiesTexels(a.diffuse);
    const bool blends = m_RenderStates[D3DRS_ALPHABLENDENABLE] != 0;
    const cAlphaRuns* alphaRuns =
        texels && copies == kCopyTexels && blends && texture->m_pLevel != m_pRenderTarget
            ? texture->m_pLevel->AlphaRuns()
            : nullptr;
    if (texels && copies != kShadeAll &&
        CopyTexelRows({target, *texels, columns.data(), rows.data(), x0, x1, y0, y1, copies == kCopyOpaque,
                       blends, alphaRuns, s_Columns.bContiguous}))
        return true;
    const cQuadSpanDraw spans{&target,
                              texels,
                              m_SamplerStates[0][D3DSAMP_ADDRESSU],
                              m_SamplerStates[0][D3DSAMP_ADDRESSV],
                              m_StageStates[0],
                              m_RenderStates};
    if (copies == kShadeAll &&
        ShadeRectangleSpans(spans, columns.data(), rows.data(), x0, x1, y0, y1, a.diffuse))
        return true;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t texel = texels
                                 ? LayoutToArgb(texels->Layout(), texels->Get(columns[x - x0], rows[y - y0]))
                                 : 0xFFFFFFFFu;
            if (copies == kCopyOpaque) texel |= 0xFF000000u;
            // The stage passes texels unchanged: an opaque one replaces the pixel and a
            // clear one leaves it, exactly as the blend would.
            if (copies && (!blends || texel >> 24 == 255)) {
                target.Set(x, y, ArgbToLayout(layout, texel));
                continue;
            }
            if (copies && texel >> 24 == 0) continue;
            const uint32_t dst = LayoutToArgb(layout, target.Get(x, y));
            target.Set(x, y, ArgbToLayout(layout, ShadePixel(texel, a.diffuse, dst)));
        }
    }
    return true;
}

void IDirect3DDevice9::DrawTriangle(const cQuadVertex& a0, const cQuadVertex& b0, const cQuadVertex& c0) {
    if (a0.diffuse == b0.diffuse && a0.diffuse == c0.diffuse) {
        IDirect3DTexture9* texture = m_pTextures[0];
        const cQuadSpanDraw spans{&m_pRenderTarget->m_Pixels,
                                  texture ? &texture->m_pLevel->m_Pixels : nullptr,
                                  m_SamplerStates[0][D3DSAMP_ADDRESSU],
                                  m_SamplerStates[0][D3DSAMP_ADDRESSV],
                                  m_StageStates[0],
                                  m_RenderStates};
        if (DrawTriangleSpans(spans, a0, b0, c0)) return;
    }
    const cQuadVertex* a = &a0;
    const cQuadVertex* b = &b0;
    const cQuadVertex* c = &c0;
    double area =
        (double(b->x) - a->x) * (double(c->y) - a->y) - (double(b->y) - a->y) * (double(c->x) - a->x);
    if (!(std::fabs(area) > 0)) return;  // degenerate, or NaN coordinates
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    cPixelBuffer& target = m_pRenderTarget->m_Pixels;
    const auto [x0, y0, x1, y1] = TriangleBox(*a, *b, *c, target);
    if (x0 > x1 || y0 > y1) return;

    // Edge from p to q; the triangle lies on its positive side. A pixel centre exactly on
    // an edge belongs to the triangle when the edge is a left or a top edge.
    struct cEdge {
        double px, py, dx, dy;
        bool bInclusive;
        double At(double x, double y) const { return dx * (y - py) - dy * (x - px); }
    };
    auto makeEdge = [](const cQuadVertex* p, const cQuadVertex* q) {
        cEdge e{p->x, p->y, double(q->x) - p->x, double(q->y) - p->y, false};
        double nx = -e.dy, ny = e.dx;
        e.bInclusive = nx > 0 || (nx == 0 && ny > 0);
        return e;
    };
    const cEdge ea = makeEdge(b, c), eb = makeEdge(c, a), ec = makeEdge(a, b);
    auto inside = [](const cEdge& e, double w) { return w > 0 || (w == 0 && e.bInclusive); };
    const cPixelLayout& layout = target.Layout();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double wa = ea.At(x, y), wb = eb.At(x, y), wc = ec.At(x, y);
            if (!inside(ea, wa) || !inside(eb, wb) || !inside(ec, wc)) continue;
            const double la = wa / area, lb = wb / area, lc = wc / area;
            const double u = la * a->u + lb * b->u + lc * c->u;
            const double v = la * a->v + lb * b->v + lc * c->v;
            uint32_t diffuse = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                double ch = la * Channel(a->diffuse, shift) + lb * Channel(b->diffuse, shift) +
                            lc * Channel(c->diffuse, shift);
                diffuse |= static_cast<uint32_t>(std::clamp(std::floor(ch + 0.5), 0.0, 255.0)) << shift;
            }
            const uint32_t dst = LayoutToArgb(layout, target.Get(x, y));
            target.Set(x, y, ArgbToLayout(layout, ShadePixel(SampleTexel(u, v), diffuse, dst)));
        }
    }
}
