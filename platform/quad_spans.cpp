// platform/quad_spans.cpp
#include "platform/quad_spans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/pixel_access.h"

namespace {

std::atomic<bool> s_bEnabled{true};
constexpr double kTexelBias = 1.0 / 4096.0;

// What the blend factors allow: an opaque output replacing the pixel, a clear one
// leaving it, and both factors together at most 255, so two channels can share one
// 32-bit product without a carry and need no clamp.
// bTexelFree: stage 0 gives the same output whatever the texel (fills).
struct cBlendShortcuts {
    bool bOpaqueReplaces = false, bClearKeeps = false, bPacked = false, bTexelFree = false;
};

cBlendShortcuts ShortcutsOf(const cQuadStageTables& t) {
    cBlendShortcuts s;
    s.bOpaqueReplaces = t.SrcFactor[255] == 255 && t.DestFactor[255] == 0;
    s.bClearKeeps = t.SrcFactor[0] == 0 && t.DestFactor[0] == 255;
    s.bPacked = true;
    for (int a = 0; a < 256; ++a) s.bPacked = s.bPacked && t.SrcFactor[a] + t.DestFactor[a] <= 255;
    s.bTexelFree = true;
    for (int k = 0; k < 4; ++k)
        for (int v = 0; v < 256; ++v) s.bTexelFree = s.bTexelFree && t.Stage[k][v] == t.Stage[k][0];
    return s;
}

// Stage 0 of one texel, as A8R8G8B8.
[[gnu::always_inline]] inline uint32_t StageOut(const cQuadStageTables& t, uint32_t texel) {
    return t.Stage[0][texel & 0xFF] | uint32_t{t.Stage[1][(texel >> 8) & 0xFF]} << 8 |
           uint32_t{t.Stage[2][(texel >> 16) & 0xFF]} << 16 | uint32_t{t.Stage[3][texel >> 24]} << 24;
}

// The blend of a stage output over one pixel, both as A8R8G8B8.
[[gnu::always_inline]] inline uint32_t BlendOut(const cQuadStageTables& t, const cBlendShortcuts& k,
                                                uint32_t out, uint32_t dst) {
    const uint32_t sa = out >> 24, f = t.SrcFactor[sa], g = t.DestFactor[sa];
    if (k.bPacked) {
        // Each 16-bit lane's (v + 127) / 255 as (v + 1 + (v >> 8)) >> 8, exact to 65535.
        uint32_t rb = (out & 0xFF00FF) * f + (dst & 0xFF00FF) * g + 0x7F007F;
        uint32_t ag = ((out >> 8) & 0xFF00FF) * f + ((dst >> 8) & 0xFF00FF) * g + 0x7F007F;
        rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
        ag = ((ag + 0x10001 + ((ag >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
        return rb | ag << 8;
    }
    uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
        blended |=
            std::min<uint32_t>((((out >> shift) & 0xFF) * f + ((dst >> shift) & 0xFF) * g + 127) / 255, 255)
            << shift;
    return blended;
}

// Stage 0 and the blend of one texel over pixel x of a target row. The pixel is read
// only when the blend needs it: (v * 255 + 127) / 255 is v, so an opaque output is
// itself and a clear one the pixel.
template <eFastLayout D>
[[gnu::always_inline]] inline void ShadeInto(const cQuadStageTables& t, const cBlendShortcuts& k,
                                             const cPixelBuffer& target, uint8_t* row, int x,
                                             uint32_t texel) {
    const uint32_t out = StageOut(t, texel);
    if (t.bBlend) {
        const uint32_t sa = out >> 24;
        if (sa == 0 && k.bClearKeeps) return;
        if (sa != 255 || !k.bOpaqueReplaces) {
            WriteRowArgb<D>(target, row, x, BlendOut(t, k, out, ReadRowArgb<D>(target, row, x)));
            return;
        }
    }
    WriteRowArgb<D>(target, row, x, out);
}

// Calls f with the layout kinds of the texels and the target as template arguments:
// the layouts the device uses are read and written in place, others through the
// general conversions (eFastLayout::None).
template <class F>
void WithLayouts(const cPixelBuffer* texels, const cPixelBuffer& target, F f) {
    using K = eFastLayout;
    const K t = texels ? FastLayoutOf(texels->Layout()) : K::None;
    auto withTarget = [&](auto tk) {
        switch (FastLayoutOf(target.Layout())) {
            case K::A8R8G8B8:
                return f(tk, std::integral_constant<K, K::A8R8G8B8>{});
            case K::X8R8G8B8:
                return f(tk, std::integral_constant<K, K::X8R8G8B8>{});
            case K::A1R5G5B5:
                return f(tk, std::integral_constant<K, K::A1R5G5B5>{});
            case K::X1R5G5B5:
                return f(tk, std::integral_constant<K, K::X1R5G5B5>{});
            case K::R5G6B5:
                return f(tk, std::integral_constant<K, K::R5G6B5>{});
            default:
                return f(tk, std::integral_constant<K, K::None>{});
        }
    };
    if (t == K::A8R8G8B8)
        withTarget(std::integral_constant<K, K::A8R8G8B8>{});
    else if (t == K::A1R5G5B5)
        withTarget(std::integral_constant<K, K::A1R5G5B5>{});
    else
        withTarget(std::integral_constant<K, K::None>{});
}

// The tables of the last draw, made again only when a state they come from changes.
struct cTableCache {
    DWORD Key[11] = {};
    bool bValid = false;
    cQuadStageTables Tables;
    cBlendShortcuts Shortcuts;
};

const cTableCache& TablesFor(const cQuadSpanDraw& draw, uint32_t diffuse) {
    static thread_local cTableCache s_Cache;
    const DWORD* st = draw.pStageStates;
    const DWORD* rs = draw.pRenderStates;
    const DWORD key[11] = {st[D3DTSS_COLOROP],
                           st[D3DTSS_COLORARG1],
                           st[D3DTSS_COLORARG2],
                           st[D3DTSS_ALPHAOP],
                           st[D3DTSS_ALPHAARG1],
                           st[D3DTSS_ALPHAARG2],
                           rs[D3DRS_TEXTUREFACTOR],
                           rs[D3DRS_ALPHABLENDENABLE],
                           rs[D3DRS_SRCBLEND],
                           rs[D3DRS_DESTBLEND],
                           diffuse};
    if (!s_Cache.bValid || !std::equal(key, key + 11, s_Cache.Key)) {
        QuadStageTablesOf(st, rs, diffuse, s_Cache.Tables);
        s_Cache.Shortcuts = ShortcutsOf(s_Cache.Tables);
        std::copy(key, key + 11, s_Cache.Key);
        s_Cache.bValid = true;
    }
    return s_Cache;
}

// floor for values well inside the int range (texture coordinates are bounded so).
inline int FloorToInt(double s) {
    const int i = static_cast<int>(s);
    return i > s ? i - 1 : i;
}

int WrapOrClamp(int t, int size, DWORD mode) {
    if (t >= 0 && t < size) return t;
    if (mode == D3DTADDRESS_CLAMP) return std::clamp(t, 0, size - 1);
    const int m = t % size;
    return m < 0 ? m + size : m;
}

// An edge from p to q as the general triangle walk evaluates it.
struct cEdge {
    double px, py, dx, dy;
    bool bInclusive;
    double At(double x, double y) const { return dx * (y - py) - dy * (x - px); }
    bool Inside(double x, double y) const {
        const double w = At(x, y);
        return w > 0 || (w == 0 && bInclusive);
    }
};

cEdge MakeEdge(const cQuadVertex* p, const cQuadVertex* q) {
    cEdge e{p->x, p->y, double(q->x) - p->x, double(q->y) - p->y, false};
    const double nx = -e.dy, ny = e.dx;
    e.bInclusive = nx > 0 || (nx == 0 && ny > 0);
    return e;
}

// Narrows [lo, hi] on row y to the columns inside the edge. Along a row the edge's
// value moves one way only, so the inside columns are one run; found by bisection
// with the very test of the general walk.
void NarrowToEdge(const cEdge& e, int y, int& lo, int& hi) {
    if (lo > hi) return;
    const bool loIn = e.Inside(lo, y), hiIn = e.Inside(hi, y);
    if (loIn && hiIn) return;
    if (!loIn && !hiIn) {
        hi = lo - 1;
        return;
    }
    // The boundary lies between an inside and an outside column.
    int in = loIn ? lo : hi, out = loIn ? hi : lo;
    while (std::abs(out - in) > 1) {
        const int mid = in + (out - in) / 2;
        (e.Inside(mid, y) ? in : out) = mid;
    }
    if (loIn)
        hi = in;
    else
        lo = in;
}

}  // namespace

cTriangleBox TriangleBox(const cQuadVertex& a, const cQuadVertex& b, const cQuadVertex& c,
                         const cPixelBuffer& target) {
    const double minX = std::min({double(a.x), double(b.x), double(c.x)});
    const double maxX = std::max({double(a.x), double(b.x), double(c.x)});
    const double minY = std::min({double(a.y), double(b.y), double(c.y)});
    const double maxY = std::max({double(a.y), double(b.y), double(c.y)});
    return {static_cast<int>(std::max(std::ceil(minX), 0.0)),
            static_cast<int>(std::max(std::ceil(minY), 0.0)),
            static_cast<int>(std::min(std::floor(maxX), double(target.Width() - 1))),
            static_cast<int>(std::min(std::floor(maxY), double(target.Height() - 1)))};
}

void SetQuadSpansEnabled(bool bEnabled) {
    s_bEnabled = bEnabled;
}

bool QuadSpansEnabled() {
    return s_bEnabled;
}

bool DrawTriangleSpans(const cQuadSpanDraw& draw, const cQuadVertex& a0, const cQuadVertex& b0,
                       const cQuadVertex& c0) {
    if (!s_bEnabled || draw.pTarget->Layout().IsIndexed()) return false;
    const cQuadVertex* a = &a0;
    const cQuadVertex* b = &b0;
    const cQuadVertex* c = &c0;
    double area =
        (double(b->x) - a->x) * (double(c->y) - a->y) - (double(b->y) - a->y) * (double(c->x) - a->x);
    // Slivers and far-out coordinates stay with the general walk: there the error of a
    // step could not be bounded well.
    if (!(std::fabs(area) >= 1.0)) return false;
    double reach = 0, texReach = 0;
    for (const cQuadVertex* p : {a, b, c}) {
        reach = std::max({reach, std::fabs(double(p->x)), std::fabs(double(p->y))});
        texReach = std::max({texReach, std::fabs(double(p->u)), std::fabs(double(p->v))});
    }
    cPixelBuffer& target = *draw.pTarget;
    reach = std::max({reach, double(target.Width()), double(target.Height())});
    if (reach > 65536 || texReach > 65536) return false;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    // Plain names, not a structured binding: the row loop's lambda takes them.
    const cTriangleBox box = TriangleBox(*a, *b, *c, target);
    const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    if (x0 > x1 || y0 > y1) return true;

    const cEdge ea = MakeEdge(b, c), eb = MakeEdge(c, a), ec = MakeEdge(a, b);
    const cPixelBuffer* texels = draw.pTexels;
    const int tw = texels ? texels->Width() : 1, th = texels ? texels->Height() : 1;
    // The general formula of the texture coordinates at a pixel centre.
    auto exact = [&](double x, double y, double& u, double& v) {
        const double la = ea.At(x, y) / area, lb = eb.At(x, y) / area, lc = ec.At(x, y) / area;
        u = la * a->u + lb * b->u + lc * c->u;
        v = la * a->v + lb * b->v + lc * c->v;
    };
    // Per column the coordinates change by these steps. The general formula and the
    // steps each stray from the true value by less than a few units of rounding of
    // the edge values (at most reach^2) over the area; within eps of a texel edge the
    // general formula decides.
    const double dudx = (-ea.dy * a->u - eb.dy * b->u - ec.dy * c->u) / area;
    const double dvdx = (-ea.dy * a->v - eb.dy * b->v - ec.dy * c->v) / area;
    const double rounding =
        64.0 * reach * reach * 0x1p-52 / area * (1.0 + texReach) + 64.0 * 0x1p-52 * texReach;
    const double epsU = std::max(1e-9, rounding * tw * 16), epsV = std::max(1e-9, rounding * th * 16);
    if (epsU > 1e-3 || epsV > 1e-3) return false;

    const cTableCache& cache = TablesFor(draw, a->diffuse);
    const DWORD addressU = draw.dwAddressU, addressV = draw.dwAddressV;
    WithLayouts(texels, target, [&](auto texelKind, auto targetKind) {
        constexpr eFastLayout T = decltype(texelKind)::value, D = decltype(targetKind)::value;
        for (int y = y0; y <= y1; ++y) {
            uint8_t* row = target.Row(y);
            int lo = x0, hi = x1;
            NarrowToEdge(ea, y, lo, hi);
            NarrowToEdge(eb, y, lo, hi);
            NarrowToEdge(ec, y, lo, hi);
            if (lo > hi) continue;
            double u0, v0;
            exact(lo, y, u0, v0);
            for (int x = lo; x <= hi; ++x) {
                uint32_t texel = 0xFFFFFFFFu;
                if (texels) {
                    const double su = (u0 + (x - lo) * dudx) * tw + kTexelBias;
                    const double sv = (v0 + (x - lo) * dvdx) * th + kTexelBias;
                    int tx = FloorToInt(su), ty = FloorToInt(sv);
                    const double fu = su - tx, fv = sv - ty;
                    if (fu < epsU || fu > 1 - epsU || fv < epsV || fv > 1 - epsV) {
                        double u, v;
                        exact(x, y, u, v);
                        tx = static_cast<int>(std::floor(u * tw + kTexelBias));
                        ty = static_cast<int>(std::floor(v * th + kTexelBias));
                    }
                    const int ty2 = WrapOrClamp(ty, th, addressV);
                    texel = ReadRowArgb<T>(*texels, texels->Row(ty2), WrapOrClamp(tx, tw, addressU));
                }
                ShadeInto<D>(cache.Tables, cache.Shortcuts, target, row, x, texel);
            }
        }
    });
    return true;
}

bool ShadeRectangleSpans(const cQuadSpanDraw& draw, const int* columns, const int* rows, int x0, int x1,
                         int y0, int y1, uint32_t diffuse) {
    if (!s_bEnabled || draw.pTarget->Layout().IsIndexed()) return false;
    const cTableCache& cache = TablesFor(draw, diffuse);
    cPixelBuffer& target = *draw.pTarget;
    const cPixelBuffer* texels = cache.Shortcuts.bTexelFree ? nullptr : draw.pTexels;
    if (!texels) {
        // One colour for every pixel: a fill where it replaces them.
        const uint32_t out = StageOut(cache.Tables, 0xFFFFFFFFu);
        const uint32_t sa = out >> 24;
        if (!cache.Tables.bBlend || (sa == 255 && cache.Shortcuts.bOpaqueReplaces)) {
            target.Fill(x0, y0, x1, y1, ArgbToLayout(target.Layout(), out));
            return true;
        }
        if (sa == 0 && cache.Shortcuts.bClearKeeps) return true;
    }
    WithLayouts(texels, target, [&](auto texelKind, auto targetKind) {
        constexpr eFastLayout T = decltype(texelKind)::value, D = decltype(targetKind)::value;
        const cQuadStageTables& tables = cache.Tables;
        const cBlendShortcuts& shortcuts = cache.Shortcuts;
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = target.Row(y);
            if (!texels) {
                for (int x = x0; x < x1; ++x) ShadeInto<D>(tables, shortcuts, target, row, x, 0xFFFFFFFFu);
                continue;
            }
            const uint8_t* texelRow = texels->Row(rows[y - y0]);
            const int* column = columns - x0;
            for (int x = x0; x < x1; ++x)
                ShadeInto<D>(tables, shortcuts, target, row, x, ReadRowArgb<T>(*texels, texelRow, column[x]));
        }
    });
    return true;
}
