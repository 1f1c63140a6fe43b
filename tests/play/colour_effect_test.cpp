// tests/play/colour_effect_test.cpp
#include <gtest/gtest.h>

#include "play/colour_effect.h"
#include "tests/graphics/drawing_session.h"

namespace {

// Sets the fields directly instead of calling Start, so the level can be worked out without a
// drawing session. The caller sets the frame.
cColorEffect Running(int nStrength, int nMode, int nFrames, int nPrevLevel = 255) {
    cColorEffect e;
    e.m_bRunning = 1;
    e.m_nStrength = nStrength;
    e.m_nMode = nMode;
    e.m_nDuration = nFrames;
    e.m_nPrevLevel = nPrevLevel;
    return e;
}

// Params: red, green, blue, strength, mode, duration (1/10 s), repeat, count.
void Start(cColorEffect& e, int nStrength, int nMode, int nTenths, int bRepeat = 0, int nCount = 0) {
    const int32_t params[8] = {0, 0, 255, nStrength, nMode, nTenths, bRepeat, nCount};
    e.Start(params);
}

// A name that is not in the table gives the first mode instead of an error.
const cGraphicsMode& Mode(const char* name) {
    for (const cGraphicsMode& m : kAllModes)
        if (std::string(m.pszName) == name) return m;
    return kAllModes[0];
}

}  // namespace

// Level 255 is no tint and 0 the full colour. Strength 50 aims at 127, and frame 3 of 12 has gone
// a quarter of the way: 255 - 127.5 / 4 = 223. Past the end the target is held, and a duration of
// 0 gives it at once.
TEST(ColourEffectLevel, TintAndFadeBackFollowTheFractionOfTheDuration) {
    struct Case {
        int nStrength, nMode, nFrames, nPrevLevel, nFrame, nLevel;
    };
    const Case cases[] = {
        {50, 0, 12, 255, 0, 255},
        {50, 0, 12, 255, 3, 223},
        {50, 0, 12, 255, 6, 191},
        {50, 0, 12, 255, 12, 127},
        {50, 0, 12, 255, 40, 127},
        {50, 0, 0, 255, 0, 127},
        // Levels stay within 0..255 whatever the strength.
        {150, 0, 12, 255, 12, 0},
        {-20, 0, 12, 255, 12, 255},
        // Back from the last tint.
        {50, 1, 12, 127, 0, 127},
        {50, 1, 12, 127, 6, 191},
        {50, 1, 12, 127, 12, 255},
        {50, 1, 0, 127, 0, 255},
    };
    for (const Case& c : cases) {
        cColorEffect e = Running(c.nStrength, c.nMode, c.nFrames, c.nPrevLevel);
        e.m_nFrame = c.nFrame;
        EXPECT_EQ(e.Level(), c.nLevel) << c.nStrength << " " << c.nMode << " " << c.nFrame;
    }
}

TEST(ColourEffectStart, FadeBackIsRefusedWithoutATintAndTakesTheLastOneBack) {
    for (const char* name : {"D3D32-window", "DD8-full"}) {
        SCOPED_TRACE(name);
        cDrawingSession session(Mode(name));
        ASSERT_TRUE(session.Started());
        cColorEffect e;
        e.Clear();
        // After Clear there is no tint to take back, so mode 1 does not start.
        Start(e, 50, 1, 1);
        EXPECT_EQ(e.m_bRunning, 0);
        Start(e, 50, 0, 1);
        EXPECT_EQ(e.m_bRunning, 1);
        EXPECT_EQ(e.m_bApplied, 1);
        EXPECT_EQ(e.m_nDuration, 6);
        EXPECT_EQ(e.m_nLevel, 0);
        // The first draw shows frame 0, so a duration of 6 frames takes seven draws to reach its
        // full level. The fade back below needs 13 for its 12 frames in the same way.
        for (int i = 0; i < 7; ++i) DrawColorEffect(e, 0);
        EXPECT_EQ(e.m_nLevel, 127);
        // Of these values only the mode and the duration of 2 tenths, 12 frames, take effect.
        const int32_t other[8] = {255, 0, 0, 10, 1, 2, 0, 0};
        e.Start(other);
        EXPECT_EQ(e.m_bRunning, 1);
        EXPECT_EQ(e.m_byRed, 0);  // the last tint's colour and strength come back
        EXPECT_EQ(e.m_byBlue, 255);
        EXPECT_EQ(e.m_nStrength, 50);
        EXPECT_EQ(e.m_nPrevLevel, 127);
        EXPECT_EQ(e.m_nDuration, 12);
        for (int i = 0; i < 13; ++i) DrawColorEffect(e, 0);
        EXPECT_EQ(e.m_nLevel, 255);
        EXPECT_EQ(e.m_bRunning, 0);
    }
}

TEST(ColourEffectDraw, OnlyEightBitDirectDrawAndDirect3DShowATint) {
    {
        cDrawingSession session(Mode("DD16-window"));
        ASSERT_TRUE(session.Started());
        cColorEffect e;
        Start(e, 100, 0, 1);
        DrawColorEffect(e, 0);
        EXPECT_EQ(e.m_bRunning, 0);
        // Even a full-strength tint leaves the pixel white here, and the first draw ends the
        // effect.
        EXPECT_EQ(cDrawingSession::Row(0, 0, 1), cDrawingSession::Colours({kWhite}));
    }
    {
        // Direct3D holds the half tint after its duration; frozen frames hold the time.
        cDrawingSession session(Mode("D3D32-window"));
        ASSERT_TRUE(session.Started());
        cColorEffect e;
        Start(e, 50, 0, 1);
        for (int i = 0; i < 10; ++i) DrawColorEffect(e, 1);
        EXPECT_EQ(e.m_nFrame, 0);
        std::vector<uint32_t> held;
        for (int i = 0; i < 30; ++i) {
            // The tint is laid over what the buffer holds, so the white is painted again before
            // each draw. Otherwise the tints would add up and the rows could not be compared.
            DDFillRect(&BackBuffer, 0, 0, 32, 24, kWhite);
            DrawColorEffect(e, 0);
            // The seventh draw is the first at the full level, and the thirtieth has to give the
            // same pixels.
            if (i == 6) held = cDrawingSession::Row(0, 0, 1);
        }
        EXPECT_EQ(e.m_bRunning, 1);
        EXPECT_EQ(e.m_nLevel, 127);
        EXPECT_EQ(cDrawingSession::Row(0, 0, 1), held);
        EXPECT_NE(held, cDrawingSession::Colours({kWhite}));
    }
    {
        // 8-bit colour mixes the screen palette; a flash restores it and counts.
        cDrawingSession session(Mode("DD8-full"));
        ASSERT_TRUE(session.Started());
        cColorEffect e;
        Start(e, 100, 0, 1, 1, 2);
        DrawColorEffect(e, 0);
        // The tint is pure blue, so red is a channel that shows it, while blue would stay high
        // throughout.
        EXPECT_GT(g_ScreenPalette[kWhite].peRed, 250);  // level 255 keeps almost all
        for (int i = 0; i < 5; ++i) DrawColorEffect(e, 0);
        // The sixth draw shows frame 5 of 6, a level of about 42, which is below the bound of 63.
        EXPECT_LT(g_ScreenPalette[kWhite].peRed, 255 / 4);
        for (int i = 0; i < 10; ++i) DrawColorEffect(e, 1);  // frozen: nothing
        EXPECT_EQ(e.m_nFrame, 6);
        DrawColorEffect(e, 0);  // full tint, then restored for the next flash
        EXPECT_GT(g_ScreenPalette[kWhite].peRed, 250);
        EXPECT_EQ(e.m_nRepeat, 1);
        // The second flash ends after six draws, one fewer than the first. Five leave it running
        // and the next one stops the effect.
        for (int i = 0; i < 5; ++i) DrawColorEffect(e, 0);
        EXPECT_EQ(e.m_bRunning, 1);
        DrawColorEffect(e, 0);
        EXPECT_EQ(e.m_bRunning, 0);
    }
}
