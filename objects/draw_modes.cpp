// objects/draw_modes.cpp
// The draw modes of the character effects. Each routine fixes only what it hands to
// the effect blits of the graphics library; several take another road for the
// DirectDraw back end than for Direct3D. A stretched character (scale k) is usually
// copied into a work surface first and drawn from its corner, its distances times k.
#include "objects/draw_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/database.h"
#include "content/effect_records.h"
#include "graphics/blit.h"
#include "graphics/blur_mosaic.h"
#include "graphics/circle.h"
#include "graphics/colour_blits.h"
#include "graphics/fill.h"
#include "graphics/lens_circle.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/rotation.h"
#include "graphics/strip_effects.h"
#include "objects/chara.h"
#include "objects/graphic_ref.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

namespace {

constexpr int kWork67 = 67;
constexpr int kWork68 = 68;
constexpr int kWork69 = 69;

// What every routine reads of the character, the params and the running effect.
struct cDrawContext {
    // Gathers the values once per draw. Without a record the parameters stay 0; without params the
    // multiplier stays 1 and nothing counts as stretched.
    cDrawContext(cChara* lpChara, DDSURFACEDATA* lpDst, const cDrawParams* lpParams)
        : c(*lpChara), dst(lpDst), p(lpParams) {
        const cChara& ch = c;
        x = ch.m_rcScreen[0];
        y = ch.m_rcScreen[1];
        w = ch.m_nWidth;
        h = ch.m_nHeight;
        k = ch.m_Def.m_chScale;
        v = ch.m_Effect.m_dValue;
        const cEffectParamRecord* rec = ch.m_Effect.m_lpRecord;
        if (rec) std::copy(std::begin(rec->m_anParam), std::end(rec->m_anParam), param);
        if (p) {
            m = p->nMultiplier;
            // A sub-size source already holds the cell enlarged by m, so it needs stretching only
            // when the scale differs: k = 2 with m = 2 is drawn directly, k = 3 with m = 2 is
            // stretched. Other sources are stretched at any scale above 1.
            bStretched = (p->bSubSize && k != m) || (!p->bSubSize && k > 1);
            state[0] = static_cast<int>(p->dwDiffuse);
            state[1] = static_cast<int>(p->dwColorOp);
        }
    }
    // The draw state for the state variants of the blits, or none.
    const int* State() const { return p && p->bState ? state : nullptr; }
    // The source rectangle of a stretched draw.
    int SrcW() const { return m * c.m_nBaseWidth; }
    int SrcH() const { return m * c.m_nBaseHeight; }
    int V() const { return DoubleToInt(v); }
    // Scales before converting to an integer, so the fraction of v counts: k = 3 and v = 1.5
    // convert 4.5 rather than three times a converted 1.5.
    int KV() const { return DoubleToInt(k * v); }

    cChara& c;
    DDSURFACEDATA* dst;
    const cDrawParams* p;
    int x = 0, y = 0, w = 0, h = 0, k = 1, m = 1;
    bool bStretched = false;
    double v = 0;
    int32_t param[5] = {};
    int state[2] = {};
};

// Sets the params' draw state around the effect blits that have no state variant.
class cStateScope {
public:
    // Does nothing unless the params ask for a draw state, so a routine can open the scope without
    // testing first.
    explicit cStateScope(const cDrawContext& d) : m_bOn(d.p && d.p->bState) {
        if (!m_bOn) return;
        DDSetDiffuse(d.p->dwDiffuse);
        DDSetColorOp(d.p->dwColorOp);
    }
    // Undoes the state when the block ends, so it does not reach later draws. Nothing saves an
    // earlier state: the values are reset, not restored.
    ~cStateScope() {
        if (!m_bOn) return;
        DDResetDiffuse();
        DDResetColorOp();
    }
    // A copy would reset the state a second time, possibly in the middle of another draw.
    cStateScope(const cStateScope&) = delete;
    cStateScope& operator=(const cStateScope&) = delete;

private:
    bool m_bOn;
};

// The common end of most routines. It runs whether or not the character was drawn, so an effect
// keeps its pace while bDraw is 0.
int Advance(cChara* lpChara, int bNoAdvance) {
    return bNoAdvance ? 0 : lpChara->m_Effect.Step();
}

// The blink of kinds 6 and 14: the toggle flips every p1 counts.
void CountBlink(cChara* lpChara, int bNoAdvance) {
    cCharaEffectInstance& e = lpChara->m_Effect;
    const int32_t nInterval = e.m_lpRecord ? e.m_lpRecord->m_anParam[1] : 0;
    // The test comes before the count. With an interval of 3 the phase reaches 3 after three calls
    // and the fourth flips the toggle and starts again. An interval of 0, or a missing record,
    // flips on every call, even when bNoAdvance is set.
    if (e.m_nPhase >= nInterval) {
        e.m_nPhase = 0;
        e.m_nToggle = !e.m_nToggle;
    }
    if (!bNoAdvance) ++e.m_nPhase;
}

// The stretched road scales straight from the chosen sheet, without a work surface; the other
// copies the cell of lpSurfA dot for dot. Both blits have a state variant, so no cStateScope is
// needed.
void DrawPlain(const cDrawContext& d) {
    const cDrawParams& p = *d.p;
    if (d.bStretched)
        DDBltState(d.dst, d.x, d.y, d.w, d.h, p.lpChosen, p.nSrcX, p.nSrcY, d.SrcW(), d.SrcH(), 1, d.State());
    else
        DDBltFastState(d.dst, d.x, d.y, d.w, d.h, p.lpSurfA, p.nSrcX, p.nSrcY, 1, d.State());
}

// Has nothing to advance, so it returns 0 and does not step the effect.
int Plain(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int, int bDraw) {
    if (bDraw) DrawPlain(cDrawContext(c, dst, p));
    return 0;
}

int Burst(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        // The pattern of most routines below: a stretched cell goes to the work surface at full
        // size, is read from (0, 0) and has its distances multiplied by k; otherwise the sheet is
        // read directly, with the state set around the blit.
        if (d.bStretched) {
            c->DrawFrameToWork(g_lpEffectWork, p);
            DDBltBurst(dst, d.x, d.y, d.w, d.h, g_lpEffectWork, 0, 0, d.KV(), 1);
        } else {
            const cStateScope scope(d);
            DDBltBurst(dst, d.x, d.y, d.w, d.h, p->lpSurfA, p->nSrcX, p->nSrcY, d.V(), 1);
        }
    }
    return Advance(c, bNoAdvance);
}

template <int Direction>
int Split(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        // The strips are a share of the height in both directions; a count of 0 from
        // the data splits nothing (a strip size of 0 is the plain blit).
        const int32_t nCount = d.param[3];
        // Rounding up keeps the strips within the count: a height of 50 in 4 strips gives 13 dots
        // each, where 12 would leave a fifth strip of 2 dots.
        const int nStrip = nCount != 0 ? DoubleToInt(std::ceil(static_cast<double>(d.h) / nCount)) : 0;
        if (d.bStretched) {
            c->DrawFrameToWork(g_lpEffectWork, p);
            DDBltSplit(dst, d.x, d.y, d.w, d.h, nStrip, d.KV(), g_lpEffectWork, 0, 0, 1, Direction);
        } else {
            const cStateScope scope(d);
            DDBltSplit(dst, d.x, d.y, d.w, d.h, nStrip, d.V(), p->lpSurfA, p->nSrcX, p->nSrcY, 1, Direction);
        }
    }
    return Advance(c, bNoAdvance);
}

// Direction picks the axis variant of the blit. Unlike in most routines, m_nPhase is part of the
// picture here and moves along with the effect's own step.
template <int Direction>
int Wave(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    cCharaEffectInstance& e = c->m_Effect;
    if (bDraw) {
        // The wave always lands on the back buffer.
        const cDrawContext d(c, dst, p);
        if (d.bStretched) {
            c->DrawFrameToWork(g_lpEffectWork, p);
            // The value and the fifth parameter are distances and grow with k; the fourth
            // parameter and the phase are passed unscaled.
            DDBltWave(&BackBuffer, d.x, d.y, d.w, d.h, d.param[3], d.k * d.v, e.m_nPhase, d.k * d.param[4],
                      g_lpEffectWork, 0, 0, 1, Direction);
        } else {
            const cStateScope scope(d);
            DDBltWave(&BackBuffer, d.x, d.y, d.w, d.h, d.param[3], d.v, e.m_nPhase, d.param[4], p->lpSurfA,
                      p->nSrcX, p->nSrcY, 1, Direction);
        }
    }
    // Returns before the phase moves, so a call without advance repeats the same wave.
    if (bNoAdvance) return 0;
    // Keeps the phase within 0 to 359.
    if (++e.m_nPhase >= 360) e.m_nPhase = 0;
    return e.Step();
}

int Blink(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    // Visible only while the toggle is 1. The count follows the draw, so a flip shows from the
    // next call on.
    if (bDraw && c->m_Effect.m_nToggle == 1) DrawPlain(cDrawContext(c, dst, p));
    CountBlink(c, bNoAdvance);
    return Advance(c, bNoAdvance);
}

void DrawRotationB(const cDrawContext& d) {
    const cDrawParams& p = *d.p;
    if (d.bStretched) {
        // The two back ends use different system surfaces for the copy. It is taken at the
        // character's full size, so the turn itself needs no scaling.
        DDSURFACEDATA* lpWork = SystemSurface(IsDirect3D() ? kWork67 : kWork68);
        d.c.DrawFrameToWork(lpWork, &p);
        // The destination is given as the centre of the character and the source pivot as the
        // centre of the cell, so the picture turns in place.
        DDBltRotate(d.dst, d.x + d.w / 2, d.y + d.h / 2, d.w, d.h, d.w / 2, d.h / 2, d.V(), lpWork, 0, 0, 1);
    } else {
        const cStateScope scope(d);
        DDBltRotate(d.dst, d.x + d.w / 2, d.y + d.h / 2, d.w, d.h, d.w / 2, d.h / 2, d.V(), p.lpSurfB,
                    p.nSrcX, p.nSrcY, 1);
    }
}

int RotationB(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) DrawRotationB(cDrawContext(c, dst, p));
    return Advance(c, bNoAdvance);
}

int RotationA(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    // This routine differs from RotationB only on the DirectDraw road.
    if (IsDirect3D()) return RotationB(c, dst, p, bNoAdvance, bDraw);
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        if (d.bStretched) {
            // The turned cell goes into a square that holds it at any angle, which is
            // then stretched to the character's size.
            const int s = DoubleToInt(d.SrcW() * std::sqrt(2.0));
            // The square's side is the diagonal of a square as wide as the cell: about 45 for a
            // width of 32. It is cleared so that the corners around the turned cell hold nothing
            // of an earlier draw.
            DDFillRect(g_lpEffectWork, 0, 0, s, s, 0);
            DDBltRotate(g_lpEffectWork, s / 2, s / 2, d.SrcW(), d.SrcH(), d.SrcW() / 2, d.SrcH() / 2, d.V(),
                        p->lpSurfB, p->nSrcX, p->nSrcY, 0);
            // The same factor applied to the width on screen keeps the proportion: a character 96
            // dots wide gets a side of about 136. Half of it is taken off the centre on both axes,
            // so the turned cell stays centred on the character.
            const int side = DoubleToInt(std::sqrt(2.0) * d.w);
            DDBlt(dst, d.x + d.w / 2 - side / 2, d.y + d.h / 2 - side / 2, side, side, g_lpEffectWork, 0, 0,
                  s, s, 1);
        } else {
            DDBltRotate(dst, d.x + d.w / 2, d.y + d.h / 2, d.w, d.h, d.w / 2, d.h / 2, d.V(), p->lpSurfB,
                        p->nSrcX, p->nSrcY, 1);
        }
    }
    return Advance(c, bNoAdvance);
}

// Hands over the chosen sheet and its mirror with the same cell position. The blit takes separate
// source and destination sizes, so a stretched character needs no work surface here.
int Flip(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        const cStateScope scope(d);
        DDBltFlip(dst, d.x, d.y, d.w, d.h, p->lpChosen, p->nSrcX, p->nSrcY, p->lpChosenMirror, p->nSrcX,
                  p->nSrcY, d.SrcW(), d.SrcH(), 1, d.V(), 0);
    }
    return Advance(c, bNoAdvance);
}

int Circle(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        const int cx = d.x + d.w / 2, cy = d.y + d.h / 2;
        // Only an unstretched DirectDraw cell is read from the sheet. Direct3D goes through the
        // work surface even at normal size.
        if (!IsDirect3D() && !d.bStretched) {
            // The source position is the centre of the cell, not its corner, hence half the size
            // added to nSrcX and nSrcY.
            DDCircleBlt(dst, cx, cy, d.w / 2, d.h / 2, d.V(), d.param[3], p->lpSurfA, p->nSrcX + d.w / 2,
                        p->nSrcY + d.h / 2, 1);
        } else {
            c->DrawFrameToWork(g_lpEffectWork, p);
            DDCircleBlt(dst, cx, cy, d.w / 2, d.h / 2, d.KV(), d.k * d.param[3], g_lpEffectWork, d.w / 2,
                        d.h / 2, 1);
        }
    }
    return Advance(c, bNoAdvance);
}

int Enlarge(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        if (!d.bStretched) {
            // A value of 32 is the normal size, and the rest is added to both sides. A value of 48
            // gives e = 16: 16 dots wider and higher, moved 8 up and left. Below 32 e is negative
            // and the picture shrinks towards its centre.
            const int e = DoubleToInt(d.v - 32);
            DDBltState(dst, d.x - (e >> 1), d.y - (e >> 1), d.w + e, d.h + e, p->lpSurfB, p->nSrcX, p->nSrcY,
                       d.w, d.h, 1, d.State());
        } else {
            // The growth is scaled as well, so 48 at k = 3 adds 48 dots.
            const int e = DoubleToInt((d.v - 32) * d.k);
            c->DrawFrameToWork(g_lpEffectWork, p);
            DDBlt(dst, d.x - (e >> 1), d.y - (e >> 1), d.w + e, d.h + e, g_lpEffectWork, 0, 0, d.w, d.h, 1);
        }
    }
    return Advance(c, bNoAdvance);
}

int Lens(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        const int cOff = d.k * d.param[3], dOff = d.k * d.param[4];
        // The radius has to reach the far corner of a square cell from the shifted centre. A width
        // of 32 with offsets 8 and -4 gives about 34, while that corner is about 31 away.
        const int g = DoubleToInt(std::sqrt(2.0) * (std::max(std::abs(cOff), std::abs(dOff)) + d.w / 2));
        const int L = !IsDirect3D() && g_nBpp != 16 ? 2 * g : 4 * g;
        // The lens also reads around the cell, so that area must not hold leftovers. The side is
        // 2g on DirectDraw outside 16-bit colour and 4g otherwise.
        DDFillRect(g_lpEffectWork2, 0, 0, L, L, 0);
        int o = 0;
        if (d.bStretched) {
            c->DrawFrameToWork(g_lpEffectWork2, p);
            o = d.V() * d.k;
        } else {
            DDBltFastState(g_lpEffectWork2, 0, 0, d.w, d.h, p->lpSurfA, p->nSrcX, p->nSrcY, 0, d.State());
            o = d.V();
        }
        // The lens centre within the work copy, where the cell starts at (0, 0).
        const int sx = cOff + d.w / 2, sy = dOff + d.h / 2;
        const bool bVir = UsesVirtualBackBuffer();
        // On Direct3D, a draw state or a virtual back buffer sends the lens through a second work
        // surface. It is built there with its centre at (g, g) and then copied as a square of 2g.
        if (IsDirect3D() && (p->bState || bVir)) {
            DDSURFACEDATA* lpWork = SystemSurface(kWork69);
            DDFillRect(lpWork, 0, 0, 4 * g, 4 * g, 0);
            const BOOL bClear = p->bState ? TRUE : (g_nWindowMode == 1 && g_nBpp == 32);
            DDBltLens(lpWork, g, g, g, o, g_lpEffectWork2, sx, sy, 1, bClear);
            // Subtracting g brings the centre back to the point that the direct road below draws
            // at.
            const int tx = d.x + d.w / 2 + cOff - g, ty = d.y + d.h / 2 + dOff - g;
            if (p->bState)
                DDBltFastState(dst, tx, ty, 2 * g, 2 * g, lpWork, 0, 0, 1, d.State());
            else
                DDBltFast(dst, tx, ty, 2 * g, 2 * g, lpWork, 0, 0, 1);
        } else {
            DDBltLens(dst, d.x + cOff + d.w / 2, d.y + dOff + d.h / 2, g, o, g_lpEffectWork2, sx, sy, 1,
                      FALSE);
        }
    }
    return Advance(c, bNoAdvance);
}

// The source of the colour mixes: the cell of the plain sheet, or its copy in work
// surface 68 (stretched, or with the draw state when bWithState).
DDSURFACEDATA* PlainOrWork68(const cDrawContext& d, bool bWithState, int* sx, int* sy) {
    *sx = d.p->nSrcX;
    *sy = d.p->nSrcY;
    // The sheet itself can serve only if neither stretching nor a state is wanted; otherwise the
    // source position becomes (0, 0) of the copy.
    if (!d.bStretched && !bWithState) return d.p->lpSurfB;
    DDSURFACEDATA* lpWork = SystemSurface(kWork68);
    // Stretching takes precedence: the copy with the state is made only for an unstretched cell.
    if (d.bStretched)
        d.c.DrawFrameToWork(lpWork, d.p);
    else
        d.c.DrawFrameToWorkState(lpWork, d.p);
    *sx = *sy = 0;
    return lpWork;
}

const BYTE* WorkingPalette() {
    return reinterpret_cast<const BYTE*>(g_Palette);
}

int ColourChange(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        int sx = 0, sy = 0;
        // Any draw state asks for the copy here, on both back ends; Half asks for it on Direct3D
        // only.
        DDSURFACEDATA* lpSrc = PlainOrWork68(d, p->bState != 0, &sx, &sy);
        // The mask keeps the colour parameter within 0 to 255, and the running value is passed as
        // the strength of the blend.
        DDBltColor(dst, d.x, d.y, d.w, d.h, lpSrc, sx, sy, 1, WorkingPalette(), g_BlendTable,
                   d.param[3] & 0xFF, d.V());
    }
    return Advance(c, bNoAdvance);
}

int Half(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    // Drawn while the toggle is 0, the opposite of Blink. In the other half of the cycle nothing
    // is drawn, but the count and the step go on.
    if (bDraw && c->m_Effect.m_nToggle == 0) {
        const cDrawContext d(c, dst, p);
        int sx = 0, sy = 0;
        DDSURFACEDATA* lpSrc = PlainOrWork68(d, IsDirect3D() && p->bState, &sx, &sy);
        DDBltHalf(dst, d.x, d.y, d.w, d.h, lpSrc, sx, sy, 1, g_BlendTable);
    }
    CountBlink(c, bNoAdvance);
    return Advance(c, bNoAdvance);
}

// The roads of the mosaic and the blur; E draws the effect from (sx, sy) of src at (x, y).
template <class Effect>
void EffectRoads(const cDrawContext& d, Effect E) {
    const cDrawParams& p = *d.p;
    // DirectDraw draws the effect straight onto the destination, from the sheet or from the
    // stretched copy.
    if (!IsDirect3D()) {
        if (!d.bStretched) {
            E(d.dst, d.x, d.y, p.lpSurfB, p.nSrcX, p.nSrcY);
        } else {
            d.c.DrawFrameToWork(g_lpEffectWork2, &p);
            E(d.dst, d.x, d.y, g_lpEffectWork2, 0, 0);
        }
        return;
    }
    // On Direct3D the cell goes to the work surface in either case. The unstretched copy already
    // takes the draw state along.
    if (d.bStretched)
        d.c.DrawFrameToWork(g_lpEffectWork2, &p);
    else
        DDBltFastState(g_lpEffectWork2, 0, 0, d.w, d.h, p.lpSurfA, p.nSrcX, p.nSrcY, 0, d.State());
    // Only a stretched cell without a state, and without a virtual back buffer, may go directly to
    // the destination.
    if (d.bStretched && !p.bState && !UsesVirtualBackBuffer()) {
        E(d.dst, d.x, d.y, g_lpEffectWork2, 0, 0);
        return;
    }
    // The remaining cases build the effect in work surface 69 and copy it from there, since E
    // takes no draw state. Clearing twice the width and height leaves room around the picture free
    // of earlier draws.
    DDSURFACEDATA* lpWork = SystemSurface(kWork69);
    DDFillRect(lpWork, 0, 0, 2 * d.w, 2 * d.h, 0);
    E(lpWork, 0, 0, g_lpEffectWork2, 0, 0);
    if (p.bState)
        DDBltFastState(d.dst, d.x, d.y, d.w, d.h, lpWork, 0, 0, 1, d.State());
    else
        DDBltFast(d.dst, d.x, d.y, d.w, d.h, lpWork, 0, 0, 1);
}

int Mosaic(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        // The block size is the running value as it is: unlike the distances in Burst or Split, it
        // does not grow with k.
        const int nCell = d.V();
        EffectRoads(d, [&](DDSURFACEDATA* to, int x, int y, DDSURFACEDATA* from, int sx, int sy) {
            DDMosaic(to, x, y, d.w, d.h, nCell, from, sx, sy, 1);
        });
    }
    return Advance(c, bNoAdvance);
}

int Blur(cChara* c, DDSURFACEDATA* dst, const cDrawParams* p, int bNoAdvance, int bDraw) {
    if (bDraw) {
        const cDrawContext d(c, dst, p);
        // One radius serves both axes. In 8-bit colour the same number becomes the strength of the
        // blend instead.
        const int r = d.V();
        if (g_nBpp == 8) {
            // 8-bit colour has no blur: a blend with palette colour 31 stands in.
            DDSURFACEDATA* lpSrc = p->lpSurfB;
            int sx = p->nSrcX, sy = p->nSrcY;
            if (d.bStretched) {
                // The blend needs its own stretched copy, as this branch does not pass through
                // EffectRoads.
                c->DrawFrameToWork(g_lpEffectWork2, p);
                lpSrc = g_lpEffectWork2;
                sx = sy = 0;
            }
            DDBltColor(dst, d.x, d.y, d.w, d.h, lpSrc, sx, sy, 1, WorkingPalette(), g_BlendTable, 31, r);
        } else {
            EffectRoads(d, [&](DDSURFACEDATA* to, int x, int y, DDSURFACEDATA* from, int sx, int sy) {
                DDBlur(to, x, y, d.w, d.h, r, r, from, sx, sy, 1);
            });
        }
    }
    return Advance(c, bNoAdvance);
}

}  // namespace

// Indexed by the kind that DrawModeOf returns, so the order is fixed by the data. Split takes 2
// and 3 and Wave 4 and 5, one entry per direction; Blink is 6 and Half is 14.
const DrawModeRoutine DrawModeTable[kDrawModes] = {
    Plain, Burst,  Split<0>, Split<1>, Wave<0>,      Wave<1>, Blink,  RotationA, RotationB,
    Flip,  Circle, Enlarge,  Lens,     ColourChange, Half,    Mosaic, Blur,
};

// Effect number 0 means no effect and is answered without a lookup. A kind outside the table falls
// back to 0, the plain draw, so the result can index DrawModeTable directly.
int DrawModeOf(const cChara& chara) {
    const int32_t n = chara.m_Effect.m_nNumber;
    if (n == 0) return 0;
    const int32_t nKind = CheckedAt(g_Database.m_vCharaEffect, n).m_nKind;
    return nKind >= 0 && nKind < kDrawModes ? nKind : 0;
}
