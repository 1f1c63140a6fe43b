// platform/quad_spans.cpp
#include "platform/quad_spans.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<bool> s_bEnabled{true};
constexpr double kTexelBias = 1.0 / 4096.0;

// The tables of the last draw, made again only when a state they come from changes.
struct cTableCache {
    DWORD Key[11] = {};
    bool bValid = false;
    cQuadStageTables Tables;
};

const cQuadStageTables& TablesFor(const cQuadSpanDraw& draw, uint32_t diffuse) {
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
        std::copy(key, key + 11, s_Cache.Key);
        s_Cache.bValid = true;
    }
    return s_Cache.Tables;
}

// Stage 0 and the blend of one texel over one pixel, both as A8R8G8B8.
inline uint32_t Shade(const cQuadStageTables& t, uint32_t texel, uint32_t dst) {
    const uint32_t out = t.Stage[0][texel & 0xFF] | uint32_t{t.Stage[1][(texel >> 8) & 0xFF]} << 8 |
                         uint32_t{t.Stage[2][(texel >> 16) & 0xFF]} << 16 |
                         uint32_t{t.Stage[3][texel >> 24]} << 24;
    if (!t.bBlend) return out;
    const uint32_t sa = out >> 24, f = t.SrcFactor[sa], g = t.DestFactor[sa];
    uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
        blended |=
            std::min<uint32_t>((((out >> shift) & 0xFF) * f + ((dst >> shift) & 0xFF) * g + 127) / 255, 255)
            << shift;
    return blended;
}

int WrapOrClamp(int t, int size, DWORD mode) {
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
    const double minX = std::min({double(a->x), double(b->x), double(c->x)});
    const double maxX = std::max({double(a->x), double(b->x), double(c->x)});
    const double minY = std::min({double(a->y), double(b->y), double(c->y)});
    const double maxY = std::max({double(a->y), double(b->y), double(c->y)});
    const int x0 = static_cast<int>(std::max(std::ceil(minX), 0.0));
    const int y0 = static_cast<int>(std::max(std::ceil(minY), 0.0));
    const int x1 = static_cast<int>(std::min(std::floor(maxX), double(target.Width() - 1)));
    const int y1 = static_cast<int>(std::min(std::floor(maxY), double(target.Height() - 1)));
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

    const cQuadStageTables& tables = TablesFor(draw, a->diffuse);
    const cPixelLayout& layout = target.Layout();
    const cPixelLayout texLayout = texels ? texels->Layout() : cPixelLayout{};
    auto index = [](double t, int size, double eps, bool& nearEdge) {
        const double s = t * size + kTexelBias, f = std::floor(s);
        nearEdge = s - f < eps || s - f > 1 - eps;
        return static_cast<int>(f);
    };
    for (int y = y0; y <= y1; ++y) {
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
                double u = u0 + (x - lo) * dudx, v = v0 + (x - lo) * dvdx;
                bool nearU = false, nearV = false;
                int tx = index(u, tw, epsU, nearU), ty = index(v, th, epsV, nearV);
                if (nearU || nearV) {
                    exact(x, y, u, v);
                    tx = static_cast<int>(std::floor(u * tw + kTexelBias));
                    ty = static_cast<int>(std::floor(v * th + kTexelBias));
                }
                tx = WrapOrClamp(tx, tw, draw.dwAddressU);
                ty = WrapOrClamp(ty, th, draw.dwAddressV);
                texel = LayoutToArgb(texLayout, texels->Get(tx, ty));
            }
            const uint32_t dst = tables.bBlend ? LayoutToArgb(layout, target.Get(x, y)) : 0;
            target.Set(x, y, ArgbToLayout(layout, Shade(tables, texel, dst)));
        }
    }
    return true;
}

bool ShadeRectangleSpans(const cQuadSpanDraw& draw, const int* columns, const int* rows, int x0, int x1,
                         int y0, int y1, uint32_t diffuse) {
    if (!s_bEnabled || draw.pTarget->Layout().IsIndexed()) return false;
    const cQuadStageTables& tables = TablesFor(draw, diffuse);
    cPixelBuffer& target = *draw.pTarget;
    const cPixelBuffer* texels = draw.pTexels;
    const cPixelLayout& layout = target.Layout();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t texel =
                texels ? LayoutToArgb(texels->Layout(), texels->Get(columns[x - x0], rows[y - y0]))
                       : 0xFFFFFFFFu;
            const uint32_t dst = tables.bBlend ? LayoutToArgb(layout, target.Get(x, y)) : 0;
            target.Set(x, y, ArgbToLayout(layout, Shade(tables, texel, dst)));
        }
    return true;
}
