// play/colour_effect.cpp
#include "play/colour_effect.h"

#include <algorithm>

#include "graphics/colour_blits.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/palette_effects.h"
#include "objects/graphic_ref.h"
#include "platform/numeric.h"

namespace {

// Steps a screen tint frame by frame and puts it on show, through the screen palette in 8-bit
// colour or as a colour blended over the back buffer under Direct3D. Start loads the parameters
// after setting the previous tint aside, Level turns the frame counter into a blend level, and
// DrawColorEffect picks the drawing path. That path advances m_nFrame and clears m_bRunning at the
// end, after which nothing is drawn until another Start.
constexpr int kTintWorkSurface = 67;
constexpr double kPercentToLevel = 2.55;

// Mixes the screen palette from the project palette at the level and shows it.
void BlendScreenPalette(const cColorEffect& e, int nLevel) {
    BYTE* lpScreen = reinterpret_cast<BYTE*>(g_ScreenPalette);
    DDBlendPalette(lpScreen, 0, 255, nLevel, e.m_byRed, e.m_byGreen, e.m_byBlue,
                   reinterpret_cast<const BYTE*>(g_Palette));
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, g_ScreenPalette);
}

void DrawTint(const cColorEffect& e, int nLevel) {
    if (UsesVirtualBackBuffer()) {
        // Without the work surface the tint is left out for this frame, but the callers still
        // advance the effect.
        DDSURFACEDATA* lpWork = SystemSurface(kTintWorkSurface);
        if (!lpWork) return;
        DDFillSurfaceD3D(lpWork,
                         0xFF000000u | (DWORD{e.m_byRed} << 16) | (DWORD{e.m_byGreen} << 8) | e.m_byBlue);
        DDBltAlpha(&BackBuffer, 0, 0, 640, 480, lpWork, 0, 0, 0, nullptr, nLevel);
    } else {
        DDChangeColor(&BackBuffer, 0, 0, 640, 480, nLevel, e.m_byRed, e.m_byGreen, e.m_byBlue);
    }
}

void DrawDirectDraw(cColorEffect& e, int bFrozen) {
    if (bFrozen) return;
    if (g_nBpp != 8) {
        e.m_bRunning = 0;
        return;
    }
    e.m_nLevel = e.Level();
    BlendScreenPalette(e, e.m_nLevel);
    if (e.m_bRepeat) {
        if (e.m_nFrame >= e.m_nDuration) {
            BlendScreenPalette(e, 255);
            // The increment below makes this 1, so with a duration of 60 the first flash draws
            // frames 0 to 60 and later ones 1 to 60.
            e.m_nFrame = 0;
            if (++e.m_nRepeat >= e.m_nRepeatCount) e.m_bRunning = 0;
        }
    } else if (e.m_nFrame >= e.m_nDuration) {
        // The palette keeps the level just blended, so a tint stays visible after the effect stops
        // running.
        e.m_bRunning = 0;
    }
    ++e.m_nFrame;
}

void DrawDirect3D(cColorEffect& e, int bFrozen) {
    const bool bAtEnd = e.m_nFrame >= e.m_nDuration;
    if (e.m_bRepeat && bAtEnd) {
        DrawTint(e, 255);
        if (bFrozen) return;
        e.m_nFrame = 0;
        if (++e.m_nRepeat >= e.m_nRepeatCount) e.m_bRunning = 0;
    } else {
        e.m_nLevel = e.Level();
        DrawTint(e, e.m_nLevel);
        if (bFrozen) return;
        if (bAtEnd && !e.m_bRepeat) {
            // A fade back ends; a tint holds at its full level until a fade back,
            // unless it has no strength.
            if (e.m_nMode != 0 || e.m_nStrength == 0) e.m_bRunning = 0;
            // Returning before the increment keeps m_nFrame at the end while a tint holds.
            return;
        }
    }
    ++e.m_nFrame;
}

}  // namespace

void cColorEffect::Start(const int32_t* p) {
    const int32_t nMode = p[4];
    if (nMode != 0) {
        if (IsDirect3D() && !m_bRunning) return;
        if (!IsDirect3D() && g_nBpp == 8 && !m_bApplied) return;
    }
    // Saved before the new values arrive: a fade back takes these back below and ignores the
    // colour and strength in p.
    m_byPrevRed = m_byRed;
    m_byPrevGreen = m_byGreen;
    m_byPrevBlue = m_byBlue;
    m_nPrevStrength = m_nStrength;
    m_nPrevLevel = m_nLevel;
    m_byRed = static_cast<uint8_t>(p[0]);
    m_byGreen = static_cast<uint8_t>(p[1]);
    m_byBlue = static_cast<uint8_t>(p[2]);
    m_nStrength = p[3];
    m_nMode = nMode;
    m_nDuration = p[5] * 6;
    m_bRepeat = p[6];
    m_nRepeatCount = p[7];
    m_bRunning = 1;
    m_nFrame = 0;
    m_nRepeat = 0;
    if (nMode == 0) {
        m_nLevel = 0;
        m_bApplied = 1;
    } else {
        m_byRed = m_byPrevRed;
        m_byGreen = m_byPrevGreen;
        m_byBlue = m_byPrevBlue;
        m_nStrength = m_nPrevStrength;
        m_nLevel = m_nPrevLevel;
    }
}

void cColorEffect::Clear() {
    *this = cColorEffect{};
    m_nPrevLevel = 255;
}

int cColorEffect::Level() const {
    // Past its duration a tint holds its full level.
    const double t = m_nDuration <= 0 ? 1.0 : std::min(1.0, static_cast<double>(m_nFrame) / m_nDuration);
    int nLevel;
    if (m_nMode == 0) {
        // Strength 40 at the end takes off 102 and gives about 153; strength 200 would give -255,
        // which the clamp turns into 0.
        nLevel = DoubleToInt(255 - t * m_nStrength * kPercentToLevel);
    } else {
        // From a previous level of 55, halfway gives 0.5 * 200 + 55 = 155.
        nLevel = m_nDuration <= 0 ? 255 : DoubleToInt(t * (255 - m_nPrevLevel) + m_nPrevLevel);
    }
    return std::clamp(nLevel, 0, 255);
}

void DrawColorEffect(cColorEffect& effect, int bFrozen) {
    if (!effect.m_bRunning) return;
    if (IsDirect3D()) {
        DrawDirect3D(effect, bFrozen);
    } else {
        DrawDirectDraw(effect, bFrozen);
    }
}
