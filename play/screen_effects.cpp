// play/screen_effects.cpp
#include "play/screen_effects.h"

#include <algorithm>
#include <cmath>

#include "content/database.h"
#include "content/effect_records.h"
#include "graphics/blit.h"
#include "graphics/blur_mosaic.h"
#include "graphics/fill.h"
#include "graphics/lens_circle.h"
#include "graphics/library_core.h"
#include "graphics/rotation.h"
#include "graphics/strip_effects.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

// Draws the running screen effect over the finished back buffer and moves it on by one frame.
// RunScreenEffect picks a handler from ScreenEffectTable by the record's kind; most handlers copy
// the back buffer to a work surface and blit it back changed by the instance's current value.
// Drawing comes before stepping, so the starting value is shown too, and a frozen call does not
// step. A handler returns 1 when its run is over, and RunScreenEffect then clears the effect
// number.
const double SQRT2 = std::sqrt(2.0);

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr DWORD kBackdrop = 16;

// Needs a record; RunScreenEffect checks for one before it calls a handler.
const int32_t* Params(const cScreenEffectContext& ctx) {
    return ctx.lpEffect->m_lpRecord->m_anParam;
}

// The picture into the work surface, the back buffer cleared, the alpha operation on.
void BeginFrame(DDSURFACEDATA* lpWork, bool bFill = true) {
    // The copy must come before the fill, which wipes its source. The alpha operation stays on
    // afterwards, so each caller has to end with DDResetAlphaOp.
    DDBltFast(lpWork, 0, 0, kScreenW, kScreenH, &BackBuffer, 0, 0, 0);
    if (bFill) DDFillRect(&BackBuffer, 0, 0, kScreenW, kScreenH, kBackdrop);
    DDSetAlphaOp(1);
}

// The advance of the kinds that run from their start parameter to their end one.
int StepRange(cScreenEffectContext& ctx, int bFrozen) {
    if (bFrozen) return 0;
    const int32_t* p = Params(ctx);
    return ctx.lpEffect->Step(p[1], p[2], ctx.lpEffect->m_dSpeed);
}

// The advance of the kinds that count tenths of a second up to their duration.
int StepTime(cScreenEffectContext& ctx) {
    // The range 0 to p[0] counts only outside time mode; in time mode Step compares its own time
    // with m_nDuration.
    return ctx.lpEffect->Step(0, Params(ctx)[0], ctx.lpEffect->m_dSpeed);
}

int Value(const cScreenEffectContext& ctx) {
    return DoubleToInt(ctx.lpEffect->m_dValue);
}

// Strips of ceil(length / count) dots.
int StripSize(int nLength, int32_t nCount) {
    // Rounding up lets the strips cover the whole length: 640 dots in 7 strips gives 92 each, 644
    // in all. A count below 1 is taken as 1, which also avoids dividing by zero.
    const int32_t n = std::max<int32_t>(nCount, 1);
    return static_cast<int>((nLength + n - 1) / n);
}

int Shake(cScreenEffectContext& ctx, int bFrozen, bool bColumns) {
    cScreenEffectInstance& e = *ctx.lpEffect;
    const int32_t* p = Params(ctx);
    const int d = DoubleToInt(e.m_dOffset);
    DDBltFast(ctx.lpWork, 0, 0, kScreenW, kScreenH, &BackBuffer, 0, 0, 0);
    if (bColumns) {
        // Sideways, only the edge the shifted picture leaves bare needs clearing: for d = 5,
        // columns 0 to 5 are filled and the picture starts at column 5.
        if (d > 0) DDFillRect(&BackBuffer, 0, 0, d + 1, kScreenH, kBackdrop);
        if (d < 0) DDFillRect(&BackBuffer, kScreenW + d, 0, 1 - d, kScreenH, kBackdrop);
    } else {
        DDFillRect(&BackBuffer, 0, 0, kScreenW, kScreenH, kBackdrop);
    }
    DDSetAlphaOp(1);
    DDBltFast(&BackBuffer, bColumns ? d : 0, bColumns ? 0 : d, kScreenW, kScreenH, ctx.lpWork, 0, 0, 0);
    DDResetAlphaOp();
    if (bFrozen) return 0;
    const double dAmplitude = p[1];
    // One full swing covers four amplitudes, and p[2] swings are spread over p[0] * 6 frames. With
    // p[0] = 10, p[1] = 30 and p[2] = 2 the step is 240 / 60 = 4 dots. RunScreenEffect has already
    // ruled out p[0] below 1.
    const double dStep = 4.0 * p[1] * p[2] / (p[0] * 6.0);
    // m_nAux1 is the direction, 0 rising and 1 falling. The offset is held at the amplitude when
    // it turns, so it never overshoots.
    if (e.m_nAux1 == 0) {
        e.m_dOffset += dStep;
        if (e.m_dOffset >= dAmplitude) {
            e.m_dOffset = dAmplitude;
            e.m_nAux1 = 1;
        }
    } else {
        e.m_dOffset -= dStep;
        if (e.m_dOffset <= -dAmplitude) {
            e.m_dOffset = -dAmplitude;
            e.m_nAux1 = 0;
        }
    }
    return StepTime(ctx);
}

int Split(cScreenEffectContext& ctx, int bFrozen, bool bColumns) {
    BeginFrame(ctx.lpWork);
    const int nStrip = StripSize(bColumns ? kScreenW : kScreenH, Params(ctx)[3]);
    DDBltSplit(&BackBuffer, 0, 0, kScreenW, kScreenH, nStrip, Value(ctx), ctx.lpWork, 0, 0, 0, bColumns);
    DDResetAlphaOp();
    return StepRange(ctx, bFrozen);
}

int Wave(cScreenEffectContext& ctx, int bFrozen, bool bColumns) {
    cScreenEffectInstance& e = *ctx.lpEffect;
    const int32_t* p = Params(ctx);
    BeginFrame(ctx.lpWork);
    DDBltWave(&BackBuffer, 0, 0, kScreenW, kScreenH, p[3], e.m_dValue, e.m_nAux1, p[4], ctx.lpWork, 0, 0, 0,
              bColumns);
    DDResetAlphaOp();
    if (bFrozen) return 0;
    // The phase given to DDBltWave stays within 0 to 359 and stands still while frozen.
    if (++e.m_nAux1 >= 360) e.m_nAux1 = 0;
    return StepRange(ctx, bFrozen);
}

}  // namespace

// Returns 0, so this kind keeps its number and runs on each call until something else replaces or
// clears it.
int ScrEffectStop(cScreenEffectContext&, int) {
    if (UsesVirtualBackBuffer()) DDSetVirBackBuffer(0);
    return 0;
}

int ScrEffectMove(cScreenEffectContext& ctx, int bFrozen) {
    const cScreenEffectInstance& e = *ctx.lpEffect;
    const int32_t* p = Params(ctx);
    const double dDuration = p[0];
    // A straight line from (p[1], p[2]) to (p[3], p[4]) as the value goes from 0 to p[0]: from 0
    // to 640 over 20, value 5 gives x = 160. The double duration keeps the division from being an
    // integer one.
    const int x = DoubleToInt((p[3] - p[1]) / dDuration * e.m_dValue + p[1]);
    const int y = DoubleToInt((p[4] - p[2]) / dDuration * e.m_dValue + p[2]);
    BeginFrame(ctx.lpWork);
    DDBltFast(&BackBuffer, x, y, kScreenW, kScreenH, ctx.lpWork, 0, 0, 0);
    DDResetAlphaOp();
    if (bFrozen) return 0;
    return StepTime(ctx);
}

int ScrEffectShakeX(cScreenEffectContext& ctx, int bFrozen) {
    return Shake(ctx, bFrozen, true);
}

int ScrEffectShakeY(cScreenEffectContext& ctx, int bFrozen) {
    return Shake(ctx, bFrozen, false);
}

// False means strips cut from the height, unlike ScrEffectShakeX, where X passes true.
int ScrEffectSplitX(cScreenEffectContext& ctx, int bFrozen) {
    return Split(ctx, bFrozen, false);
}

int ScrEffectSplitY(cScreenEffectContext& ctx, int bFrozen) {
    return Split(ctx, bFrozen, true);
}

int ScrEffectWaveX(cScreenEffectContext& ctx, int bFrozen) {
    return Wave(ctx, bFrozen, false);
}

int ScrEffectWaveY(cScreenEffectContext& ctx, int bFrozen) {
    return Wave(ctx, bFrozen, true);
}

int ScrEffectBlink(cScreenEffectContext& ctx, int bFrozen) {
    cScreenEffectInstance& e = *ctx.lpEffect;
    // While m_nAux2 is 0 the backgrounds are drawn over the picture, which hides what stood in
    // front of them.
    if (e.m_nAux2 == 0 && ctx.redrawBackgrounds) ctx.redrawBackgrounds();
    if (bFrozen) return 0;
    // The counter goes to 0 and then straight on to 1 below, so after a turn each phase lasts p[1]
    // frames.
    if (e.m_nAux1 >= Params(ctx)[1]) {
        e.m_nAux1 = 0;
        e.m_nAux2 = !e.m_nAux2;
    }
    ++e.m_nAux1;
    return StepTime(ctx);
}

int ScrEffectRotate(cScreenEffectContext& ctx, int bFrozen) {
    BeginFrame(ctx.lpWorkTurn);
    DDBltRotate(&BackBuffer, kScreenW / 2, kScreenH / 2, kScreenW, kScreenH, kScreenW / 2, kScreenH / 2,
                Value(ctx), ctx.lpWorkTurn, 0, 0, 0);
    DDResetAlphaOp();
    return StepRange(ctx, bFrozen);
}

int ScrEffectCircle(cScreenEffectContext& ctx, int bFrozen) {
    const int cx = ctx.nCentreX, cy = ctx.nCentreY;
    // Takes the distance to the farther edge so that the circle's area reaches both sides: a
    // centre at 100 gives 540, one at 500 gives 500.
    const int nHalfW = cx >= kScreenW / 2 ? cx : kScreenW - cx;
    const int nHalfH = cy >= kScreenH / 2 ? cy : kScreenH - cy;
    BeginFrame(ctx.lpWork);
    DDCircleBlt(&BackBuffer, cx, cy, nHalfW, nHalfH, Value(ctx), Params(ctx)[3], ctx.lpWork, cx, cy, 0);
    DDResetAlphaOp();
    return StepRange(ctx, bFrozen);
}

int ScrEffectZoom(cScreenEffectContext& ctx, int bFrozen) {
    // The value is the width in dots that the full picture is scaled to. 1280 gives f = 2, which
    // stretches a 320 x 240 part over the screen; 320 gives f = 0.5, a half-size picture in the
    // middle.
    const double f = ctx.lpEffect->m_dValue / kScreenW;
    DDBltFast(ctx.lpZoom, 0, 0, kScreenW, kScreenH, &BackBuffer, 0, 0, 0);
    DDSetAlphaOp(1);
    if (f >= 1) {
        const int w = DoubleToInt(kScreenW / f), h = DoubleToInt(kScreenH / f);
        // Keeps the part taken inside the picture when the centre is near an edge: centre 50 with
        // w = 320 would start at -110 and is moved to 0.
        const int x = std::clamp(ctx.nCentreX - w / 2, 0, kScreenW - w);
        const int y = std::clamp(ctx.nCentreY - h / 2, 0, kScreenH - h);
        DDBlt(&BackBuffer, 0, 0, kScreenW, kScreenH, ctx.lpZoom, x, y, w, h, 1);
    } else {
        const int w = DoubleToInt(kScreenW * f), h = DoubleToInt(kScreenH * f);
        DDFillRect(&BackBuffer, 0, 0, kScreenW, kScreenH, kBackdrop);
        DDBlt(&BackBuffer, kScreenW / 2 - w / 2, kScreenH / 2 - h / 2, w, h, ctx.lpZoom, 0, 0, kScreenW,
              kScreenH, 1);
    }
    DDResetAlphaOp();
    return StepRange(ctx, bFrozen);
}

int ScrEffectLens(cScreenEffectContext& ctx, int bFrozen) {
    const int32_t* p = Params(ctx);
    const int cx = ctx.nCentreX + p[3], cy = ctx.nCentreY + p[4];
    const int nFar = std::max(std::max(cx, kScreenW - cx), std::max(cy, kScreenH - cy));
    // The farthest corner is at most SQRT2 times the farthest edge distance away, so this radius
    // covers the screen from any centre on it.
    const int h = DoubleToInt(SQRT2 * nFar);
    const int nSide = (g_nBpp == 16 ? 4 : 2) * h;
    // Has to come before BeginFrame, as the square overlaps the area the picture is copied to and
    // would wipe it.
    DDFillRect(ctx.lpWorkTurn, cx - nSide / 2, cy - nSide / 2, nSide, nSide, kBackdrop);
    BeginFrame(ctx.lpWorkTurn);
    DDBltLens(&BackBuffer, cx, cy, h, Value(ctx), ctx.lpWorkTurn, cx, cy, 0, FALSE);
    DDResetAlphaOp();
    return StepRange(ctx, bFrozen);
}

int ScrEffectMosaic(cScreenEffectContext& ctx, int bFrozen) {
    BeginFrame(ctx.lpWorkTurn);
    DDMosaic(&BackBuffer, 0, 0, kScreenW, kScreenH, Value(ctx), ctx.lpWorkTurn, 0, 0, 0);
    DDResetAlphaOp();
    return StepRange(ctx, bFrozen);
}

// The position in the table is the record's kind, so the order must not change.
const ScreenEffectHandler ScreenEffectTable[kScreenEffectKinds] = {
    ScrEffectStop,   ScrEffectMove,  ScrEffectShakeX, ScrEffectShakeY, ScrEffectSplitX,
    ScrEffectSplitY, ScrEffectWaveX, ScrEffectWaveY,  ScrEffectBlink,  ScrEffectRotate,
    ScrEffectCircle, ScrEffectZoom,  ScrEffectLens,   ScrEffectMosaic,
};

void RunScreenEffect(cScreenEffectContext& ctx, int bFrozen) {
    cScreenEffectInstance& e = *ctx.lpEffect;
    if (e.m_nNumber == 0) return;
    const cScrEffectRecord& record = CheckedAt(g_Database.m_vScrEffect, e.m_nNumber);
    const int32_t nKind = record.m_nKind;
    // An unknown kind, or a duration below one tenth, ends the effect at once.
    bool bEnded = nKind < 0 || nKind >= kScreenEffectKinds || !e.m_lpRecord ||
                  (nKind != 0 && e.m_lpRecord->m_anParam[0] < 1);
    // Runs only when the checks above passed; the handlers rely on them for the record and for
    // dividing by the duration.
    if (!bEnded) bEnded = ScreenEffectTable[nKind](ctx, bFrozen) == 1;
    if (bEnded) {
        // Number 0 means no effect, so later calls return at once.
        e.m_nNumber = 0;
        DDSetVirBackBuffer(0);
    }
}
